#pragma once
// The hero: health with a pop-up bar, death and respawn, movement under the joystick with acceleration and
// turning, automatic shooting at enemies on the tower top or down its walls, and the trigger rules that start
// the work activities.
#include <cstdint>

#include "characters/Character.h"
#include "engine/scene/Template.h"
#include "foundation/Signal.h"

namespace ik {

class CanShootArea;
class Enemy;
class Image;
class Tower;

/// The one character the user steers.
class Player : public Character {
public:
    /// Full health.
    static constexpr int32_t kMaxHealth = 100;

    /// The hero is normal-shooting now.
    bool isNormalShoot = false;
    /// A target exists, so the shooting animation's events may fire bullets.
    bool canShoot = false;

    /// Announced when the hero dies (the HUD shows the fail screen and its countdown).
    inline static Signal<Player&> died;

    Player();
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// Health points.
    int32_t health() const { return _health; }
    /// Stores the health, shows the bar and dies at 0 or below.
    void SetHealth(int32_t value);
    /// The hero is dead and waiting for respawn.
    bool isDeath() const { return _isDeath; }
    void SetIsDeath(bool value) { _isDeath = value; }

    /// One frame of stick input: x is the horizontal axis, y the vertical one (z is not read).
    void Move(const Vector3& movement);
    /// The stick is centred.
    void Stop();
    /// Turns a step towards a point: the factor is inputRadius × speed × frame time.
    void RotateTarget(const Vector3& deltaPosition, float inputRadius, float speed);
    /// Fires one bullet from the normal or the downward muzzle, if there is a target.
    void StartShoot(bool isNormal);
    /// Dies: the HUD's countdown starts, the hero leaves the tower's characters.
    void Death();
    /// Back at the tower's start point with full health.
    void Respawn();
    /// Pops the health bar up and restarts its display timer.
    void ShowHealthBar();
    /// The per-frame shooting at enemies on the tower top.
    void ShootNormal();
    /// The per-frame shooting down at climbing enemies from a shoot-down zone.
    void ShootDown();
    /// Entering a shoot-down zone.
    void OnShootDownStart(GameObject* canShootArea);
    /// Leaving a shoot-down zone.
    void OnShootDownEnd(GameObject* canShootArea);
    /// Set and clear the climbing flag.
    void OnClimbStairsStart() { _isClimbingStairs = true; }
    void OnClimbStairsEnd() { _isClimbingStairs = false; }

    /// Accessors.
    bool IsDownShoot() const { return _isShootingDown; }
    bool CanNormalShoot() const { return _canNormalShoot; }
    Enemy* GetTopEnemy() const;
    Enemy* GetClimbEnemy() const;
    CanShootArea* GetCanShootArea() const;
    CanShootArea* GetCanShootAreaLeft() const;
    CanShootArea* GetCanShootAreaRight() const;
    bool IsClimbingStairs() const { return _isClimbingStairs; }
    /// The speed now, in units per second.
    float currentSpeed() const { return _currentSpeed; }
    /// The health bar, its fill and whether it turns to the camera.
    Transform* healthBar() const { return _healthBar.Get(); }
    Image* healthBarFill() const;
    bool canShowHealthBar() const { return _canShowHealthBar; }
    float healthBarDuration() const { return _healthBarDuration; }
    float releaseAngle() const { return _releaseAngle; }
    float acceleration() const { return _acceleration; }

    /// Scene-file fields and operations.
    static void Declare(Declaration<Player>& d);

private:
    /// The level's current tower, or null.
    Tower* CurrentTower() const;
    /// The angle between the model's facing and the stick pulled back.
    float ReleaseAngleTo(const Vector3& ground) const;
    /// The factor by which the speed approaches its goal this frame.
    float AccelerationStep() const;
    /// Ends a ride because the hero has to shoot: the cart goes home.
    void AbandonCart();
    /// Turns a label or bar to read along the line from the main camera.
    void FaceCamera(Transform& t) const;
    /// The animation events of the shooting clips.
    void OnGunShootNormal() { StartShoot(true); }
    void OnGunShootDown() { StartShoot(false); }

    int32_t _health = kMaxHealth;
    bool _isDeath = false;
    Ref<Transform> _healthBar;
    Ref<Image> _healthBarFill;
    float _healthBarDuration = 1.5f;
    float _healthBarTimer = 0.0f;
    Tween _healthTween;
    bool _canShowHealthBar = false;
    Ref<CanShootArea> _canShootArea;
    Ref<CanShootArea> _canShootAreaLeft;
    Ref<CanShootArea> _canShootAreaRight;
    bool _isShootingDown = false;
    float _bulletDamage = 25.0f;
    float _bulletSpeed = 30.0f;
    Ref<Template> _bulletPrefab;
    Ref<Transform> _bulletParent;
    Ref<Transform> _downBulletParent;
    bool _canNormalShoot = true;
    float _rideRotationSpeed = 5.0f;
    float _releaseAngle = 60.0f;
    float _acceleration = 8.0f;
    float _currentSpeed = 0.0f;
    Ref<Enemy> _closestTopEnemy;
    Ref<Enemy> _closestClimbEnemy;
    bool _isClimbingStairs = false;
};

}  // namespace ik
