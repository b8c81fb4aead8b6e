/*
 * Runs a gun as a per-frame decision feeding a repeating clock. SetCanShoot stores the user and
 * opens the gate; Update then calls Shoot, which checks ammunition, user and targets, aims, and
 * makes sure the clock runs. The clock, not the frame, uses up the tray and takes bullets from the
 * pool. When any condition fails, Shoot calls StopMountedGun instead, which kills the clock and
 * eases the barrel to rest. Start records the seat and handle poses that GiveBackModels later
 * restores.
 */
#include "combat/MountedGun.h"

#include "characters/Character.h"
#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/MountedGunShootRange.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "foundation/TemplatePool.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {
// The sign's pulse: a little larger and back, three times.
constexpr float kSignPulse = 0.005f;
constexpr float kSignPulseTime = 0.25f;
constexpr int kSignPulses = 3;
}  // namespace

// Hashed once here, since StopMountedGun resets this trigger on every idle frame.
void MountedGun::Awake() { _taret = Animator::StringToHash("Shoot"); }

// Has to run while the seat and handle are still in their places on the gun, because these local
// poses are what GiveBackModels puts back.
void MountedGun::Start() {
    if (Transform* seat = _model.Get()) {
        _seatStartPosition = seat->localPosition();
        _seatStartRotation = seat->localRotation();
    }
    if (Transform* handle = _joystick.Get()) {
        _joystickStartPosition = handle->localPosition();
        _joystickStartRotation = handle->localRotation();
    }
    if (Transform* sign = _needAmmoText.Get()) _needAmmoTextStartScale = sign->lossyScale();
}

// Both tweens belong to this gun, and the firing one writes into its `_shootTimer`, so neither may
// outlive it.
void MountedGun::OnDestroy() {
    _shootTween.Kill();
    _needAmmoTween.Kill();
}

void MountedGun::Update() {
    if (_canShoot) Shoot();
    Transform* sign = _needAmmoText.Get();
    Camera* camera = Camera::main();
    // The direction runs from the camera to the sign, so the sign's forward axis points away from
    // the viewer. It is redone each frame to follow the camera.
    if (sign && camera) sign->SetRotation(LookRotation(Normalized(sign->position() - camera->transform().position())));
}

// Passing false only ends the per-frame calls to Shoot. A firing clock that is already running is
// ended by StopMountedGun.
void MountedGun::SetCanShoot(bool state, Character* character) {
    _canShoot = state;
    user = character;
}

// The parent is set before the local pose, since the recorded values only mean something under the
// original parent. The seat goes first because the handle hangs from it.
void MountedGun::GiveBackModels() {
    Transform* seat = _model.Get();
    if (seat) {
        seat->SetParent(&transform(), true);
        seat->SetLocalPosition(_seatStartPosition);
        seat->SetLocalRotation(_seatStartRotation);
    }
    if (Transform* handle = _joystick.Get()) {
        if (seat) handle->SetParent(seat, true);
        handle->SetLocalPosition(_joystickStartPosition);
        handle->SetLocalRotation(_joystickStartRotation);
    }
}

Enemy* MountedGun::FindClosestEnemy(const std::vector<Ref<Enemy>>& enemies) const {
    Enemy* best = nullptr;
    // Starting at the limit makes one comparison do two jobs: it rejects enemies at 20 or farther,
    // and on a tie it keeps the earlier one. Distances 25, 12, 8, 8 give the third enemy.
    float bestDistance = kShootDistance;
    const Vector3 from = transform().position();
    for (const Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        if (!enemy || enemy->IsDeath()) continue;
        const float distance = Distance(enemy->transform().position(), from);
        if (distance < bestDistance) {
            best = enemy;
            bestDistance = distance;
        }
    }
    return best;
}

void MountedGun::Shoot() {
    ProductCarrier* tray = _productCarrier.Get();
    // A gun without a tray counts as empty, so it shows the sign and does not fire.
    const int32_t stock = tray ? tray->GetCurrentStock() : 0;
    if (stock <= 0) {
        OpenNeedAmmo();
    } else {
        CloseNeedAmmo();
    }
    MountedGunShootRange* range = _shootRange.Get();
    Character* character = user.Get();
    if (stock > 0 && character && range && !range->GetCurrentEnemies().empty()) {
        // From the first shot on the barrel is driven by code, not by the gun's own clips.
        if (Animator* animator = _animator.Get()) animator->SetEnabled(false);
        Enemy* enemy = FindClosestEnemy(range->GetCurrentEnemies());
        // Null here means that the range lists enemies, but all are dead or 20 or more away; the
        // gun then stops as if the range were empty.
        if (enemy && !enemy->IsDeath()) {
            // The muzzle turns to the target at once, while the barrel below only eases towards
            // it, so the bullet's direction is not taken from the slower turn.
            if (Transform* muzzle = _bulletParent.Get()) muzzle->LookAt(enemy->GetTarget()->position());
            if (Transform* barrel = _gunModel.Get()) {
                const Vector3 d = Normalized(enemy->GetTargetUpper()->position() - barrel->position());
                // Turns by a share of the remaining angle: at speed 8 and a frame of 0.02 that is
                // 16 percent, so the barrel slows as it nears the aim.
                barrel->SetRotation(
                    Slerp(barrel->rotation(), LookRotation(d, kAimUp), _gunRotationSpeed * Time::deltaTime()));
            }
            CreateBullet();
            // Undoes the freeze that StopMountedGun puts on the user's animation.
            character->SetAnimationSpeed(1.0f);
            return;
        }
    }
    // Reached without ammunition, user, range or target. It repeats every frame while the gate is
    // open, and that repetition is what brings the barrel all the way to rest.
    StopMountedGun();
}

