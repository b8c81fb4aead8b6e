/*
 * Runs a hired worker's job as a loop of periodic checks. InitHelper sets the home point, task and
 * hat, then StartHelper begins a looping tween whose step calls Check, which hands the two work
 * objects to the handler of the current task. The cart and bullet handlers start a trip of two
 * chained tweens, out and back, and the stored tween handle keeps later checks from starting
 * another. Stun pauses the check and the trip, or drops the dig or the gun, and ContinueToWork
 * takes the job up again when the stun timer ends.
 */
#include "characters/Helper.h"

#include <algorithm>
#include <vector>

#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "production/Producer.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {
constexpr float kEmojiTime = 0.1f;
constexpr float kFaceRideTime = 0.2f;
// A check period of 0 would loop without end inside one frame: files are held to this much, and so is code.
constexpr float kShortestCheck = 0.02f;

template <class T>
T* Part(GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

// Seconds a trip of `distance` takes at `speed`; a speed of 0 arrives at once.
float TripTime(float distance, float speed) { return speed > 0.0f ? distance / speed : 0.0f; }
}  // namespace

// ---- placing and the work check -----------------------------------------------------------------------------

void Helper::InitHelper(Tasks task, GameObject* main, GameObject* target, Tower* tower, Transform* startPosition) {
    if (Transform* sign = emoji.Get()) sign->SetLocalScale(vec3::zero);
    // Trips return here. Without a start transform it is the spot where the helper stands now, so
    // it must be read before anything moves the helper.
    _startPosition = startPosition ? startPosition->position() : transform().position();
    ClosePickaxe(true);
    SetTask(task);
    if (ParticleSystem* particle = _particle.Get()) particle->Play();
    StartHelper(main, target);
    if (tower) tower->AddCharacter(this);
    // Claims the gun or cart only when nobody has it. A helper that comes second still runs its
    // checks, and the rider's check claims the cart later if it becomes free.
    if (_task == Tasks::MountedGunShooter) {
        if (MountedGun* gun = Part<MountedGun>(main); gun && !gun->user) gun->user = this;
    } else if (_task == Tasks::CartRider) {
        if (ProductCarrier* ridden = Part<ProductCarrier>(main); ridden && !ridden->GetUser()) ridden->SetUser(this);
    }
}

const char* Helper::HatName(Tasks task) {
    switch (task) {
        case Tasks::Digger:
            return "HatDigger";
        case Tasks::CartRider:
            return "HatRider";
        case Tasks::BulletCarrier:
            return "HatCarrier";
        case Tasks::MountedGunShooter:
            return "HatGunner";
    }
    return "HatDigger";
}

void Helper::ShowJobHat() {
    constexpr Tasks kTasks[] = {Tasks::Digger, Tasks::CartRider, Tasks::BulletCarrier, Tasks::MountedGunShooter};
    // Hats are looked for by name below the helper: the model's bone path may change with the art.
    std::vector<Transform*> open{&transform()};
    // Walks the whole tree with a stack of its own instead of recursion. For a CartRider, an
    // object named HatRider is switched on and the other three hats are switched off; objects with
    // other names are left alone.
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        for (Tasks task : kTasks)
            if (t->gameObject().name == HatName(task)) t->gameObject().SetActive(task == _task);
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
}

// A second call replaces the running check, so two never run side by side. The work objects are
// held as Refs and resolved at each step, so the handlers have to cope with null.
void Helper::StartHelper(GameObject* main, GameObject* target) {
    _checkTween.Kill();
    Ref<Helper> self(this);
    Ref<GameObject> mainRef(main);
    Ref<GameObject> targetRef(target);
    // The timer only drives the step callback. With the default interval of 1 s the first check
    // comes 1 s after the start, not at once; an interval of 0 becomes 0.02 s.
    _checkTween = Tween::To(*this, &Helper::_checkTimer, 1.0f, std::max(_checkInterval, kShortestCheck))
                      .SetLoops(-1)
                      .OnStepComplete([self, mainRef, targetRef] {
                          if (Helper* h = self.Get()) h->Check(mainRef.Get(), targetRef.Get());
                      });
}

