#pragma once
// A turret on a tower: a seated character grips its handle and from then on it fires by itself at the nearest
// living enemy within 20 units of its range, one bullet per interval, four per bullet pack of its tray. With
// an empty tray it shows its need-ammo sign and its barrel swings back to rest.
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"

namespace ik {

class Animator;
class Character;
class Enemy;
class MountedGunShootRange;
class ProductCarrier;

/// A mounted gun with its seat, handle, barrel and bullet tray.
class MountedGun : public Component {
public:
    /// Enemies at or beyond this distance from the gun are not shot.
    static constexpr float kShootDistance = 20.0f;
    /// The barrel's resting orientation.
    static constexpr Vector3 kRestEuler{90.0f, 45.0f, 180.0f};
    /// The up hint of the barrel's aim: world back plus world left.
    static constexpr Vector3 kAimUp{-1.0f, 0.0f, -1.0f};

    /// The character manning the gun, or none while it is free.
    Ref<Character> user;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Stores whether a seated user grips the gun, and the user.
    void SetCanShoot(bool state, Character* character);
    /// Puts the seat and the handle back on the gun in their starting poses.
    void GiveBackModels();
    /// Stops firing: the clock is killed, the barrel swings a step to rest, the user's animation freezes.
    void StopMountedGun();
    /// Show and hide the out-of-ammunition sign (only when it is not already so).
    void OpenNeedAmmo();
    void CloseNeedAmmo();
    /// Pulses the sign three times and hides it again.
    void PlayNeedAmmoText();
    /// Starts the firing clock unless it runs: a bullet at the end of every interval.
    void CreateBullet();
    /// The firing of one frame: the sign, the aim and the clock.
    void Shoot();
    /// The nearest living enemy of the list strictly within 20 units of the gun, or null.
    Enemy* FindClosestEnemy(const std::vector<Ref<Enemy>>& enemies) const;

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
    /// The turning barrel assembly.
    Transform* GetGunModel() const { return _gunModel.Get(); }
    /// The range trigger.
    MountedGunShootRange* GetShootRange() const;
    /// The need-ammo sign.
    Transform* GetNeedAmmoText() const { return _needAmmoText.Get(); }
    /// True while a seated user grips the gun.
    bool canShoot() const { return _canShoot; }
    /// True while the firing clock runs.
    bool isFiring() const { return _shootTween.IsActive(); }
    float shootInterval() const { return _shootInterval; }

    /// Scene-file fields.
    static void Declare(Declaration<MountedGun>& d);

private:
    Ref<Animator> _animator;
    Ref<Transform> _usePoint;
    Ref<Transform> _model;
    Ref<Transform> _joystick;
    Ref<ProductCarrier> _productCarrier;
    Ref<ProductCarrier> _moneyCarrier;
    Ref<Transform> _gunModel;
    float _gunRotationSpeed = 8.0f;
    Ref<Transform> _needAmmoText;
    Vector3 _needAmmoTextStartScale{1.0f};
    bool _canShoot = false;
    Ref<Template> _bulletPrefab;
    Ref<Transform> _bulletParent;
    Ref<MountedGunShootRange> _shootRange;
    float _shootInterval = 0.25f;
    float _bulletDamage = 25.0f;
    float _bulletSpeed = 35.0f;
    Tween _shootTween;
    float _shootTimer = 0.0f;
    Vector3 _seatStartPosition{0.0f};
    Quaternion _seatStartRotation = QuaternionIdentity();
    Vector3 _joystickStartPosition{0.0f};
    Quaternion _joystickStartRotation = QuaternionIdentity();
    int _taret = 0;
    Tween _needAmmoTween;
};

}  // namespace ik
