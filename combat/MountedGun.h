#pragma once
// A turret on a tower: a seated character grips it and it fires by itself while its tray holds bullets.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Character;
class ProductCarrier;

/// A mounted gun with its seat, handle and bullet tray.
class MountedGun : public Component {
public:
    /// The character manning the gun, or none while it is free.
    Ref<Character> user;

    void Start() override;

    /// Stores whether a seated user grips the gun, and the user.
    void SetCanShoot(bool state, Character* character);
    /// Puts the seat and the handle back on the gun in their starting poses.
    void GiveBackModels();
    /// Stops firing; the user's animation is frozen.
    void StopMountedGun();
    /// Show and hide the out-of-ammunition sign (only when it is not already so).
    void OpenNeedAmmo();
    void CloseNeedAmmo();

    /// The bullet tray.
    ProductCarrier* GetProductCarrier() const;
    /// The money tray that receives the gun's kills.
    ProductCarrier* GetMoneyCarrier() const;
    /// Where the user is placed.
    Transform* GetUsePoint() const { return _usePoint.Get(); }
    /// The seat assembly.
    Transform* GetModel() const { return _model.Get(); }
    /// The handle held in the user's right hand.
    Transform* GetJoystick() const { return _joystick.Get(); }
    /// True while a seated user grips the gun.
    bool canShoot() const { return _canShoot; }

    /// Scene-file fields.
    static void Declare(Declaration<MountedGun>& d);

private:
    Ref<Transform> _usePoint;
    Ref<Transform> _model;
    Ref<Transform> _joystick;
    Ref<ProductCarrier> _productCarrier;
    Ref<ProductCarrier> _moneyCarrier;
    Ref<GameObject> _needAmmoText;
    bool _canShoot = false;
    Vector3 _seatStartPosition{0.0f};
    Quaternion _seatStartRotation = QuaternionIdentity();
    Vector3 _joystickStartPosition{0.0f};
    Quaternion _joystickStartRotation = QuaternionIdentity();
};

}  // namespace ik
