#include "engine/graphics/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "engine/graphics/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {
std::vector<Camera*>& Enabled() {
    // Never destroyed: a scene still alive while statics are torn down (an exit from a lost display)
    // unregisters its components from a list that must still be there.
    static auto* list = new std::vector<Camera*>();
    return *list;
}
}  // namespace

// Game code asks for the main camera many times a frame. Tags are plain fields that may change at any time, so
// the answer is read afresh each call, but cheaply: the tag's length rules out almost every other camera.
Camera* Camera::main() {
    static constexpr std::string_view kTag = kMainCameraTag;
    const Scene* active = Scene::Active();
    for (Camera* c : Enabled()) {
        const GameObject& o = c->gameObject();
        if (o.tag.size() == kTag.size() && o.scene() == active && o.tag == kTag) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

float Camera::aspect() const {
    if (_aspect > 0.0f) return _aspect;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

// Left-handed projections: camera space looks along +Z, and normalised depth runs from -1 at the near plane
// to 1 at the far plane, which is what OpenGL expects.
Matrix4x4 Camera::Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, nearPlane, farPlane);
}

Matrix4x4 Camera::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane);
}

Matrix4x4 Camera::projectionMatrix() const {
    if (_customProjection) return *_customProjection;
    const float a = aspect();
    if (_orthographic) {
        return Orthographic(-_orthographicSize * a, _orthographicSize * a, -_orthographicSize, _orthographicSize, _near,
                            _far);
    }
    return Perspective(_fieldOfView, a, _near, _far);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return glm::inverse(TRS(transform().position(), transform().rotation(), vec3::one));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // Behind a perspective camera w is negative; dividing still gives the mirrored point, as callers expect
    // the z to tell them the point is behind.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

void Camera::ViewSpaceSegment(const Vector2& viewport, Vector3& nearPoint, Vector3& farPoint) const {
    const Matrix4x4 inverse = glm::inverse(projectionMatrix());
    const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    Vector4 n = inverse * Vector4(x, y, -1.0f, 1.0f);
    Vector4 f = inverse * Vector4(x, y, 1.0f, 1.0f);
    nearPoint = Vector3(n) / n.w;
    farPoint = Vector3(f) / f.w;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Vector3 n, f;
    ViewSpaceSegment(Vector2(viewport), n, f);
    // The point of the near-far segment (extended if need be) at camera-space depth z.
    const float span = f.z - n.z;
    const float t = std::abs(span) < 1e-12f ? 0.0f : (viewport.z - n.z) / span;
    const Vector3 view = n + (f - n) * t;
    return transform().position() + transform().rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Vector3 n, f;
    ViewSpaceSegment(Vector2(viewport), n, f);
    const Quaternion r = transform().rotation();
    const Vector3 origin = transform().position() + r * n;
    return {origin, Normalized(r * (f - n))};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), 0.0f});
}

void Camera::Declare(Declaration<Camera>& d) {
    d.Field("orthographic", &Camera::_orthographic)
        .Field("fieldOfView", &Camera::_fieldOfView)
        .Field("orthographicSize", &Camera::_orthographicSize)
        .Field("nearClipPlane", &Camera::_near)
        .Field("farClipPlane", &Camera::_far)
        .Field("depth", &Camera::_depth)
        .Field("backgroundColor", &Camera::_backgroundColor)
        .Field("clearFlags", &Camera::_clearFlags)
        .Field("cullingMask", &Camera::_cullingMask);
}

}  // namespace ik
