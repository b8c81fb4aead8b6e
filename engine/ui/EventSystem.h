#pragma once
// Turns touches (and the mouse, when it does not act as a touch) into pointer events on interface elements.
// At the start of every frame, after input is sampled, it lays the canvases out and then, for each pointer:
// a press finds the top-most element under it whose pointer hits are on (canvases in draw order, later
// elements above earlier ones, masks clipping), claims the finger so that controls below leave it alone, and
// sends the press; a move past the drag threshold begins a drag (a press on something other than the drag
// target is then cancelled with an up and no click); a release sends the up, then the click when the pointer
// is still over the pressed object, then the end of the drag.
#include <map>
#include <vector>

#include "engine/scene/SceneSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandler.h"

namespace ik {

class Graphic;
class Scene;

/// Pointer events for the interface of one scene.
class EventSystem : public SceneSystem {
public:
    static constexpr FramePhase kPhases[] = {FramePhase::Input};
    /// Pointer id of the left mouse button when it does not act as a touch.
    static constexpr int kMousePointerId = -1;

    explicit EventSystem(Scene& scene) : _scene(scene) {}

    /// Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    /// The top-most element under a screen point whose pointer hits are on, or null.
    Graphic* Raycast(const Vector2& screen) const;
    /// Every such element under the point, top-most first.
    std::vector<Graphic*> RaycastAll(const Vector2& screen) const;
    /// True when a screen point is over an element that takes pointer hits.
    bool IsPointerOverElement(const Vector2& screen) const { return Raycast(screen) != nullptr; }
    /// The state of a pressed pointer, or null.
    const PointerEventData* FindPointer(int pointerId) const;

    void RunPhase(FramePhase phase, Scene& scene) override;

private:
    /// The elements under a point, top-most first (only the first when asked).
    std::vector<Graphic*> Hits(const Vector2& screen, bool firstOnly) const;
    void Press(int pointerId, const Vector2& position);
    void Move(int pointerId, const Vector2& position);
    void Release(int pointerId, const Vector2& position);

    Scene& _scene;
    std::map<int, PointerEventData> _pointers;
};

}  // namespace ik
