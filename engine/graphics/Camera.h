#pragma once
// A camera looks along its transform's +Z with +Y up. Screen points are in pixels from the bottom-left corner
// of the screen (x right, y up); viewport points run 0..1 over the same area. The z of a screen or viewport
// point is the distance in front of the camera, along its forward axis.
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/graphics/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// What a camera clears before it draws.
enum class CameraClearFlags { SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::array names{"SolidColor", "Depth", "Nothing"};
};

/// A view into the scene with a perspective or orthographic projection.
class Camera : public Component {
public:
    /// The tag that marks the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// The first active and enabled camera tagged "MainCamera" in the active scene, or null.
    static Camera* main();
    /// Every active and enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    /// Orthographic (true) or perspective projection.
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool ortho) { _orthographic = ortho; }
    /// Vertical field of view in degrees (perspective).
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    /// Half the view's height in world units (orthographic).
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    /// Distance to the near plane.
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    /// Distance to the far plane.
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    /// Draw order among cameras: lower depth draws first.
    float depth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }
    /// Colour the view is cleared to.
    const Color& backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    /// Bit mask of the object layers this camera draws.
    int cullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }

    /// Width over height: the screen's, unless set.
    float aspect() const;
    /// Fixes the aspect ratio (a value of 0 or below goes back to the screen's).
    void SetAspect(float aspect) { _aspect = aspect; }
    /// The size of the view in pixels (the screen's).
    int pixelWidth() const;
    int pixelHeight() const;

    /// The projection: the one set with SetProjectionMatrix, else the one the fields describe.
    Matrix4x4 projectionMatrix() const;
    /// Replaces the projection until ResetProjectionMatrix (the fields keep their values).
    void SetProjectionMatrix(const Matrix4x4& m) { _customProjection = m; }
    /// Goes back to the projection the fields describe.
    void ResetProjectionMatrix() { _customProjection.reset(); }
    /// True while a projection set in code is in use.
    bool hasCustomProjection() const { return _customProjection.has_value(); }
    /// World to camera space (the inverse of the camera's position and rotation).
    Matrix4x4 worldToCameraMatrix() const;

    /// A perspective projection in this engine's convention (looking along +Z, depth -1..1 from near to far).
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    /// An orthographic projection in the same convention.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    /// A world point as a screen point (pixels, z = distance in front of the camera).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// A world point as a viewport point (0..1, z = distance in front of the camera).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The world point at a viewport position and a distance z in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    /// The world point at a screen position and a distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through a viewport point.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    /// The ray from the near plane through a screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0.0f)); }

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<Camera>& d);

private:
    /// The camera-space points on the near and far planes under a viewport point.
    void ViewSpaceSegment(const Vector2& viewport, Vector3& nearPoint, Vector3& farPoint) const;

    bool _orthographic = false;
    float _fieldOfView = 60.0f;
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _depth = 0.0f;
    float _aspect = 0.0f;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    int _cullingMask = -1;
    std::optional<Matrix4x4> _customProjection;
};

}  // namespace ik
