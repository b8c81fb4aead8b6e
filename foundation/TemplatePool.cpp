/*
 * Recycles instantiated copies of templates through two tables: one record per copy, keyed by its
 * root object's id, and per template a stack of the ids of parked copies. Taking pops ids until
 * one still leads to a usable record, sets that copy back and places it, and makes a new copy when
 * the stack runs dry. Giving quiets the copy, moves it under an inactive shelf object and pushes
 * its id. Records are erased without touching the stacks, so an id on a stack may be stale and has
 * to be looked up again before use.
 */
#include "foundation/TemplatePool.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace ik {
namespace {

// The template's objects beside the copy's, depth first, each object's components after it.
template <class OnObject, class OnComponent>
void Walk(const GameObject& original, const CloneMap& map, OnObject&& onObject, OnComponent&& onComponent) {
    // An object without a counterpart in the map ends the descent here, so its components and
    // children are not visited either.
    auto found = map.find(&original);
    if (found == map.end()) return;
    onObject(original, static_cast<GameObject*>(found->second));
    for (const auto& c : original.components()) {
        // The transform is left out because SetBack writes scale and placement itself and Make
        // records the transform's id separately.
        if (c.get() == &original.transform() || c->IsMarkedForDestruction()) continue;
        auto copy = map.find(c.get());
        if (copy != map.end()) onComponent(*c, static_cast<Component*>(copy->second));
    }
    for (Transform* child : original.transform().children()) Walk(child->gameObject(), map, onObject, onComponent);
}

}  // namespace

TemplatePool::TemplatePool(Scene& scene) : _scene(scene) {}

TemplatePool::~TemplatePool() = default;

TemplatePool& TemplatePool::Current() {
    // Take works on the active scene's pool, whereas Give uses the pool of the scene the object is
    // in. The assert vanishes when NDEBUG is defined, so having an active scene is a real
    // precondition.
    Scene* scene = Scene::Active();
    assert(scene && "the template pool needs an active scene");
    return scene->System<TemplatePool>();
}

void TemplatePool::RunPhase(FramePhase, Scene&) {}

GameObject& TemplatePool::Take(const Template& t, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    return Current().TakeCopy(t, position, rotation, parent);
}

void TemplatePool::Give(GameObject& object) {
    Scene* scene = object.scene();
    // FindSystem rather than System: giving an object back needs no new pool, because a pool made
    // now could not own the object.
    TemplatePool* pool = scene ? scene->FindSystem<TemplatePool>() : nullptr;
    if (!pool) {
        Destroy(&object);
        return;
    }
    pool->GiveCopy(object);
}

GameObject& TemplatePool::TakeCopy(const Template& t, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    auto parked = _parked.find(&t);
    if (parked != _parked.end()) {
        std::vector<ObjectId>& list = parked->second;
        while (!list.empty()) {
            // The copy parked last is taken first. Its id leaves the stack before any check, so a
            // stale one is met only once.
            const ObjectId id = list.back();
            list.pop_back();
            auto it = _copies.find(Key(id));
            if (it == _copies.end()) continue;
            Copy& copy = it->second;
            GameObject* root = copy.root.Get();
            // The stacks are keyed by the template's bare address, which a later template may
            // occupy again. Comparing the tracked reference with `t` rejects a copy made from the
            // earlier one.
            if (!root || root->IsMarkedForDestruction() || copy.from.Get() != &t || !Intact(copy)) {
                if (root && !root->IsMarkedForDestruction()) Destroy(root);
                _copies.erase(it);
                continue;
            }
            copy.parked = false;
            // Setting back happens while the root is still switched off, so children whose flags
            // are turned on here do not come to life half restored.
            SetBack(copy);
            Transform& placed = root->transform();
            // The parent comes first because position and rotation are world values; setting them
            // before the move would let the new parent shift the copy.
            placed.SetParent(parent, false);
            placed.SetPosition(position);
            placed.SetRotation(rotation);
            // The root's switch goes last, so OnEnable finds the fields, parent and placement
            // final.
            root->SetActive(t.root().activeSelf());
            return *root;
        }
    }
    return *Make(t, position, rotation, parent).root.Get();
}

TemplatePool::Copy& TemplatePool::Make(const Template& t, const Vector3& position, const Quaternion& rotation,
                                       Transform* parent) {
    // Making a copy allocates anyway: a good moment to forget destroyed ones.
    Sweep();
    Copy copy;
    // The reference type wants a non-const pointer; the pool itself does not change the template
    // through it.
    copy.from = const_cast<Template*>(&t);
    GameObject& made = InstantiateIn(_scene, t.root(), &position, &rotation, parent, &copy.map);
    copy.root = &made;
    Walk(
        t.root(), copy.map,
        [&](const GameObject& from, GameObject* to) {
            // The template side is kept as a bare pointer, valid only while the template lives.
            // That is why `copy.from` is checked before these pairs are used to set a copy back.
            copy.objects.emplace_back(&from, to);
            copy.targets.push_back(to->id());
            // Walk does not report transforms, so without this id a tween bound to the transform
            // would survive the parking.
            copy.targets.push_back(to->transform().id());
        },
        [&](const Component& from, Component* to) {
            copy.components.emplace_back(&from, to);
            copy.targets.push_back(to->id());
        });
    std::sort(copy.targets.begin(), copy.targets.end(), TweenManager::ObjectIdLess);
    _parked.try_emplace(&t);  // the list a later Give fills, made now rather than then
    // The key holds the id's index in the upper 32 bits and its version below: index 3, version 2
    // gives 12884901890. The same index with another version is a different key, so an old id does
    // not find a newer object's record.
    auto [it, added] = _copies.insert_or_assign(Key(made.id()), std::move(copy));
    return it->second;
}

