/*
 * Runs the hero from stick input, physics triggers and a per-frame update. Move and Stop set his
 * speed, animation state and navigation goal. The triggers start digging, riding, gun and
 * shoot-down activities, which set flags that the movement code then reads. Update picks a target
 * each frame, either on the tower top or among the climbers, and stores the outcome in canShoot.
 * The bullets themselves leave in StartShoot, which the shooting clips' events call and which
 * fires only while canShoot is set. Death takes him out of the tower's characters, and Respawn
 * puts him back.
 */
#include "characters/Player.h"

#include <algorithm>
#include <cmath>

#include "characters/LevelInPlay.h"
#include "combat/Bullet.h"
#include "combat/CanShootArea.h"
#include "combat/Enemy.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"  // before the agent, whose header needs it
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/MathsAndPhysics.h"
#include "foundation/TemplatePool.h"
#include "production/Producer.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {

// Headings the hero turns to in a shoot-down zone: down the left wall (south-west) or the right wall.
constexpr float kLeftShootDownYaw = 225.0f;
constexpr float kRightShootDownYaw = 135.0f;
constexpr float kShootDownTurnRate = 10.0f;
// The health bar's squeeze when it pops up.
constexpr Vector3 kHealthBarSqueeze{0.15f, 0.15f, 0.15f};
constexpr float kHealthBarPopTime = 0.15f;
// How far ahead of the hero, at least, the stick's direction sets the walking destination.
constexpr float kSteerAhead = 1.0f;

LevelInPlay* Game() { return LevelInPlay::Current(); }

}  // namespace

Player::Player() { _isPlayer = true; }

// ---- life ---------------------------------------------------------------------------------------------------

void Player::Start() {
    navMeshAgent = GetComponent<NavMeshAgent>();
    canMove = true;
    ClosePickaxe(true);
    CloseGun(true);
    if (Transform* bar = _healthBar.Get()) bar->gameObject().SetActive(false);
    SetHealth(kMaxHealth);
    // True means that no top fight is on, so the first enemy that ShootNormal finds makes him draw
    // the gun.
    _canNormalShoot = true;
    SetState(PlayerStates::Idle);
}

// The value is stored without clamping, so health can go below zero. Each call that leaves it at 0
// or less runs Death again, which is why a caller has to test isDeath before it takes health from
// a hero already down.
void Player::SetHealth(int32_t value) {
    _health = value;
    ShowHealthBar();
    if (_health <= 0) Death();
}

void Player::ShowHealthBar() {
    _canShowHealthBar = true;
    Transform* bar = _healthBar.Get();
    if (bar) bar->gameObject().SetActive(true);
    if (Image* fill = _healthBarFill.Get()) {
        // Health 40 fills 0.4 of the bar. The 100 here has to stay equal to kMaxHealth, or full
        // health would no longer fill the bar exactly.
        fill->SetFillAmount(MathsAndPhysics::Remap(static_cast<float>(_health), 0.0f, 100.0f, 0.0f, 1.0f));
    }
    // A second hit while the bar is up drops the running countdown and starts from zero, so the
    // bar stays for the whole duration after the latest change.
    if (!_healthTween.id().IsNone()) {
        _healthTween.Kill();
        _healthTween = {};
        _healthBarTimer = 0.0f;
    }
    // The callbacks run later, so they hold a Ref and look the hero up again instead of keeping a
    // bare pointer.
    Ref<Player> self(this);
    _healthTween =
        Tween::To(*this, &Player::_healthBarTimer, 1.0f, _healthBarDuration)
            .OnStart([self] {
                Player* p = self.Get();
                Transform* t = p ? p->_healthBar.Get() : nullptr;
                if (!t) return;
                Ref<Transform> barRef(t);
                // The squeeze starts from the current scale but the way back ends at one: a bar at
                // 1 shrinks to 0.85 and returns to 1 in 0.3 s altogether. A bar laid out at
                // another resting scale would therefore end at the wrong size.
                Tween::Scale(*t, t->localScale() - kHealthBarSqueeze, kHealthBarPopTime).OnComplete([barRef] {
                    if (Transform* b = barRef.Get()) Tween::Scale(*b, vec3::one, kHealthBarPopTime);
                });
            })
            .OnComplete([self] {
                Player* p = self.Get();
                if (!p) return;
                p->_healthBarTimer = 0.0f;
                if (Transform* t = p->_healthBar.Get()) t->gameObject().SetActive(false);
            });
}