void MountedGun::CreateBullet() {
    // Shoot comes here every frame; without this test each frame would start another clock.
    if (_shootTween.IsActive()) return;
    Ref<MountedGun> self(this);
    // The timer's value is not read by the gun; only the end of each loop counts. At an interval
    // of 0.25 the first bullet leaves 0.25 seconds after the start, then four follow per second.
    _shootTween = Tween::To(*this, &MountedGun::_shootTimer, 1.0f, _shootInterval)
                      .SetLoops(-1, LoopType::Restart)
                      .OnStepComplete([self] {
                          // The callback holds a reference that can turn empty, not a bare
                          // pointer, so a step that fires after the gun is gone does nothing.
                          MountedGun* gun = self.Get();
                          if (!gun) return;
                          if (ProductCarrier* tray = gun->_productCarrier.Get()) tray->UseProduct();
                          Template* prefab = gun->_bulletPrefab.Get();
                          Transform* muzzle = gun->_bulletParent.Get();
                          if (!prefab || !muzzle) return;
                          // Position and rotation are read at the moment of the shot, so the
                          // bullet follows the latest aim, not the one from when the clock
                          // started.
                          GameObject& shot = TemplatePool::Take(*prefab, muzzle->position(), muzzle->rotation());
                          if (Bullet* bullet = shot.GetComponent<Bullet>()) {
                              bullet->InitBullet(gun, gun->_bulletDamage, gun->_bulletSpeed);
                          }
                      });
}

void MountedGun::StopMountedGun() {
    if (Animator* animator = _animator.Get()) animator->ResetTrigger(_taret);
    // Once the clock is no longer active, the next CreateBullet begins a new one, and its first
    // bullet again waits for an interval.
    _shootTween.Kill();
    _shootTween.Clear();
    if (Transform* barrel = _gunModel.Get()) {
        barrel->SetRotation(Slerp(barrel->rotation(), Euler(kRestEuler), _gunRotationSpeed * Time::deltaTime()));
    }
    if (Character* character = user.Get()) character->SetAnimationSpeed(0.0f);
}

void MountedGun::OpenNeedAmmo() {
    if (Transform* sign = _needAmmoText.Get(); sign && !sign->gameObject().activeSelf()) {
        sign->gameObject().SetActive(true);
    }
}

void MountedGun::CloseNeedAmmo() {
    if (Transform* sign = _needAmmoText.Get(); sign && sign->gameObject().activeSelf()) {
        sign->gameObject().SetActive(false);
    }
}

// Does nothing while the sign is visible, whether OpenNeedAmmo or an earlier pulse showed it, so
// pulses don't stack.
void MountedGun::PlayNeedAmmoText() {
    Transform* sign = _needAmmoText.Get();
    if (!sign || sign->gameObject().activeSelf()) return;
    sign->gameObject().SetActive(true);
    Ref<MountedGun> self(this);
    _needAmmoTween = Tween::Scale(*sign, _needAmmoTextStartScale + Vector3(kSignPulse), kSignPulseTime)
                         .SetLoops(kSignPulses, LoopType::Yoyo)
                         .OnComplete([self] {
                             MountedGun* gun = self.Get();
                             Transform* s = gun ? gun->_needAmmoText.Get() : nullptr;
                             if (!s) return;
                             s->gameObject().SetActive(false);
                             // The starting scale is written outright, so the result does not
                             // depend on which end of the pulse the last loop stopped at.
                             s->SetLocalScale(gun->_needAmmoTextStartScale);
                         });
}

ProductCarrier* MountedGun::GetProductCarrier() const { return _productCarrier.Get(); }
ProductCarrier* MountedGun::GetMoneyCarrier() const { return _moneyCarrier.Get(); }
MountedGunShootRange* MountedGun::GetShootRange() const { return _shootRange.Get(); }

// The strings are the names scene files use, so renaming one breaks the link to saved values. The
// lower bound of 0.01 keeps the firing interval from being zero.
void MountedGun::Declare(Declaration<MountedGun>& d) {
    d.Field("_animator", &MountedGun::_animator)
        .Field("_usePoint", &MountedGun::_usePoint)
        .Field("_model", &MountedGun::_model)
        .Field("_joystick", &MountedGun::_joystick)
        .Field("_productCarrier", &MountedGun::_productCarrier)
        .Field("_moneyCarrier", &MountedGun::_moneyCarrier)
        .Field("_gunModel", &MountedGun::_gunModel)
        .Field("_gunRotationSpeed", &MountedGun::_gunRotationSpeed)
        .Min(0)
        .Field("_needAmmoText", &MountedGun::_needAmmoText)
        .Field("_bulletPrefab", &MountedGun::_bulletPrefab)
        .Field("_bulletParent", &MountedGun::_bulletParent)
        .Field("_shootRange", &MountedGun::_shootRange)
        .Field("_shootInterval", &MountedGun::_shootInterval)
        .Min(0.01)
        .Field("_bulletDamage", &MountedGun::_bulletDamage)
        .Min(0)
        .Field("_bulletSpeed", &MountedGun::_bulletSpeed)
        .Min(0)
        .Operation("StopMountedGun", &MountedGun::StopMountedGun)
        .Operation("OpenNeedAmmo", &MountedGun::OpenNeedAmmo)
        .Operation("CloseNeedAmmo", &MountedGun::CloseNeedAmmo)
        .Operation("PlayNeedAmmoText", &MountedGun::PlayNeedAmmoText)
        .Operation("GiveBackModels", &MountedGun::GiveBackModels);
}

}  // namespace ik
