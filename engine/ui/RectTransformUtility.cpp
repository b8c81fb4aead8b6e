/*
 * Turns screen points into points on a rectangle by casting a ray, and world points into screen
 * points. Each test builds on the one before: the plane hit gives a world point, the inverse
 * transform makes it local, and the bounds check uses that. A miss returns false and leaves the
 * output argument unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace ik {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                              const Camera* camera, Vector3& world) {
    // Overlay canvases live in screen space: the view ray runs straight along +Z through the pixel.
    const Ray ray = camera ? camera->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, -1e5f}, vec3::forward};
    const Transform& t = rect.transform();
    const Vector3 normal = t.forward();
    const float facing = Dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero. The sign of `facing` doesn't
    // matter, so a rectangle seen from behind is hit too.
    if (std::abs(facing) < 1e-6f) return false;
    const float distance = Dot(t.position() - ray.origin, normal) / facing;
    // A negative distance puts the plane behind the ray's origin. Overlay rays start at z =
    // -100000, so a canvas plane at z = 0 lies 100000 ahead.
    if (distance < 0.0f) return false;
    world = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                              const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    const Vector3 p = rect.transform().InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen,
                                                        const Camera* camera) {
    Vector2 local;
    // The plane has no edges, so a hit on it still has to pass the bounds check.
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (!camera) return {world.x, world.y};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace ik