// The flag goes up first, so whatever the steps below set off already sees a dead hero. Update
// then stops shooting, and new triggers are refused.
void Player::Death() {
    _isDeath = true;
    // A hero who dies seated gets up: the gun is free again and its handle goes back to it.
    if (isUsingMountedGun) OnMountedGunEnd();
    died.Emit(*this);
    canMove = false;
    // Enemies choose their prey from the tower's characters, so leaving that list ends the hunt
    // for him until Respawn adds him again.
    if (Tower* tower = CurrentTower()) tower->RemoveCharacter(this);
    SetState(PlayerStates::Idle);
    SetLayerWeight(kShootingLayer, 0.0f);
}

// The death flag is cleared before anything else. The tower is asked for only after ResetHero, so
// he joins whichever tower is current once the reset is done.
void Player::Respawn() {
    _isDeath = false;
    SetHealth(kMaxHealth);
    if (LevelInPlay* game = Game()) game->ResetHero();
    canMove = true;
    if (Tower* tower = CurrentTower()) tower->AddCharacter(this);
}

// Null without a level in play or without a tower. Update takes null as a reason to skip shooting
// altogether.
Tower* Player::CurrentTower() const {
    LevelInPlay* game = Game();
    return game ? game->CurrentTower() : nullptr;
}

// ---- movement -----------------------------------------------------------------------------------------------

void Player::RotateTarget(const Vector3& deltaPosition, float inputRadius, float speed) {
    // Each call closes a share of the remaining turn: a radius of 0.5, a speed of 10 and a frame
    // of 0.02 s give 0.1. The clamp keeps a long frame from turning him past the target.
    const Vector3 direction = Normalized(deltaPosition - transform().position());
    const float t = Clamp01(inputRadius * speed * Time::deltaTime());
    transform().SetRotation(Slerp(transform().rotation(), LookRotation(direction), t));
}

// The speed closes the same share of its gap in the same time at any frame rate.
float Player::AccelerationStep() const { return 1.0f - std::exp(-std::max(_acceleration, 0.0f) * Time::deltaTime()); }

// A stick pushed the way the model faces gives 180 degrees, one pulled straight back gives 0. With
// the default limit of 60, only a pull within 60 degrees of straight back frees him from digging
// or from the gun.
float Player::ReleaseAngleTo(const Vector3& ground) const { return Angle(GetModel()->forward(), -ground); }

