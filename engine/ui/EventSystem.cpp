/*
 * Keeps one state record per pressed pointer and drives it through Press, Move and Release once
 * per input phase. Press decides by hit test which objects receive the press and the drag, and
 * later moves go to that stored drag target wherever the pointer is. Release hit-tests again only
 * to decide on the click. Events bubble: FindHandlerObject climbs from the element hit to the
 * nearest object that handles the event, and Send then calls the handlers on that one object.
 * Objects are held through references that are looked up again, since handlers can destroy them.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiLayout.h"

namespace ik {
namespace {

// The nearest object, from `start` upwards, with an active handler of the event.
GameObject* FindHandlerObject(GameObject* start, unsigned event) {
    for (GameObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components()) {
            if (c->IsMarkedForDestruction() || !c->isActiveAndEnabled()) continue;
            // One shared bit is enough, so a search for kDrag | kBeginDrag accepts a handler of
            // either event.
            if (auto* h = ComponentCast<PointerHandler>(c.get()); h && (h->HandledPointerEvents() & event)) return o;
        }
    }
    return nullptr;
}

// Calls every active handler of the event on the object; the list is taken first, as handlers may change it.
template <class F>
void Send(GameObject* o, unsigned event, F&& call) {
    if (!o) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components()) {
        if (auto* h = ComponentCast<PointerHandler>(c.get()); h && (h->HandledPointerEvents() & event))
            targets.emplace_back(c.get());
    }
    for (const auto& ref : targets) {
        Component* c = ref.Get();
        // An earlier handler may have destroyed or disabled this component since the list was
        // taken.
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*ComponentCast<PointerHandler>(c));
    }
}

}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& screen) const { return Hits(screen, false); }

std::vector<Graphic*> EventSystem::Hits(const Vector2& screen, bool firstOnly) const {
    std::vector<Graphic*> hits;
    std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder(_scene);
    // Both lists are in draw order, so walking them backwards meets the top-most element first,
    // and a firstOnly search can stop at its first hit.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        if (!(*c)->acceptsPointers()) continue;
        const Camera* camera = (*c)->eventCamera();
        std::vector<Graphic*> graphics = (*c)->Graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->raycastTarget()) continue;
            if (!RectTransformUtility::RectangleContainsScreenPoint((*g)->rectTransform(), screen, camera)) continue;
            if (!RectMask::PassesMasks(**g, screen)) continue;
            hits.push_back(*g);
            if (firstOnly) return hits;
        }
    }
    return hits;
}

Graphic* EventSystem::Raycast(const Vector2& screen) const {
    std::vector<Graphic*> hits = Hits(screen, true);
    return hits.empty() ? nullptr : hits.front();
}

// The result points into the map, so it must not be kept beyond the pointer's release.
const PointerEventData* EventSystem::FindPointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::RunPhase(FramePhase, Scene& scene) {
    // Layout comes first so that the hit tests below use up-to-date rectangles.
    UiLayout::Run(scene);
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                Release(t.fingerId, t.position);
                break;
        }
    }
    if (!Input::mouseActsAsTouch()) {
        const Vector2 mouse(Input::mousePosition());
        // These are separate tests rather than a chain, so a press and release within one frame
        // are both handled, in that order.
        if (Input::GetMouseButtonDown(0)) Press(kMousePointerId, mouse);
        if (Input::GetMouseButton(0)) Move(kMousePointerId, mouse);
        if (Input::GetMouseButtonUp(0)) Release(kMousePointerId, mouse);
    }
    // Pointers whose touch went away without an end (input was reset) are let go.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        const bool alive = it->first == kMousePointerId ? Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)
                                                        : Input::FindTouch(it->first) != nullptr;
        it = alive ? std::next(it) : _pointers.erase(it);
    }
}

void EventSystem::Press(int pointerId, const Vector2& position) {
    PointerEventData e;
    e.pointerId = pointerId;
    e.position = e.pressPosition = position;
    Graphic* hit = Raycast(position);
    GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
    if (hit) {
        // The finger is claimed for whatever element is hit, even if no handler is found for it.
        if (pointerId != kMousePointerId) Input::ClaimTouch(pointerId);
        Canvas* canvas = hit->canvas();
        e.pressEventCamera = canvas ? canvas->rootCanvas().eventCamera() : nullptr;
    }
    e.pointerCurrent = hitObject;
    GameObject* press = FindHandlerObject(hitObject, kPointerDown);
    // An object found only by this second search gets no down event, but it still counts as
    // pressed and can be clicked.
    if (!press) press = FindHandlerObject(hitObject, kPointerClick);
    e.pointerPress = press;
    e.pointerDrag = FindHandlerObject(hitObject, kDrag | kBeginDrag);
    e.eligibleForClick = press != nullptr;
    _pointers[pointerId] = e;
    // The record is stored before the handlers run, so FindPointer already returns it inside
    // OnPointerDown.
    Send(press, kPointerDown, [&](PointerHandler& h) { h.OnPointerDown(_pointers[pointerId]); });
}

void EventSystem::Move(int pointerId, const Vector2& position) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    PointerEventData& e = it->second;
    e.delta = position - e.position;
    e.position = position;
    if (e.delta == Vector2(0.0f)) return;
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    // The distance is measured from the press, not from the last move. With a threshold of 10, a
    // press at x 100 moved to 106 does not drag; moving on to 110 does, and the first OnDrag then
    // carries a delta of 4.
    if (!e.dragging && Distance(position, e.pressPosition) >= dragThreshold) {
        e.dragging = true;
        Send(drag, kBeginDrag, [&](PointerHandler& h) { h.OnBeginDrag(e); });
        // When the press and drag targets are the same object the press stays eligible, so a drag
        // that ends over it still clicks.
        if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
            Send(press, kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
            e.pointerPress.Reset();
            e.eligibleForClick = false;
        }
    }
    // The target is fetched again because the begin-drag handlers may have destroyed it.
    if (e.dragging) Send(e.pointerDrag.Get(), kDrag, [&](PointerHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(int pointerId, const Vector2& position) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    // The final step is handled as a move first, so it still reaches the drag target and may
    // itself begin a drag that cancels the press.
    Move(pointerId, position);
    PointerEventData e = it->second;
    // The copy is taken after that move, and the record is erased before the events go out, so
    // handlers find this pointer already released.
    _pointers.erase(it);
    Graphic* hit = Raycast(position);
    e.pointerCurrent = hit ? &hit->gameObject() : nullptr;
    GameObject* press = e.pointerPress.Get();
    Send(press, kPointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // Searching upwards from the element under the release lets a press on a button's label and a
    // release on its background count as one click.
    GameObject* clickTarget = FindHandlerObject(e.pointerCurrent.Get(), kPointerClick);
    if (e.eligibleForClick && press && clickTarget == press) {
        Send(press, kPointerClick, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging) Send(e.pointerDrag.Get(), kEndDrag, [&](PointerHandler& h) { h.OnEndDrag(e); });
}

}  // namespace ik