// SetBack and GiveCopy dereference the recorded parts without null checks and rely on this test
// first. Only parts recorded by Make are examined; objects added to the copy later do not count.
bool TemplatePool::Intact(const Copy& copy) {
    for (const auto& [from, to] : copy.objects) {
        if (!to || to->IsMarkedForDestruction()) return false;
    }
    for (const auto& [from, to] : copy.components) {
        if (!to || to->IsMarkedForDestruction()) return false;
    }
    return true;
}

void TemplatePool::SetBack(Copy& copy) {
    const GameObject* root = copy.root.Get();
    for (const auto& [from, ref] : copy.objects) {
        GameObject* to = ref.Get();
        to->tag = from->tag;
        to->SetLayer(from->layer());
        Transform& t = to->transform();
        const Transform& original = from->transform();
        t.SetLocalScale(original.localScale());
        if (to == root) continue;  // the root is placed by the caller, its switch set last
        t.SetLocalPosition(original.localPosition());
        t.SetLocalRotation(original.localRotation());
        to->SetActive(from->activeSelf());
    }
    for (const auto& [from, ref] : copy.components) {
        Component* to = ref.Get();
        const ComponentType* type = from->type();
        if (type && type->toTyped) {
            // The map pairs the template's parts with the copy's, so a field that refers to a part
            // of the template can be pointed at the copy's own part. A component without a typed
            // registration keeps its field values and gets only its switch back.
            type->CopyFields(type->toTyped(to), type->toTyped(const_cast<Component*>(from)), copy.map);
        }
        to->SetEnabled(from->enabled());
    }
}

void TemplatePool::GiveCopy(GameObject& object) {
    if (object.IsMarkedForDestruction()) return;
    auto it = _copies.find(Key(object.id()));
    if (it == _copies.end()) {
        Destroy(&object);
        return;
    }
    Copy& copy = it->second;
    // Pushing the id a second time would let two callers receive the same object.
    if (copy.parked) return;
    const Template* from = copy.from.Get();
    if (!from || !Intact(copy)) {
        _copies.erase(it);
        Destroy(&object);
        return;
    }
    // Switched off first: OnDisable runs and the routines stop, as they would before a destruction.
    object.SetActive(false);
    // Done after the switch-off, so tweens that an OnDisable handler starts on the copy are
    // dropped as well.
    if (TweenManager* tweens = _scene.FindSystem<TweenManager>()) tweens->DropBoundTo(copy.targets);
    for (const auto& [from, ref] : copy.components) {
        Component* c = ref.Get();
        if (auto* body = dynamic_cast<Rigidbody*>(c)) {
            body->velocity = Vector3(0.0f);
            body->angularVelocity = Vector3(0.0f);
        }
        // Reusable is unrelated to Component by inheritance, so this is a cross-cast, null for
        // components that do not implement it.
        if (auto* reusable = dynamic_cast<Reusable*>(c)) reusable->OnReuse();
    }
    object.transform().SetParent(&Shelf(), false);
    copy.parked = true;
    _parked[from].push_back(object.id());
}

bool TemplatePool::IsParked(const GameObject& object) const {
    auto it = _copies.find(Key(object.id()));
    return it != _copies.end() && it->second.parked;
}

// Only root ids are keys, so a child of a copy is not owned. Giving such a child destroys it, and
// the copy then fails Intact.
bool TemplatePool::Owns(const GameObject& object) const { return _copies.contains(Key(object.id())); }

std::size_t TemplatePool::ParkedCount(const Template& t) const {
    auto it = _parked.find(&t);
    if (it == _parked.end()) return 0;
    std::size_t count = 0;
    for (ObjectId id : it->second) {
        auto copy = _copies.find(Key(id));
        // Stale ids are skipped but stay on the stack: three ids with one copy destroyed count as
        // 2.
        if (copy != _copies.end() && copy->second.root && Intact(copy->second)) ++count;
    }
    return count;
}

std::size_t TemplatePool::CopyCount() const {
    std::size_t count = 0;
    for (const auto& [key, copy] : _copies) {
        const GameObject* root = copy.root.Get();
        // Records of destroyed roots can linger until the next sweep, so the size of the table
        // would count too many.
        if (root && !root->IsMarkedForDestruction()) ++count;
    }
    return count;
}

void TemplatePool::Sweep() {
    std::erase_if(_copies, [](const auto& entry) {
        GameObject* root = entry.second.root.Get();
        if (!root || root->IsMarkedForDestruction()) return true;
        // Its template is gone: it can never be set back. A parked one would wait for ever; one in play is
        // destroyed when it is given back.
        if (!entry.second.from) {
            if (entry.second.parked) Destroy(root);
            return true;
        }
        return false;
    });
}

Transform& TemplatePool::Shelf() {
    // Made on first need, and again if something destroyed the earlier shelf.
    if (GameObject* shelf = _shelf.Get(); shelf && !shelf->IsMarkedForDestruction()) return shelf->transform();
    GameObject& shelf = _scene.CreateObject("TemplatePool");
    shelf.SetActive(false);
    _shelf = &shelf;
    return shelf.transform();
}

}  // namespace ik