void Player::Move(const Vector3& movement) {
    if (!canMove) return;
    // The stick's vertical axis becomes the world's z axis, so directions follow the world and not
    // the hero's own facing.
    const Vector3 ground(movement.x, 0.0f, movement.y);
    const float r = Magnitude(ground);
    const Vector3 aim = transform().position() + ground;

    // One goal speed per frame: a loaded hero or one pushing a cart tends to walking speed, any other to the
    // stick's share of top speed.
    const bool carrying = GetCurrentStackCount() > 0;
    const float goal = r * (carrying || isRidingCart ? _walkSpeed : _maxSpeed);
    // With the default acceleration of 8 and a frame of 0.02 s the step is 1 − e^−0.16, about
    // 0.148, so a speed of 0 with a goal of 4 becomes about 0.59.
    _currentSpeed = Lerp(_currentSpeed, goal, AccelerationStep());
    // The blocks below replace this with the stick's deflection where the clip should follow the
    // walking pace. A digging or seated hero with empty hands keeps the full speed.
    SetAnimationSpeed(1.0f);

    if (!isDigging && !isRidingCart && !isUsingMountedGun && !carrying && !_isClimbingStairs) {
        // The margin of 1 above walking speed keeps him in the walk until he is clearly faster.
        SetState(_currentSpeed <= _walkSpeed + 1.0f ? PlayerStates::Walk : PlayerStates::Run);
        SetAnimationSpeed(r);
        // During a fight ShootNormal or ShootDown turns him towards the enemy or the wall. Turning
        // with the stick as well would pull against that, so he moves sideways or backwards while
        // he aims.
        if (!isNormalShoot && !_isShootingDown) RotateTarget(aim, r, _rotationSpeed);
    }
    if (_isClimbingStairs) {
        SetState(_currentSpeed > 0.0f ? PlayerStates::Run : PlayerStates::Idle);
        SetAnimationSpeed(r);
        RotateTarget(aim, r, _rotationSpeed);
    }
    if (carrying) {
        SetLayerWeight(kCarryingLayer, 1.0f);
        SetShootState(ShootStates::WalkWithProduct);
        SetState(PlayerStates::Walk);
        RotateTarget(aim, r, _rotationSpeed);
        SetAnimationSpeed(r);
    }
    // The dig holds him in place: the speed is set back to zero each frame until the stick is
    // pulled back far enough. If the ore has gone in the meantime, the dig still ends, with null
    // for its object.
    if (isDigging) {
        if (ReleaseAngleTo(ground) > _releaseAngle) {
            _currentSpeed = 0.0f;
        } else if (Producer* site = ore.Get()) {
            OnDigEnd(&site->gameObject());
        } else {
            OnDigEnd(nullptr);
        }
    }
    if (isRidingCart) {
        RotateTarget(aim, r, _rideRotationSpeed);
        SetAnimationSpeed(r);
    }
    // The same release rule as for digging: other directions leave him seated, and a pull
    // backwards ends the gun's use.
    if (isUsingMountedGun) {
        if (ReleaseAngleTo(ground) > _releaseAngle) {
            _currentSpeed = 0.0f;
        } else {
            OnMountedGunEnd();
            LogActivity("Mounted Gun end");
        }
    }
    if (NavMeshAgent* agent = ActiveAgent()) {
        // The crowd slows an agent down within two radii of the end of its path: the destination lies beyond
        // that in the stick's direction, so the agent walks at the speed set, however short the deflection.
        const float ahead = std::max(kSteerAhead, 2.5f * agent->radius());
        agent->SetSpeed(_currentSpeed);
        // Stop halts the agent, so each frame of movement has to release it again.
        agent->SetStopped(false);
        // An agent radius of 0.5 puts the destination 1.25 ahead, while one of 0.3 leaves it at
        // the minimum of 1. The test of r avoids a division by zero and makes a centred stick aim
        // at his own position.
        agent->SetDestination(transform().position() + (r > 0.0f ? ground / r * ahead : vec3::zero));
    }
}

void Player::Stop() {
    // A digging, riding or seated hero keeps the pose of his activity when the stick is let go.
    if (!isDigging && !isRidingCart && !isUsingMountedGun) {
        SetState(PlayerStates::Idle);
        if (GetCurrentStackCount() > 0) SetShootState(ShootStates::WalkWithProductIdle);
    }
    // The riding clip freezes with the stick centred, except while a tween is still walking him to
    // his place.
    if (isRidingCart && walkinToTargetTween.id().IsNone()) SetAnimationSpeed(0.0f);
    // There is no gliding: the speed drops at once, and the next push accelerates from zero.
    _currentSpeed = 0.0f;
    if (NavMeshAgent* agent = ActiveAgent()) agent->SetStopped(true);
}

// ---- every frame --------------------------------------------------------------------------------------------

