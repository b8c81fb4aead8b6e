#pragma once
// Conversions between screen points and interface rectangles. `camera` is the canvas's event camera: null
// for screen-overlay canvases, whose world space is the screen itself.
#include "engine/core/Maths.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransform.h"

namespace ik {

/// Screen-point helpers for rectangles.
class RectTransformUtility {
public:
    /// The point of the rectangle's plane under a screen point, in world space; false when the plane is not
    /// in front of the camera (or edge-on).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                   const Camera* camera, Vector3& world);
    /// The same point in the rectangle's own space (the pivot at 0, 0).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                   const Camera* camera, Vector2& local);
    /// True when the screen point falls inside the rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen, const Camera* camera);
    /// A world point as a screen point (overlay canvases: x, y as they are).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
};

}  // namespace ik