void Helper::Check(GameObject* main, GameObject* target) {
    if (_stun) return;
    switch (_task) {
        case Tasks::Digger:
            OnDiggerStart(main, target);
            break;
        case Tasks::CartRider:
            OnCartRiderStart(main, target);
            break;
        case Tasks::BulletCarrier:
            OnBulletCarrierStart(main, target);
            // Also puts the carrying layer back after a stun, which sets its weight to 0.
            SetLayerWeight(kCarryingLayer, GetCurrentStackCount() > 0 ? 1.0f : 0.0f);
            break;
        case Tasks::MountedGunShooter:
            OnMountedGunShooterStart(main, target);
            break;
    }
}

// ---- travelling ---------------------------------------------------------------------------------------------

void Helper::TurnTowards(const Vector3& point) {
    Vector3 to = point - transform().position();
    to.y = 0.0f;
    if (Magnitude(to) <= 1e-5f) return;
    // Covers a share of the remaining angle per frame, so the turn slows near its goal: rotation
    // speed 5 and a 0.02 s frame give a tenth.
    transform().SetRotation(
        Slerp(transform().rotation(), LookRotation(Normalized(to)), _rotationSpeed * Time::deltaTime()));
}

// The duration is fixed from the distance at the call: 6 units at speed 3 take 2 s. The point is
// copied, so a target that moves later is not followed.
Tween Helper::Travel(const Vector3& point, float speed) {
    Ref<Helper> self(this);
    return Tween::Move(transform(), point, TripTime(Distance(transform().position(), point), speed))
        .OnUpdate([self, point] {
            if (Helper* h = self.Get()) h->TurnTowards(point);
        });
}

// ---- the four jobs ------------------------------------------------------------------------------------------

// The dig itself ends when the cart is full; a cart away at the machine is not dug into.
void Helper::OnDiggerStart(GameObject* main, GameObject* target) {
    if (isDigging || _stun) return;
    ProductCarrier* siteCart = Part<ProductCarrier>(target);
    if (siteCart && siteCart->AvailableStockCount() > 0 && siteCart->CanUse()) OnDigStart(main);
}

// Here main is the cart and target the bullet machine. A round spans several checks: wait for a
// full cart, board it, then start the trip once the cart is set.
void Helper::OnCartRiderStart(GameObject* main, GameObject* target) {
    ProductCarrier* ridden = Part<ProductCarrier>(main);
    Producer* machine = Part<Producer>(target);
    ProductCarrier* machineTray = machine ? machine->GetProductCarrier() : nullptr;
    if (!ridden || !machine || !machineTray) return;
    const Vector3 machinePoint = machineTray->transform().position();
    if (!ridden->GetUser()) ridden->SetUser(this);

    // Boarding needs a full cart (0 free places) and room in the machine's tray, so the helper
    // does not set off when nothing could be unloaded.
    if (!isRidingCart) {
        // Boarding takes 0.3 s: the helper is riding only at a later check.
        if (ridden->AvailableStockCount() == 0 && ridden->CanUse() && machineTray->AvailableStockCount() > 0) {
            OnRideCartStart(main);
        }
        if (!isRidingCart) {
            ProductCarrier* own = cart.Get();
            Character* user = own ? own->GetUser() : nullptr;
            if (user && !user->IsPlayer()) {
                if (NavMeshObstacle* obstacle = own->GetObstacle()) obstacle->SetEnabled(true);
            }
            return;
        }
    }
    // The check keeps running during a trip; a non-empty cartTween stops it from starting a second
    // one.
    if (cartTween || !isCartSet) return;

    SetAnimationSpeed(1.0f);
    if (NavMeshObstacle* obstacle = ridden->GetObstacle()) obstacle->SetEnabled(false);
    Ref<Helper> self(this);
    Ref<GameObject> machineRef(target);
    Ref<ProductCarrier> cartRef(ridden);
    // Completing the first leg stores the second in the same handle, so cartTween stays set until
    // the helper is home and a stun can pause whichever leg runs.
    cartTween = Travel(machinePoint, _maxSpeed).OnComplete([self, machineRef, cartRef] {
        Helper* h = self.Get();
        if (!h) return;
        h->SetState(PlayerStates::Run);
        h->OnBulletMachineStart(machineRef.Get());
        h->cartTween = h->Travel(h->_startPosition, h->_maxSpeed).OnComplete([self, cartRef] {
            Helper* back = self.Get();
            if (!back) return;
            back->SetState(PlayerStates::Idle);
            ProductCarrier* home = cartRef.Get();
            if (Transform* ride = home ? home->GetRidePoint() : nullptr) {
                Tween::Rotate(back->transform(), ride->localEulerAngles(), kFaceRideTime);
            }
            back->cartTween = {};
        });
    });
}