void Player::FaceCamera(Transform& t) const {
    Camera* camera = Camera::main();
    if (!camera) return;
    // The forward axis points from the camera through the object and away. Swapping the two
    // positions would turn the label or bar half round.
    t.SetRotation(LookRotation(Normalized(t.position() - camera->transform().position())));
}

void Player::Update() {
    if (Transform* label = maxText.Get()) FaceCamera(*label);
    // Digging has its own turn towards the ore, since Move's free-walking turn is switched off
    // meanwhile.
    if (isDigging) {
        if (Producer* site = ore.Get()) {
            const Vector3 to = Normalized(site->transform().position() - transform().position());
            transform().SetRotation(
                Slerp(transform().rotation(), LookRotation(to), _rotationSpeed * Time::deltaTime()));
        } else {
            Log::Info("#{}: There is no target", gameObject().name);
        }
    }
    if (_canShowHealthBar) {
        if (Transform* bar = _healthBar.Get()) FaceCamera(*bar);
    }
    // A shoot-down zone takes precedence over enemies on the top, so only one of the two routines
    // sets canShoot and the aim in a frame.
    if (!_isDeath && CurrentTower()) {
        if (_isShootingDown) {
            ShootDown();
        } else {
            ShootNormal();
        }
    }
}

// ---- shooting -----------------------------------------------------------------------------------------------

void Player::AbandonCart() {
    if (ProductCarrier* ridden = cart.Get()) ridden->GoBackProducer();
    OnRideCartEnd();
    // Set after the ride has ended, so he can walk whatever the ride left in this flag.
    canMove = true;
}

// Looks for the closest enemy on the top each frame. Finding one interrupts digging or riding and
// raises the gun, and finding none puts the gun away. The closest enemy is stored before the
// mounted-gun test, so GetTopEnemy stays current for a seated hero too.
void Player::ShootNormal() {
    Tower* tower = CurrentTower();
    Enemy* enemy = tower ? tower->GetClosestEnemy(transform()) : nullptr;
    _closestTopEnemy = enemy;
    if (enemy) {
        if (isUsingMountedGun) return;
        if (isDigging) OnDigEnd(ore ? &ore->gameObject() : nullptr);
        if (isRidingCart) AbandonCart();
        canShoot = true;
        CheckStack();
        // StartShoot gives the bullet the muzzle's rotation, so a shot heads for the target point
        // even while the body is still turning.
        if (Transform* muzzle = _bulletParent.Get()) muzzle->LookAt(enemy->GetTarget()->position());
        // No stick is involved, so the radius is 1 and he turns at the full rate.
        RotateTarget(enemy->transform().position(), 1.0f, _rotationSpeed);
        SetShootState(ShootStates::normal);
        LevelInPlay* game = Game();
        if (Animator* animator = GetAnimator()) animator->SetFloat("Speed", game && game->isCreative() ? 4.0f : 1.0f);
        SetLayerWeight(kShootingLayer, 1.0f);
        // The aiming above repeats each frame, but the gun is drawn once per fight: the flag falls
        // here and rises again when no enemy is left.
        if (_canNormalShoot) {
            _canNormalShoot = false;
            isNormalShoot = true;
            OpenGun();
        }
        return;
    }
    ResetShootState(ShootStates::normal);
    isNormalShoot = false;
    canShoot = false;
    if (GetCurrentStackCount() == 0) SetLayerWeight(kShootingLayer, 0.0f);
    // The counterpart of the draw: the gun is put away on the first frame without an enemy and not
    // on later ones.
    if (!_canNormalShoot) {
        _canNormalShoot = true;
        CloseGun(false);
    }
}

