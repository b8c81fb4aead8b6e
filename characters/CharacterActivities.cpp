// The work activities of a character: digging at an ore site, riding a cart, unloading at the bullet
// machine and manning a mounted gun. Each starts when the character reaches the work place and ends by its
// own rules; animation events complete two of the steps (the cart attaches, the gun is gripped).
#include <algorithm>

#include "characters/Character.h"
#include "combat/MountedGun.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"  // before the agent, whose header needs it
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "foundation/SoundEffects.h"
#include "gamecore/Economy.h"
#include "production/Producer.h"
#include "production/Product.h"
#include "production/ProductCarrier.h"

namespace ik {

NavMeshAgent* Character::ActiveAgent() const {
    NavMeshAgent* agent = navMeshAgent.Get();
    return agent && agent->isActiveAndEnabled() ? agent : nullptr;
}

void Character::SetAgentEnabled(bool enabled) {
    if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetEnabled(enabled);
}

// ---- digging ------------------------------------------------------------------------------------------------

void Character::OnDigStart(GameObject* target) {
    // Runs before the checks, so the stack is emptied even when the site then turns out to be
    // missing or its cart full.
    CheckStack();
    Producer* site = target ? target->GetComponent<Producer>() : nullptr;
    ProductCarrier* siteCart = site ? site->GetProductCarrier() : nullptr;
    if (!siteCart || siteCart->AvailableStockCount() <= 0 || isRidingCart) return;
    LogActivity("Digging started");
    // The agent stays off while the figure digs, and OnDigEnd turns it back on.
    SetAgentEnabled(false);
    OpenPickaxe();
    isDigging = true;
    ore = site;
    SetState(PlayerStates::Dig);
    // The amount asked for is the cart's free room: a cart with space for ten that holds three
    // gives 7. The call comes last because it passes this character on, whose flag, site and state
    // are set by then.
    site->StartProduce(Producer::ProductTypes::Iron, siteCart->AvailableStockCount(), true, this);
}

void Character::OnDigEnd(GameObject* target) {
    // An end without a matching start must not switch the agent on or force Idle over another
    // activity.
    if (!isDigging) return;
    LogActivity("Digging end");
    SetAgentEnabled(true);
    ClosePickaxe(false);
    isDigging = false;
    ore.Reset();
    SetState(PlayerStates::Idle);
    if (Producer* site = target ? target->GetComponent<Producer>() : nullptr) site->EndProduce();
}

// ---- cart riding --------------------------------------------------------------------------------------------

void Character::OnRideCartStart(GameObject* target) {
    CheckStack();
    ProductCarrier* ridden = target ? target->GetComponent<ProductCarrier>() : nullptr;
    cart = ridden;
    if (!ridden || isRidingCart || ridden->GetCurrentStock() <= 0 || !ridden->CanUse()) return;
    LogActivity("Riding started");
    if (_isPlayer) SoundEffects::Play(SoundEffect::CartRoll);
    SetAgentEnabled(false);
    if (!ridden->GetUser()) ridden->SetUser(this);
    if (NavMeshObstacle* obstacle = ridden->GetObstacle()) obstacle->SetEnabled(false);
    // Claims the cart at once. `isRidingCart` turns true only after the tweens below, about 0.3
    // seconds later, and until then this keeps the CanUse test above from letting another
    // character in.
    ridden->SetCanUse(false);
    if (Collider* collider = ridden->GetCollider()) collider->SetEnabled(false);
    canMove = false;

    Transform& cartTransform = ridden->transform();
    // The direction runs from the cart to the character, so the cart turns to face its rider: a
    // cart at the origin and a character at (0, 0, 2) give (0, 0, 1).
    const Quaternion facing = LookRotation(Normalized(transform().position() - cartTransform.position()));
    Ref<Character> self(this);
    Ref<ProductCarrier> cartRef(ridden);
    // The ride point is read after the cart has finished turning, so the character heads for its
    // final place. Character and cart are both looked up again, as either may be gone by then.
    Tween::RotateQuaternion(cartTransform, facing, 0.2f).OnComplete([self, cartRef] {
        Character* c = self.Get();
        ProductCarrier* onto = cartRef.Get();
        Transform* ride = onto ? onto->GetRidePoint() : nullptr;
        if (!c || !ride) return;
        Tween::Move(c->transform(), ride->position(), 0.1f);
        // Move and turn last 0.1 seconds each and run together; the turn is the one that is stored
        // and carries the callbacks. The agent is enabled again at its end, so it does not
        // interfere while the tweens place the character.
        c->walkinToTargetTween = Tween::RotateQuaternion(c->transform(), ride->rotation(), 0.1f)
                                     .OnStart([self] {
                                         if (Character* ch = self.Get()) ch->SetState(PlayerStates::Walk);
                                     })
                                     .OnComplete([self] {
                                         Character* ch = self.Get();
                                         if (!ch) return;
                                         ch->isRidingCart = true;
                                         ch->SetAgentEnabled(true);
                                         ch->SetState(PlayerStates::RideCart);
                                     });
    });
}

void Character::SetCart() {
    ProductCarrier* ridden = cart.Get();
    if (!ridden) return;
    walkinToTargetTween = {};
    // Holds the ride animation at the frame that raised the event; OnRideCartEnd sets the speed
    // back to 1.
    SetAnimationSpeed(0.0f);
    ridden->transform().SetParent(&transform(), true);
    // OnRideCartStart took movement away; the hero gets it back once the cart is attached, while
    // helpers are not steered by the joystick.
    if (_isPlayer) canMove = true;
    isCartSet = true;
}

void Character::OnRideCartEnd() {
    if (!isRidingCart) return;
    LogActivity("Riding end");
    ProductCarrier* ridden = cart.Get();
    if (ridden) {
        Character* user = ridden->GetUser();
        // A cart used by a helper keeps its user, and below a helper also keeps its `cart`
        // reference, so the pairing outlasts the ride. The hero gives up both.
        if (user && user->IsPlayer()) ridden->SetUser(nullptr);
    }
    SetAnimationSpeed(1.0f);
    isRidingCart = false;
    // Undoes the parenting done in SetCart, so the cart no longer follows the character.
    if (ridden) ridden->transform().SetParent(ridden->GetProducer(), true);
    if (_isPlayer) {
        SetState(PlayerStates::Idle);
        cart.Reset();
    }
    isCartSet = false;
}

// ---- the bullet machine -------------------------------------------------------------------------------------

void Character::OnBulletMachineStart(GameObject* target) {
    Producer* machine = target ? target->GetComponent<Producer>() : nullptr;
    ProductCarrier* tray = machine ? machine->GetProductCarrier() : nullptr;
    // Remembered whether or not anything is unloaded, because CheckStack sends carried products
    // here later. A target without a machine clears it.
    bulletProductCarrier = tray;
    ProductCarrier* ridden = cart.Get();
    if (isRidingCart && ridden && ridden->GetCurrentStock() >= 1 && tray) {
        LogActivity("Bullet machine started");
        isUsingBulletMachine = true;
        EndBulletMachine();
        ridden->GoBackProducer();
        // A tray past its level's limit (runs that overlapped) is full: a negative count would credit iron.
        const int k = std::max(tray->AvailableStockCount(), 0);
        const int c = ridden->GetCurrentStock();
        if (Economy* economy = Economy::Current()) {
            // The cart's stock and the iron counter are saved apart: charge no more than is held.
            economy->RequestIron(std::min(k, c) * economy->GetIronPerProduct());
        }
        machine->GiveIngredients(ridden->TakeProducts(k), false);
    }
    if (ridden && ridden->GetCurrentStock() <= 0) ridden->GoBackProducer();
    // Reached even when nothing was unloaded, so arriving at the machine ends a ride in either
    // case.
    OnBulletMachineEnd();
}

namespace {
Routine SetFlagAtEndOfFrame(Ref<Character> character) {
    // The reference is a by-value parameter and lives in the coroutine's frame across the wait; it
    // is tested afterwards because the character may be destroyed in the meantime.
    co_await WaitForEndOfFrame{};
    if (Character* c = character.Get()) c->isUsingBulletMachine = true;
}
}  // namespace

void Character::EndBulletMachine() { StartRoutine(SetFlagAtEndOfFrame(Ref<Character>(this))); }

void Character::OnBulletMachineEnd() {
    // A helper still has its cart after the ride is over, so this test can pass with no ride going
    // on; OnRideCartEnd then stops at its own check.
    if (!cart) return;
    LogActivity("Bullet machine ended");
    OnRideCartEnd();
}

// ---- the mounted gun ----------------------------------------------------------------------------------------

void Character::OnMountedGunStart(GameObject* target) {
    if (isUsingMountedGun) return;
    CheckStack();
    MountedGun* gun = target ? target->GetComponent<MountedGun>() : nullptr;
    mountedGun = gun;
    if (!gun) return;
    ProductCarrier* tray = gun->GetProductCarrier();
    // Without ammunition the figure is turned away before its agent or flag is touched, so it can
    // walk on and try again later.
    if (!tray || tray->GetCurrentStock() <= 0) {
        gun->OpenNeedAmmo();
        return;
    }
    gun->CloseNeedAmmo();
    LogActivity("Mounted Gun started");
    // An earlier activity may have left the playback at 0, and the seat animation has to play for
    // its event to reach SetMountedGun.
    SetAnimationSpeed(1.0f);
    SetAgentEnabled(false);
    isUsingMountedGun = true;
    Transform* seat = gun->GetUsePoint();
    if (!seat) return;
    Ref<Character> self(this);
    Tween::Move(transform(), seat->position(), 0.5f);
    // Move and turn both take half a second, so the gun state is requested when the figure has
    // arrived at the seat.
    Tween::RotateQuaternion(transform(), seat->rotation(), 0.5f).OnComplete([self] {
        if (Character* c = self.Get()) c->SetState(PlayerStates::MountedGun);
    });
}

void Character::SetMountedGun() {
    MountedGun* gun = mountedGun.Get();
    // Lets a repeated animation event pass without effect; OnMountedGunEnd clears the flag for the
    // next use.
    if (!gun || isMountedGunSetDone) return;
    isMountedGunSetDone = true;
    if (Transform* stick = gun->GetJoystick(); stick && _rightHand) stick->SetParent(_rightHand.Get(), true);
    // Freezes the pose with the hand on the stick, and shooting is allowed from this point on.
    SetAnimationSpeed(0.0f);
    gun->SetCanShoot(true, this);
}

void Character::StartShootWithMountedGun() { SetState(PlayerStates::MountedGun); }

void Character::OnMountedGunEnd() {
    LogActivity("Mounted Gun ended");
    SetAgentEnabled(true);
    SetAnimationSpeed(0.0f);
    isUsingMountedGun = false;
    if (MountedGun* gun = mountedGun.Get()) {
        gun->StopMountedGun();
        gun->GiveBackModels();
        gun->SetCanShoot(false, nullptr);
    }
    // Cleared last, since the calls above still need the gun; with the two flags down as well,
    // OnMountedGunStart and SetMountedGun can run again.
    mountedGun.Reset();
    isMountedGunSetDone = false;
}

}  // namespace ik
