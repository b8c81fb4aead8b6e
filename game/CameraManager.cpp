/*
 * Moves the main camera after the hero. InitCameraManager stores both and the offset between them,
 * and switches following on if there is a main camera; until then LateUpdate does nothing. Each
 * late update then covers part of the way to the hero's position plus that offset.
 */
#include "game/CameraManager.h"

#include "characters/Player.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace ik {

void CameraManager::InitCameraManager(Player* player) {
    if (!player) return;
    _player = player;
    _mainCamera = Camera::main();
    // Needs both references set above; with either missing, the offset stays as it was.
    CalculateOffset();
    _canFollow = _mainCamera.IsAlive();
}

void CameraManager::CalculateOffset() {
    Camera* camera = _mainCamera.Get();
    Player* hero = _player.Get();
    if (!camera || !hero) return;
    _startOffset = camera->transform().position() - hero->transform().position();
}

void CameraManager::LateUpdate() {
    if (_canFollow) FollowTarget();
}

void CameraManager::FollowTarget() {
    Camera* camera = _mainCamera.Get();
    Player* hero = _player.Get();
    if (!camera || !hero) return;
    Transform& view = camera->transform();
    const Vector3 target = hero->transform().position() + _startOffset;
    // At rate 5 a 0.02 s frame covers a tenth of the gap; the clamp keeps frames longer than 0.2 s
    // from overshooting.
    const float t = Clamp01(_followSpeed * Time::deltaTime());
    view.SetPosition(view.position() + (target - view.position()) * t);
}

Camera* CameraManager::mainCamera() const { return _mainCamera.Get(); }

void CameraManager::Declare(Declaration<CameraManager>& d) {
    d.Field("_followSpeed", &CameraManager::_followSpeed).Operation("CalculateOffset", &CameraManager::CalculateOffset);
}

}  // namespace ik
