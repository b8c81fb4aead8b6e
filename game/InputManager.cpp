/*
 * Passes the joystick's axes to the hero as a move or stop command on each update. The hero comes
 * in through InitInputManager and the joystick from the scene file or SetJoystick; Update sends
 * nothing until a hero is set and canHandleInput is on.
 */
#include "game/InputManager.h"

#include "characters/Player.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "foundation/SceneSingleton.h"
#include "game/GameServices.h"

namespace ik {

void InputManager::Awake() {
    if (!ClaimInstance(instance, *this)) return;
    ProvideGameServices();
}

void InputManager::OnDestroy() { ReleaseInstance(instance, *this); }

void InputManager::InitInputManager(Player* player) { _currentPlayer = player; }

Player* InputManager::currentPlayer() const { return _currentPlayer.Get(); }

OnScreenJoystick* InputManager::joystick() const { return _dynamicJoystick.Get(); }

void InputManager::SetJoystick(OnScreenJoystick* joystick) { _dynamicJoystick = joystick; }

void InputManager::Update() {
    Player* hero = _currentPlayer.Get();
    // With the gate closed the hero gets no command at all, not even Stop.
    if (!canHandleInput || !hero) return;
    OnScreenJoystick* stick = _dynamicJoystick.Get();
    // A missing joystick reads as centred, so the hero is told to stop.
    const Vector2 axes = stick ? Vector2(stick->Horizontal(), stick->Vertical()) : Vector2(0.0f);
    // No dead zone here beyond vector equality: any dead zone is the joystick's own.
    if (Approximately(axes, Vector2(0.0f))) {
        hero->Stop();
        isMoving = false;
    } else {
        hero->Move(Vector3(axes.x, axes.y, 0.0f));
        isMoving = true;
    }
}

void InputManager::Declare(Declaration<InputManager>& d) {
    d.Field("_dynamicJoystick", &InputManager::_dynamicJoystick);
}

}  // namespace ik