// Turns him to the wall of the zone he stands in and aims at the closest climber on that side.
// With no climber, or at a mounted gun, he takes the idle pose and canShoot goes off, so clip
// events fire nothing.
void Player::ShootDown() {
    if (isRidingCart) AbandonCart();
    const float turn = Time::deltaTime() * kShootDownTurnRate;
    if (_canShootAreaLeft) {
        transform().SetRotation(Slerp(transform().rotation(), Euler(0.0f, kLeftShootDownYaw, 0.0f), turn));
    }
    if (_canShootAreaRight) {
        transform().SetRotation(Slerp(transform().rotation(), Euler(0.0f, kRightShootDownYaw, 0.0f), turn));
    }
    Tower* tower = CurrentTower();
    CanShootArea* zone = _canShootArea.Get();
    // The search covers the side of the zone reported last, as _canShootArea is overwritten by
    // each OnShootDownStart.
    Enemy* enemy = tower && zone ? tower->GetClosestEnemyOnClimb(zone->isLeft, transform()) : nullptr;
    _closestClimbEnemy = enemy;
    if (!enemy || isUsingMountedGun) {
        canShoot = false;
        SetShootState(ShootStates::downIdle);
        return;
    }
    canShoot = true;
    if (Transform* muzzle = _downBulletParent.Get()) muzzle->LookAt(enemy->GetTargetUpper()->position());
    SetShootState(ShootStates::down);
    LevelInPlay* game = Game();
    if (Animator* animator = GetAnimator()) animator->SetFloat("Speed", game && game->isCreative() ? 4.0f : 1.0f);
}

void Player::StartShoot(bool isNormal) {
    // The clip may reach its shot event after the last enemy has gone, and this drops that shot.
    if (!canShoot) return;
    LogActivity("Shoot");
    Transform* muzzle = isNormal ? _bulletParent.Get() : _downBulletParent.Get();
    Template* prefab = _bulletPrefab.Get();
    if (!muzzle || !prefab) return;
    // The bullet may be a used one whose shooter, damage and timer were cleared, so InitBullet has
    // to follow each time.
    GameObject& shot = TemplatePool::Take(*prefab, muzzle->position(), muzzle->rotation());
    if (Bullet* bullet = shot.GetComponent<Bullet>()) bullet->InitBullet(this, _bulletDamage, _bulletSpeed);
}

// Runs on entry and again from OnTriggerStay for as long as he stands in the zone, so its steps
// have to bear repeating. Left and right are kept apart because he can touch both zones at once.
void Player::OnShootDownStart(GameObject* canShootArea) {
    CanShootArea* zone = canShootArea ? canShootArea->GetComponent<CanShootArea>() : nullptr;
    OpenGun();
    CheckStack();
    SetLayerWeight(kShootingLayer, 1.0f);
    if (zone) {
        _canShootArea = zone;
        if (zone->isLeft) {
            _canShootAreaLeft = zone;
        } else {
            _canShootAreaRight = zone;
        }
    }
    _isShootingDown = true;
}

void Player::OnShootDownEnd(GameObject* canShootArea) {
    CanShootArea* zone = canShootArea ? canShootArea->GetComponent<CanShootArea>() : nullptr;
    if (zone) {
        if (zone->isLeft) {
            _canShootAreaLeft.Reset();
        } else {
            _canShootAreaRight.Reset();
        }
    }
    // Leaving the left zone while still inside the right one returns here with the gun in hand.
    // The mode ends only when neither side is held.
    if (_canShootAreaLeft || _canShootAreaRight) return;
    _isShootingDown = false;
    _canShootArea.Reset();
    // A fight on the top may be running when he walks out of a zone. Its gun and shooting layer
    // belong to ShootNormal then and are left alone.
    if (!isNormalShoot) {
        SetState(PlayerStates::Idle);
        SetLayerWeight(kShootingLayer, 0.0f);
        CloseGun(false);
    }
}

// ---- triggers -----------------------------------------------------------------------------------------------

