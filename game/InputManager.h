#pragma once
// Turns the on-screen joystick into move and stop commands for the hero, every frame.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class OnScreenJoystick;
class Player;

/// Steers the hero from the joystick; a single instance on the manager object.
class InputManager : public Component {
public:
    /// The single instance; none when it is destroyed.
    inline static Ref<InputManager> instance;

    /// Gate for all input; switched on by the game manager at the end of its start step.
    bool canHandleInput = false;
    /// True while the joystick is deflected and input is handled.
    bool isMoving = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Sets the hero to steer.
    void InitInputManager(Player* player);
    /// The hero being steered, or null.
    Player* currentPlayer() const;
    /// The joystick read, or null.
    OnScreenJoystick* joystick() const;
    /// Replaces the joystick read.
    void SetJoystick(OnScreenJoystick* joystick);

    /// Scene-file fields.
    static void Declare(Declaration<InputManager>& d);

private:
    Ref<OnScreenJoystick> _dynamicJoystick;
    Ref<Player> _currentPlayer;
};

}  // namespace ik