// Packs are taken at every check wherever the helper stands; the trip starts only with a full stack.
void Helper::OnBulletCarrierStart(GameObject* main, GameObject* target) {
    ProductCarrier* gunTray = Part<ProductCarrier>(target);
    bulletProductCarrier = Part<ProductCarrier>(main);
    if (!_isMoving) OnTray(main);
    // Leaves only with no free place in its own stack, room in the gun's tray and no trip under
    // way: with 4 packs of 5 it waits for a later check.
    if (!gunTray || GetAvailableStockCount() != 0 || gunTray->AvailableStockCount() <= 0 || bulletTween) return;

    SetAnimationSpeed(1.0f);
    _isMoving = true;
    SetLayerWeight(kCarryingLayer, 1.0f);
    SetShootState(ShootStates::WalkWithProduct);
    SetState(PlayerStates::Idle);
    Ref<Helper> self(this);
    Ref<GameObject> trayRef(target);
    bulletTween = Travel(gunTray->transform().position(), _walkSpeed)
                      .OnStart([self] {
                          if (Helper* h = self.Get()) h->SetState(PlayerStates::Walk);
                      })
                      .OnComplete([self, trayRef] {
                          Helper* h = self.Get();
                          if (!h) return;
                          h->bulletTween.Kill();
                          h->bulletTween = {};
                          // Packs may remain after this call, so the count read next decides the
                          // gait, layer and speed of the way home: with 2 left the helper walks,
                          // with none it runs at the maximum speed.
                          h->OnTray(trayRef.Get());
                          const bool left = h->GetCurrentStackCount() > 0;
                          if (left) {
                              h->SetState(PlayerStates::Walk);
                              h->SetLayerWeight(kCarryingLayer, 1.0f);
                              h->SetShootState(ShootStates::WalkWithProduct);
                          } else {
                              h->SetState(PlayerStates::Run);
                              h->SetLayerWeight(kCarryingLayer, 0.0f);
                          }
                          h->bulletTween =
                              h->Travel(h->_startPosition, left ? h->_walkSpeed : h->_maxSpeed).OnComplete([self] {
                                  Helper* home = self.Get();
                                  if (!home) return;
                                  home->bulletTween.Kill();
                                  home->bulletTween = {};
                                  // Cleared only at home; until then the checks do not call OnTray
                                  // on the supply.
                                  home->_isMoving = false;
                                  home->SetState(PlayerStates::Idle);
                                  if (home->GetCurrentStackCount() > 0) {
                                      home->SetLayerWeight(kCarryingLayer, 1.0f);
                                      home->SetShootState(ShootStates::WalkWithProductIdle);
                                  } else {
                                      home->SetLayerWeight(kCarryingLayer, 0.0f);
                                  }
                              });
                      });
}

// A gunner at a gun whose tray is empty counts as manning it: the seat animation's event grips the gun, which
// fires once it has bullets.
void Helper::OnMountedGunShooterStart(GameObject* main, GameObject* target) {
    OnMountedGunStart(main);
    isUsingMountedGun = true;
    SetState(PlayerStates::MountedGun);
}

// ---- stun ---------------------------------------------------------------------------------------------------

