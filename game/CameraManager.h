#pragma once
// Keeps the main camera at a fixed offset from the hero, approaching it smoothly after all updates.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Camera;
class Player;

/// Follows the hero with the main camera.
class CameraManager : public Component {
public:
    void LateUpdate() override;

    /// Takes the main camera and the hero and the offset between them; nothing without a hero.
    void InitCameraManager(Player* player);
    /// Takes the offset again from where the camera and the hero are now.
    void CalculateOffset();
    /// One smoothing step towards the hero plus the offset.
    void FollowTarget();

    /// Camera position minus hero position, taken at start.
    const Vector3& startOffset() const { return _startOffset; }
    /// Whether following is on.
    bool canFollow() const { return _canFollow; }
    /// The followed camera, or null.
    Camera* mainCamera() const;
    /// Smoothing rate per second.
    float followSpeed() const { return _followSpeed; }
    /// Changes the smoothing rate.
    void SetFollowSpeed(float speed) { _followSpeed = speed; }

    /// Scene-file fields.
    static void Declare(Declaration<CameraManager>& d);

private:
    float _followSpeed = 5.0f;
    Ref<Camera> _mainCamera;
    Vector3 _startOffset{0.0f};
    bool _canFollow = false;
    Ref<Player> _player;
};

}  // namespace ik
