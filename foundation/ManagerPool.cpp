/*
 * Moves a fixed set of items between an active queue and a parked stack, changing each item's
 * parent along with its list. Collect builds the lists from the hierarchy, at start and after
 * SetDefaults. GetNextPool takes the last parked item and, at the bound, parks the oldest active
 * one in its place. OnPoolObjectTriggered does the same and then positions the new item relative
 * to the previous one.
 */
#include "foundation/ManagerPool.h"

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "foundation/UtilScript.h"

namespace ik {
namespace {
// Looks at direct children only, in sibling order, and skips those without an ItemPool. The full
// list in Collect searches the whole subtree instead, inactive objects included.
std::vector<Ref<ItemPool>> ChildItems(const Ref<GameObject>& parent) {
    std::vector<Ref<ItemPool>> out;
    GameObject* p = parent.Get();
    if (!p) return out;
    for (int i = 0; i < p->transform().childCount(); ++i) {
        if (ItemPool* item = p->transform().GetChild(i)->gameObject().GetComponent<ItemPool>()) out.emplace_back(item);
    }
    return out;
}
}  // namespace

void ManagerPool::Start() {
    if (removed()) return;
    Collect();
}

void ManagerPool::Collect() {
    pool.clear();
    if (GameObject* root = _poolTranform.Get()) {
        for (ItemPool* item : root->GetComponentsInChildren<ItemPool>(true)) pool.emplace_back(item);
    }
    activePool = ChildItems(_activePoolTransform);
    deActivePool = ChildItems(_deActivePoolTransform);
    latestActivatedItem = activePool.empty() ? Ref<ItemPool>() : activePool.front();
    concurrentActiveObjectCounter = 1;
    const int items = static_cast<int>(pool.size());
    // One item has to stay parked, or GetNextPool runs dry. With 3 items, one of them active, and
    // a bound of 3, two calls would activate everything and the third would return null; lowered
    // to 2, the second call already parks the oldest.
    if (items - 1 < _concurrentActiveObjectCount) _concurrentActiveObjectCount = items - 1;
}

ItemPool* ManagerPool::GetNextPool() {
    UtilScript::Log(logTag, "GetNextPool");
    if (deActivePool.empty()) return nullptr;  // the pool must hold more items than the bound
    Ref<ItemPool> next = deActivePool.back();
    deActivePool.pop_back();
    activePool.push_back(next);
    ItemPool* item = next.Get();
    if (!item) return nullptr;
    item->OnActivated();
    if (GameObject* parent = _activePoolTransform.Get()) item->transform().SetParent(&parent->transform());

    // With a bound of 2 and one active item, the first call sees 1 and only adds, making two
    // active. The second sees 2, adds a third and parks the oldest. The separate test for a bound
    // of 0 avoids a remainder by zero.
    const int c = concurrentActiveObjectCounter++;
    const bool bound = _concurrentActiveObjectCount == 0 ? c == 0 : c % _concurrentActiveObjectCount == 0;
    if (bound && !activePool.empty()) {
        // Holds the counter at the bound, so each later call meets the condition again and parks
        // one item for the one it activates.
        concurrentActiveObjectCounter = _concurrentActiveObjectCount;
        Ref<ItemPool> oldest = activePool.front();
        activePool.erase(activePool.begin());
        if (ItemPool* o = oldest.Get()) {
            o->OnDeActivated();
            if (GameObject* parked = _deActivePoolTransform.Get()) o->transform().SetParent(&parked->transform());
        }
        deActivePool.push_back(oldest);
    }
    latestActivatedItem = next;
    return item;
}

void ManagerPool::OnPoolObjectTriggered() {
    ItemPool* last = latestActivatedItem.Get();
    if (!last) return;
    // Read before GetNextPool, which makes the new item the latest and may park this one under
    // another parent. A last item at x 100 puts the next at x -260.
    const Vector3 at = last->transform().position();
    ItemPool* item = GetNextPool();
    if (!item) return;
    const Vector3 edge = at - Vector3(360.0f, 0.0f, 0.0f);
    item->transform().SetPosition(edge);
    item->transform().SetRotation(LookRotation(edge));
}

void ManagerPool::SetDefaults() {
    for (const Ref<ItemPool>& r : pool) {
        if (ItemPool* item = r.Get()) item->gameObject().SetActive(false);
    }
    // The first item in hierarchy order becomes the single active one; all were switched off
    // above, so only it needs switching on.
    for (std::size_t i = 0; i < pool.size(); ++i) {
        ItemPool* item = pool[i].Get();
        if (!item) continue;
        const Ref<GameObject>& parent = i == 0 ? _activePoolTransform : _deActivePoolTransform;
        if (GameObject* p = parent.Get()) item->transform().SetParent(&p->transform());
        if (i == 0) item->gameObject().SetActive(true);
    }
    activePool.clear();
    deActivePool.clear();
    pool.clear();
    Collect();
}

void ManagerPool::Update() {
    if (Input::anyKeyDown()) GetNextPool();
}

void ManagerPool::Declare(Declaration<ManagerPool>& d) {
    d.Field("activePoolTransform", &ManagerPool::_activePoolTransform)
        .Field("deActivePoolTransform", &ManagerPool::_deActivePoolTransform)
        .Field("poolTranform", &ManagerPool::_poolTranform)
        .Field("concurrentActiveObjectCount", &ManagerPool::_concurrentActiveObjectCount)
        .Range(0, 10000)
        .Operation("GetNextPool", &ManagerPool::GetNextPoolOperation)
        .Operation("SetDefaults", &ManagerPool::SetDefaults);
}

}  // namespace ik