void Helper::Stun() {
    // A hit during a stun starts the countdown over: hits at 0 s and 0.6 s end the stun at 1.6 s.
    if (_stunTween) {
        _stunTween.Kill();
        _stunTimer = 0.0f;
    }
    Ref<Helper> self(this);
    _stunTween = Tween::To(*this, &Helper::_stunTimer, 1.0f, kStunSeconds).OnComplete([self] {
        if (Helper* h = self.Get()) h->ContinueToWork();
    });
    // Later hits only extend the time. Running the rest again would, for a gunner, overwrite the
    // saved gun with whatever mountedGun holds after OnMountedGunEnd.
    if (_stun) return;
    emojiTween.Kill();
    if (Transform* sign = emoji.Get()) Tween::Scale(*sign, vec3::one, kEmojiTime);
    _stun = true;
    switch (_task) {
        case Tasks::Digger:
            if (isDigging) {
                Producer* site = ore.Get();
                // The site is saved before the dig is ended so that ContinueToWork can put it
                // back.
                oreTemp = site;
                if (site) site->EndProduce();
                OnDigEnd(site ? &site->gameObject() : nullptr);
            }
            SetState(PlayerStates::Terrified);
            break;
        case Tasks::CartRider:
            // Paused rather than killed: the leg resumes where it stopped and its completion still
            // starts the next step.
            cartTween.Pause();
            SetState(PlayerStates::Terrified);
            break;
        case Tasks::BulletCarrier:
            bulletTween.Pause();
            SetLayerWeight(kCarryingLayer, 0.0f);
            CheckStack(bulletProductCarrier.Get());
            SetState(PlayerStates::Terrified);
            break;
        case Tasks::MountedGunShooter:
            // Must come before OnMountedGunEnd, since ContinueToWork restores the gun from this
            // copy.
            mountedGunTemp = mountedGun;
            OnMountedGunEnd();
            SetAnimationSpeed(1.0f);
            SetState(PlayerStates::MountedGunTerrified);
            break;
    }
    // The check keeps its place in the period: stunned 0.4 s into a 1 s interval, it comes 0.6 s
    // after the stun ends.
    _checkTween.Pause();
}

void Helper::ContinueToWork() {
    _stun = false;
    emojiTween.Kill();
    if (Transform* sign = emoji.Get()) emojiTween = Tween::Scale(*sign, vec3::zero, kEmojiTime);
    switch (_task) {
        case Tasks::Digger:
            // Only the site is restored here; digging starts again when a later check calls
            // OnDiggerStart.
            if (oreTemp) ore = oreTemp;
            SetState(PlayerStates::Idle);
            break;
        case Tasks::CartRider:
            cartTween.Play();
            SetState(PlayerStates::Idle);
            break;
        case Tasks::BulletCarrier:
            if (bulletTween) {
                bulletTween.Play();
                SetState(GetCurrentStackCount() == 0 ? PlayerStates::Run : PlayerStates::Walk);
            } else {
                SetState(PlayerStates::Idle);
            }
            break;
        case Tasks::MountedGunShooter:
            mountedGun = mountedGunTemp;
            SetState(PlayerStates::MountedGun);
            break;
    }
    _checkTween.Play();
}

// ---- every frame --------------------------------------------------------------------------------------------

void Helper::Update() {
    if (Transform* sign = emoji.Get()) {
        if (Camera* camera = Camera::main()) {
            // The sign looks along the line from the camera to itself, which keeps it turned to
            // the view however the helper turns.
            sign->SetRotation(LookRotation(Normalized(sign->position() - camera->transform().position())));
        }
    }
    if (!isDigging) return;
    if (Producer* site = ore.Get()) {
        TurnTowards(site->transform().position());
    } else {
        LogActivity("There is no target");
    }
}

void Helper::OnDestroy() { _checkTween.Kill(); }

void Helper::Declare(Declaration<Helper>& d) {
    d.Inherit<Character>()
        .Field("_particle", &Helper::_particle)
        .Field("_checkInterval", &Helper::_checkInterval)
        .Min(kShortestCheck)
        .Field("emoji", &Helper::emoji)
        .Field("task", &Helper::_task)
        .Operation("Stun", &Helper::Stun)
        .Operation("ContinueToWork", &Helper::ContinueToWork);
}

}  // namespace ik
