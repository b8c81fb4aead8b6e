/*
 * Fits screen canvases to the screen or to a camera's view, and builds the ordered lists that hit
 * testing walks. Place turns the scale factor into a rectangle size and a transform scale, after
 * saving the old transform so that SetRenderMode can put it back. Enabled canvases register in one
 * static list, which RootCanvasesInDrawOrder filters by scene; Graphics then gathers what lies
 * below one canvas. Nested canvases are not placed on their own, and their graphics are collected
 * with the root's.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/graphics/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Revision.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace ik {
namespace {
std::vector<Canvas*>& Enabled() {
    // Never destroyed: a scene still alive while statics are torn down (an exit from a lost display)
    // unregisters its components from a list that must still be there.
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
}  // namespace

RectTransform& Canvas::rectTransform() const {
    RectTransform* r = GetComponent<RectTransform>();
    if (!r) r = &gameObject().AddComponent<RectTransform>();
    return *r;
}

float Canvas::effectiveScaleFactor() const {
    if (_renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    // The floor keeps the factor above zero, because Place divides the screen size by it.
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(_scaleFactor, 1e-4f);
    // Blend the width and height ratios in log space, so that a screen twice as wide and half as tall
    // gives 1 at a match of 0.5.
    const Vector2 screen = Screen::size();
    const float w = std::log2(screen.x / std::max(_referenceResolution.x, 1.0f));
    const float h = std::log2(screen.y / std::max(_referenceResolution.y, 1.0f));
    // With a reference of 1080x1920 and a screen of 1080x2400, w is 0 and h is about 0.32; a match
    // of 0.5 gives 2^0.16, about 1.12, and a match of 1 gives 1.25.
    return std::exp2(w + (h - w) * Clamp01(_matchWidthOrHeight));
}

bool Canvas::acceptsPointers() const {
    if (_pointerHits == CanvasPointerHits::Auto) return _renderMode != CanvasRenderMode::WorldSpace;
    return _pointerHits == CanvasPointerHits::On;
}

Camera* Canvas::eventCamera() const {
    if (_renderMode == CanvasRenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = _worldCamera.Get()) return c;
    if (_renderMode == CanvasRenderMode::ScreenSpaceCamera) return nullptr;  // drawn as an overlay then
    return Camera::main();
}

bool Canvas::isRootCanvas() const {
    // The cached answer holds until the structure revision changes, which spares the walk up the
    // parents on repeated calls.
    if (_rootSeenAt == Revision::structure()) return _isRoot;
    _isRoot = true;
    for (Transform* t = transform().parent(); t && _isRoot; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) _isRoot = false;
    }
    _rootSeenAt = Revision::structure();
    return _isRoot;
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        // The walk goes on past the first canvas found, so the last one kept is the top-most.
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return *root;
}

void Canvas::Place() {
    if (_renderMode == CanvasRenderMode::WorldSpace || !isRootCanvas()) return;
    const float scale = effectiveScaleFactor();
    const Vector2 screen = Screen::size();
    Transform& t = transform();
    // Only the first placement saves the transform; later frames would otherwise overwrite the
    // saved values with placed ones.
    if (!_placed) {
        _placed = true;
        _unplacedPosition = t.localPosition();
        _unplacedRotation = t.localRotation();
        _unplacedScale = t.localScale();
    }
    RectTransform& r = rectTransform();
    r.SetPivot({0.5f, 0.5f});
    // The size is in canvas units: a 2160x3840 screen at scale 2 gives 1080x1920, and the
    // transform scale set below brings it back to pixels.
    r.SetSizeDelta(screen / scale);
    Camera* camera = _renderMode == CanvasRenderMode::ScreenSpaceCamera ? _worldCamera.Get() : nullptr;
    if (!camera) {
        // The pivot is the rectangle's centre, so the middle of the screen is the position that
        // covers it.
        t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
        t.SetRotation(QuaternionIdentity());
        t.SetLocalScale(Vector3(scale));
        return;
    }
    // World units per canvas unit at the plane, so that the canvas exactly fills the camera's view there.
    const float d = _planeDistance;
    const float viewHeight = camera->orthographic() ? 2.0f * camera->orthographicSize()
                                                    : 2.0f * d * std::tan(camera->fieldOfView() * 0.5f * kDeg2Rad);
    // An orthographic size of 5 shows 10 world units of height; on a screen 1920 pixels high at
    // scale 2 the canvas is 960 units high, so one canvas unit is 10 / 960 world units. In
    // perspective the visible height grows with the plane distance instead.
    const float unit = viewHeight / (screen.y / scale);
    const Transform& ct = camera->transform();
    t.SetPosition(ct.position() + ct.forward() * d);
    t.SetRotation(ct.rotation());
    t.SetLocalScale(Vector3(unit));
}

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
        // An inactive object hides its whole subtree, while a disabled graphic is only left out
        // itself and its children are still visited.
        if (!o.activeInHierarchy()) return;
        for (Graphic* g : o.GetComponents<Graphic>()) {
            if (g->isActiveAndEnabled()) out.push_back(g);
        }
        for (Transform* child : o.transform().children()) visit(child->gameObject());
    };
    visit(gameObject());
    return out;
}

const std::vector<Canvas*>& Canvas::enabledCanvases() { return Enabled(); }

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> world, overlay;
    for (Canvas* c : Enabled()) {
        if (c->scene() != &scene || !c->isRootCanvas()) continue;
        (c->eventCamera() ? world : overlay).push_back(c);
    }
    auto distance = [](Canvas* c) {
        Camera* cam = c->eventCamera();
        return cam ? Distance(cam->transform().position(), c->transform().position()) : 0.0f;
    };
    std::stable_sort(world.begin(), world.end(), [&](Canvas* a, Canvas* b) {
        if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
        // Among equal sorting orders the farther canvas comes first, so nearer ones end up on top.
        return distance(a) > distance(b);
    });
    std::stable_sort(overlay.begin(), overlay.end(),
                     [](Canvas* a, Canvas* b) { return a->_sortingOrder < b->_sortingOrder; });
    world.insert(world.end(), overlay.begin(), overlay.end());
    return world;
}

// Placed at once, so that elements made now can read where they are.
void Canvas::Awake() {
    rectTransform();
    if (Scene* s = scene()) s->System<EventSystem>();
    Place();
}

// A canvas that code turns into a world canvas after it was placed over the screen goes back to where its
// transform had it.
void Canvas::SetRenderMode(CanvasRenderMode mode) {
    _renderMode = mode;
    UiLayout::MarkDirty();
    if (mode == CanvasRenderMode::WorldSpace && _placed) {
        transform().SetLocalPosition(_unplacedPosition);
        transform().SetLocalRotation(_unplacedRotation);
        transform().SetLocalScale(_unplacedScale);
        // Clearing the flag makes a later return to a screen mode save the transform afresh.
        _placed = false;
    }
}

void Canvas::OnEnable() { Enabled().push_back(this); }

void Canvas::OnDisable() { std::erase(Enabled(), this); }

void Canvas::Declare(Declaration<Canvas>& d) {
    d.Field("renderMode", &Canvas::_renderMode)
        .Field("sortingOrder", &Canvas::_sortingOrder)
        .Field("worldCamera", &Canvas::_worldCamera)
        .Field("planeDistance", &Canvas::_planeDistance)
        .Field("scaleMode", &Canvas::_scaleMode)
        .Field("scaleFactor", &Canvas::_scaleFactor)
        .Field("referenceResolution", &Canvas::_referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("pointerHits", &Canvas::_pointerHits);
}

}  // namespace ik