void Player::OnTriggerEnter(Collider& other) {
    // No work starts during a top fight or after death, and this refusal covers shoot-down zones
    // too.
    if (isNormalShoot || _isDeath) return;
    GameObject& object = other.gameObject();
    if (object.CompareTag("IronOre")) OnDigStart(&object);
    if (object.CompareTag("Cart")) {
        ProductCarrier* carrier = object.GetComponent<ProductCarrier>();
        // A cart that already has a user is left to that user.
        if (carrier && !carrier->GetUser()) OnRideCartStart(&object);
    }
    if (object.CompareTag("MountedGun")) {
        MountedGun* gun = object.GetComponent<MountedGun>();
        if (gun && !gun->user) OnMountedGunStart(&object);
    }
    if (object.CompareTag("BulletMachine")) OnBulletMachineStart(&object);
    if (object.CompareTag("CanShoot") && !isUsingMountedGun && !_isClimbingStairs) OnShootDownStart(&object);
}

void Player::OnTriggerStay(Collider& other) {
    GameObject& object = other.gameObject();
    if (!isNormalShoot) {
        if (_isDeath) return;
        // Entering a zone is refused during a top fight, on the stairs or at a mounted gun. The
        // repeated call here starts shooting down once the obstacle is over, without his having to
        // step out and in again.
        if (object.CompareTag("CanShoot") && !isUsingMountedGun && !_isClimbingStairs) OnShootDownStart(&object);
        if (object.CompareTag("Tray")) OnTray(&object);
        return;
    }
    // During a fight only money is still picked up.
    if (object.CompareTag("Tray")) {
        ProductCarrier* carrier = object.GetComponent<ProductCarrier>();
        if (carrier && carrier->IsMoneyTray()) OnTray(&object);
    }
}

void Player::OnTriggerExit(Collider& other) {
    GameObject& object = other.gameObject();
    // Unlike the other two triggers, this one has no test for a fight or death: a missed exit
    // would leave him shooting down at a wall he has walked away from.
    if (object.CompareTag("CanShoot")) OnShootDownEnd(&object);
}

// ---- accessors ----------------------------------------------------------------------------------------------

Enemy* Player::GetTopEnemy() const { return _closestTopEnemy.Get(); }
Enemy* Player::GetClimbEnemy() const { return _closestClimbEnemy.Get(); }
CanShootArea* Player::GetCanShootArea() const { return _canShootArea.Get(); }
CanShootArea* Player::GetCanShootAreaLeft() const { return _canShootAreaLeft.Get(); }
CanShootArea* Player::GetCanShootAreaRight() const { return _canShootAreaRight.Get(); }
Image* Player::healthBarFill() const { return _healthBarFill.Get(); }

// The strings are the keys that scene files use, so renaming one breaks the scenes that set it. A
// Min or Range applies to the field before it. Health is not among the fields, since Start sets it
// to full.
void Player::Declare(Declaration<Player>& d) {
    d.Inherit<Character>()
        .Field("_healthBar", &Player::_healthBar)
        .Field("_healthBarFill", &Player::_healthBarFill)
        .Field("_healthBarDuration", &Player::_healthBarDuration)
        .Min(0)
        .Field("_bulletDamage", &Player::_bulletDamage)
        .Min(0)
        .Field("_bulletSpeed", &Player::_bulletSpeed)
        .Min(0)
        .Field("_bulletPrefab", &Player::_bulletPrefab)
        .Field("_bulletParent", &Player::_bulletParent)
        .Field("_downBulletParent", &Player::_downBulletParent)
        .Field("_rideRotationSpeed", &Player::_rideRotationSpeed)
        .Min(0)
        .Field("_releaseAngle", &Player::_releaseAngle)
        .Range(0, 180)
        .Field("_acceleration", &Player::_acceleration)
        .Min(0)
        .Operation("GunShootNormal", &Player::OnGunShootNormal)
        .Operation("GunShootDown", &Player::OnGunShootDown)
        .Operation("Death", &Player::Death)
        .Operation("Respawn", &Player::Respawn)
        .Operation("ShowHealthBar", &Player::ShowHealthBar)
        .Operation("OnClimbStairsStart", &Player::OnClimbStairsStart)
        .Operation("OnClimbStairsEnd", &Player::OnClimbStairsEnd);
}

}  // namespace ik
