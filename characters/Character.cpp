/*
 * Keeps a figure's animator, hand tools, product stack and stack level in step. The state setters
 * remember the last requested state and send a trigger when it changes, so callers may repeat a
 * request. Products come from a carrier, wait in `_stack` bottom first and leave from the top,
 * either into a carrier with room or back to the template pool. The paths that move them drop dead
 * references first, because counts and placement rely on live entries. The level index selects the
 * capacity that limits collecting and decides when the max label pops; on the hero it is loaded in
 * Awake and saved after each upgrade.
 */
#include "characters/Character.h"

#include <algorithm>

#include "characters/LevelInPlay.h"
#include "characters/Player.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/SoundEffects.h"
#include "foundation/TemplatePool.h"
#include "gamecore/Economy.h"
#include "gamecore/FullLabel.h"
#include "production/Product.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {

// Indexed by the numeric value of PlayerStates, so the order must follow the enum. The texts need
// not equal the enum names: MountedGun (5) sends "CharacterTaret" and ClimbStairs (6) sends
// "StairsClimb".
constexpr std::array<std::string_view, 9> kBodyTriggers = {
    "Idle", "Walk", "Run", "Dig", "RideCart", "CharacterTaret", "StairsClimb", "Terrified", "MountedGunTerrified"};
// Indexed by ShootStates in the same way: normal (1) gives "GunShootNormal" and down (5) gives
// "GunShootDown".
constexpr std::array<std::string_view, 6> kShootTriggers = {
    "", "GunShootNormal", "GunShootDownIdle", "WalkWithProduct", "WalkWithProductIdle", "GunShootDown"};

// The animator identifiers of the triggers, computed once from the names (none for the empty name).
template <std::size_t N>
std::array<int, N> Hashes(const std::array<std::string_view, N>& names) {
    std::array<int, N> hashes{};
    for (std::size_t i = 0; i < N; ++i) hashes[i] = names[i].empty() ? 0 : Animator::StringToHash(names[i]);
    return hashes;
}
const std::array<int, 9>& BodyTriggerHashes() {
    // Filled on the first call and kept from then on, so a state change hashes no strings.
    static const std::array<int, 9> hashes = Hashes(kBodyTriggers);
    return hashes;
}
int ShootTriggerHash(Character::ShootStates state) {
    static const std::array<int, 6> hashes = Hashes(kShootTriggers);
    return hashes[static_cast<std::size_t>(state)];
}

// Height of each step of the max label above the stack, in world units.
constexpr float kMaxLabelStep = 0.6f;

}  // namespace

// There is no range check here or in the overload below: the value must be one of the declared
// states.
std::string_view Character::TriggerName(PlayerStates state) { return kBodyTriggers[static_cast<std::size_t>(state)]; }

std::string_view Character::TriggerName(ShootStates state) { return kShootTriggers[static_cast<std::size_t>(state)]; }

Character::Character() = default;

void Character::Awake() {
    // Other figures stay at level index 0, the field's initial value, until they are upgraded.
    if (_isPlayer) Load();
}

Animator* Character::GetAnimator() const { return _animator.Get(); }

void Character::LogActivity(std::string_view line) const {
    if (_canLog) Log::Info("#{}: {}", gameObject().name, line);
}

// ---- state and animation ------------------------------------------------------------------------------------

void Character::SetState(PlayerStates state) {
    if (state == _movementState) return;
    // Recorded before the animator is looked up, so movementState() is right even on a figure
    // without one.
    _movementState = state;
    Animator* animator = _animator.Get();
    if (!animator) return;
    const auto& triggers = BodyTriggerHashes();
    // Resetting the others withdraws requests the animator has not acted on yet: Walk followed at
    // once by Dig leaves just the Dig trigger set.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (static_cast<PlayerStates>(i) == state) {
            animator->SetTrigger(triggers[i]);
        } else {
            animator->ResetTrigger(triggers[i]);
        }
    }
}

void Character::SetShootState(ShootStates state) {
    if (state == _shootStates) return;
    _shootStates = state;
    // Idle has no trigger but is still recorded, which makes the next request count as a change:
    // normal, idle, normal sets the shooting trigger twice, while normal, normal sets it once.
    if (state == ShootStates::idle) return;
    if (Animator* animator = _animator.Get()) animator->SetTrigger(ShootTriggerHash(state));
}

void Character::ResetShootState(ShootStates state) {
    // Because the recorded state is kept, asking for normal again right after this does nothing
    // until another shoot state has been recorded in between.
    if (state != ShootStates::normal) return;
    if (Animator* animator = _animator.Get()) animator->ResetTrigger(ShootTriggerHash(ShootStates::normal));
}

void Character::SetAnimationSpeed(float value) {
    if (Animator* animator = _animator.Get()) animator->speed = value;
}

void Character::SetLayerWeight(int layer, float weight) {
    if (Animator* animator = _animator.Get()) animator->SetLayerWeight(layer, weight);
}

// ---- tools --------------------------------------------------------------------------------------------------

void Character::ShowTool(Transform* tool, Tween& handle) {
    // A tool already at full size is left alone, so repeated calls do not restart the pop.
    if (!tool || Approximately(tool->lossyScale(), vec3::one)) return;
    tool->gameObject().SetActive(true);
    // A hide still in progress would go on shrinking the tool and switch it off at its end, so it
    // is stopped before the new tween takes over the handle.
    handle.Kill();
    handle = Tween::Scale(*tool, vec3::one, _toolDuration).SetEase(Ease::OutBack);
}

void Character::HideTool(Transform* tool, Tween& handle, bool instant) {
    if (!tool || Approximately(tool->lossyScale(), vec3::zero)) return;
    if (instant) {
        // The object goes at once; the scale follows so that the next show pops it from nothing.
        tool->gameObject().SetActive(false);
        handle = Tween::Scale(*tool, vec3::zero, _toolDuration);
        return;
    }
    handle.Kill();
    // The tool may be destroyed while it shrinks, so the callback holds a reference it can test
    // instead of the raw pointer.
    Ref<Transform> toolRef(tool);
    handle = Tween::Scale(*tool, vec3::zero, _toolDuration).SetEase(Ease::Linear).OnComplete([toolRef] {
        if (Transform* t = toolRef.Get()) t->gameObject().SetActive(false);
    });
}

void Character::OpenGun() { ShowTool(_gunModel.Get(), _gunTween); }
void Character::OpenPickaxe() { ShowTool(_pickaxeModel.Get(), _pickaxeTween); }
void Character::CloseGun(bool instant) { HideTool(_gunModel.Get(), _gunTween, instant); }
void Character::ClosePickaxe(bool instant) { HideTool(_pickaxeModel.Get(), _pickaxeTween, instant); }

// ---- product stack ------------------------------------------------------------------------------------------

int Character::GetAvailableStockCount() const {
    // A negative index turns into a huge unsigned number and fails the range test, giving capacity
    // 0 like an index past the end. With capacities {4, 6, 8}, index 1 and five products carried,
    // the result is 6 - 5 = 1. It can be negative, so callers compare with <= 0 before they
    // collect.
    const auto index = static_cast<std::size_t>(_stackUpgradeIndex);
    const int capacity = index < _stackUpgrades.size() ? _stackUpgrades[index] : 0;
    return capacity - GetCurrentStackCount();
}

void Character::OnTray(GameObject* target) {
    ProductCarrier* carrier = target ? target->GetComponent<ProductCarrier>() : nullptr;
    if (!carrier) return;
    if (carrier->IsDeliveryPoint()) {
        DeliverProducts(carrier);
    } else {
        CollectProduct(carrier);
    }
}

namespace {
// Products destroyed while carried (a level reload, a test) leave the stack.
void PruneStack(std::vector<Ref<Product>>& stack) {
    std::erase_if(stack, [](const Ref<Product>& p) { return !p; });
}
// Takes the top product off the stack.
Product* Pop(std::vector<Ref<Product>>& stack) {
    // The stack must not be empty. Callers prune first and pop no more often than the count
    // allows, so the pointer they get is live.
    Product* top = stack.back().Get();
    stack.pop_back();
    return top;
}
}  // namespace

void Character::DeliverProducts(ProductCarrier* carrier) {
    if (!carrier) return;
    PruneStack(_stack);
    if (!_stack.empty()) {
        LogActivity("Delivering products");
        // With room for three and five carried, the top three go and the lowest two stay. A full
        // carrier gives k = 0, and then neither the loop nor the sound runs.
        const int k = std::min(carrier->AvailableStockCount(), GetCurrentStackCount());
        for (int i = 0; i < k; ++i) carrier->GiveProduct(Pop(_stack), false, true, 0.0f);
        if (k > 0 && _isPlayer) SoundEffects::Play(SoundEffect::Drop);
    }
    // Tested outside the block above, so the carrying pose is also dropped when the stack was
    // empty on arrival or held nothing but dead references.
    if (_stack.empty()) SetLayerWeight(kCarryingLayer, 0.0f);
}

void Character::CollectProduct(ProductCarrier* carrier) {
    if (!carrier) return;
    PruneStack(_stack);
    const bool moneyTray = carrier->IsMoneyTray();
    // A full stack leaves here, before CheckMaxUI, so standing at a product tray does not pop the
    // label again. Money takes no room on the stack and passes whatever the capacity.
    if (GetAvailableStockCount() <= 0 && !moneyTray) return;
    const int amount = moneyTray ? carrier->GetCurrentStock() : GetAvailableStockCount();
    LevelInPlay* level = LevelInPlay::Current();
    Player* hero = level ? level->hero() : nullptr;
    bool picked = false;
    for (Product* product : carrier->TakeProducts(amount)) {
        LogActivity("Collecting products");
        // Set by stacked products and not by money, so the pick-up sound stays silent at a money
        // tray.
        picked = picked || !moneyTray;
        if (moneyTray) {
            // Money never goes onto a stack: it flies to the hero, whoever collects it.
            product->MoveToPlayer(hero);
        } else {
            // Pushed before it is placed, because PutProductOnStack works out the height from a
            // count that includes the new product.
            _stack.emplace_back(product);
            PutProductOnStack(product);
        }
    }
    if (picked && _isPlayer) SoundEffects::Play(SoundEffect::PickUp);
    CheckMaxUI();
}

void Character::PutProductOnStack(Product* product) {
    Transform* anchor = _stackParent ? _stackParent.Get() : &transform();
    if (!product) return;
    Transform& item = product->transform();
    // Both tweens below run in the anchor's local space, so the product has to be parented first.
    item.SetParent(anchor, true);
    const int n = GetCurrentStackCount();
    Tween::RotateLocal(item, vec3::zero, 0.15f);
    // The first product rests at the anchor itself; with a step of 0.3 the third goes to 0.3 * (3
    // - 1) = 0.6 above it.
    Tween::MoveLocal(item, Vector3(0.0f, _stackDistanceBetweenProducts * static_cast<float>(n - 1), 0.0f), 0.25f);
}

// Until a bullet machine has been visited this reference is null, and the products then go
// straight to the pool.
void Character::CheckStack() { EmptyStack(bulletProductCarrier.Get()); }

void Character::CheckStack(ProductCarrier* productCarrier) { EmptyStack(productCarrier); }

void Character::EmptyStack(ProductCarrier* carrier) {
    PruneStack(_stack);
    const int n = GetCurrentStackCount();
    // With nothing carried the state is left untouched, so an activity that begins with CheckStack
    // does not push an empty-handed figure into Idle.
    if (n == 0) return;
    const int room = carrier ? carrier->AvailableStockCount() : 0;
    // A negative room counts as none. With room for two and five carried, the top two are handed
    // over and the remaining three take the paths below.
    const int a = room <= 0 ? 0 : std::min(room, n);
    for (int i = 0; i < n; ++i) {
        Product* product = Pop(_stack);
        if (i < a) {
            carrier->GiveProduct(product, false, true, 0.0f);
            continue;
        }
        // What the carrier has no room for flies to it and vanishes there; without a carrier it vanishes here.
        if (!carrier) {
            TemplatePool::Give(product->gameObject());
            continue;
        }
        // The product has already left the stack and may be destroyed during its half-second
        // flight, so the callback checks the reference before returning it to the pool.
        Ref<GameObject> item(&product->gameObject());
        Tween::Move(product->transform(), carrier->transform().position(), 0.5f).OnComplete([item] {
            if (GameObject* o = item.Get()) TemplatePool::Give(*o);
        });
    }
    SetState(PlayerStates::Idle);
    SetLayerWeight(kCarryingLayer, 0.0f);
    CheckMaxUI();
}

void Character::CheckMaxUI() {
    Transform* label = maxText.Get();
    // Pops at exactly zero free places; a figure with room left, or with no label, is skipped.
    if (!label || GetAvailableStockCount() != 0) return;
    Transform* holder = label->parent() ? label->parent() : label;
    PruneStack(_stack);
    const float baseY = _stack.empty() ? label->position().y : _stack.back()->transform().position().y;
    const Vector3 at = label->position();
    // The height rises with the load: with the top product at y = 2.0 and four carried, the holder
    // goes to 2.0 + (4 + 2) * 0.6 = 5.6. The label's x and z are kept.
    holder->SetPosition(Vector3(at.x, baseY + static_cast<float>(GetCurrentStackCount() + 2) * kMaxLabelStep, at.z));
    Ref<Character> self(this);
    FullLabel::Pop(*label).OnComplete([self] {
        Character* c = self.Get();
        if (!c) return;
        // The tween on `_maxTimer` serves as a delay: it starts when the pop has finished and
        // closes the label after the hold time. Both callbacks look the character up again, since
        // it may be gone by then.
        c->_maxTween = Tween::To(*c, &Character::_maxTimer, 1.0f, FullLabel::kHoldSeconds).OnComplete([self] {
            Character* ch = self.Get();
            if (!ch) return;
            // Back to zero so that the next hold again runs the full way from 0 to 1.
            ch->_maxTimer = 0.0f;
            ch->CloseMaxUI();
        });
    });
}

void Character::CloseMaxUI() { FullLabel::Close(maxText.Get()); }

// ---- stack levels -------------------------------------------------------------------------------------------

std::string Character::StackCurrentLevel() const { return Ladder().CurrentLevel(); }
std::string Character::StackNextLevel() const { return Ladder().NextLevel(); }
bool Character::CanUpgradeStack() const { return Ladder().CanUpgrade(); }
int32_t Character::GetUpgradePrice() const { return Ladder().NextPrice(); }

void Character::UpgradeStack() {
    // The ladder is given the index, capacities and prices, not the balance, so passing this test
    // says nothing about the money held.
    if (!CanUpgradeStack()) return;
    // The price has to be read before the index moves, or the charge would be for the level after
    // the one bought.
    if (Economy* economy = Economy::Current()) economy->PurchaseMoney(GetUpgradePrice());
    _stackUpgradeIndex += 1;
    if (ParticleSystem* particle = _upgradeParticle.Get()) particle->Play();
    if (_isPlayer) SoundEffects::Play(SoundEffect::Upgrade);
    if (_isPlayer) Save();
}

// There is a single key for all characters, which is why UpgradeStack calls this for the hero
// alone: a helper's save would overwrite the hero's level.
void Character::Save() { SecuredPrefs::SetInt(kStackKey, _stackUpgradeIndex); }

void Character::Load() {
    // A damaged or edited save never leaves the stack without a capacity or past its last level.
    if (SecuredPrefs::HasKey(kStackKey)) {
        _stackUpgradeIndex = UpgradeLadder::LoadIndex(SecuredPrefs::GetLong(kStackKey, 0), _stackUpgrades);
    }
}

// ---- declaration --------------------------------------------------------------------------------------------

void Character::Declare(Declaration<Character>& d) {
    // The strings are what scene files refer to, so renaming one breaks existing scenes even if
    // the member keeps its name. Each Min applies to the field just before it. The check accepts
    // with an empty string: two capacities with three prices are reported, three with two pass.
    // The cast at "CheckStack" picks the overload without arguments. The level index is not
    // declared, as it comes from the save.
    d.Field("_canLog", &Character::_canLog)
        .Field("_model", &Character::_model)
        .Field("_rightHand", &Character::_rightHand)
        .Field("_pickaxeModel", &Character::_pickaxeModel)
        .Field("_gunModel", &Character::_gunModel)
        .Field("_toolDuration", &Character::_toolDuration)
        .Min(0)
        .Field("_maxSpeed", &Character::_maxSpeed)
        .Min(0)
        .Field("_walkSpeed", &Character::_walkSpeed)
        .Min(0)
        .Field("_rotationSpeed", &Character::_rotationSpeed)
        .Min(0)
        .Field("_animator", &Character::_animator)
        .Field("_isPlayer", &Character::_isPlayer)
        .Field("isFake", &Character::isFake)
        .Field("_stackUpgrades", &Character::_stackUpgrades)
        .Min(0)
        .Field("_stackUpgradePrices", &Character::_stackUpgradePrices)
        .Min(0)
        .Field("_stackParent", &Character::_stackParent)
        .Field("_stackDistanceBetweenProducts", &Character::_stackDistanceBetweenProducts)
        .Min(0)
        .Field("maxText", &Character::maxText)
        .Field("_upgradeParticle", &Character::_upgradeParticle)
        .Check("_stackUpgrades",
               [](const Character& c) {
                   // Every price buys a level: a price without its capacity would leave the stack at 0.
                   return c._stackUpgrades.size() < c._stackUpgradePrices.size()
                              ? "expected a capacity for every price (" + std::to_string(c._stackUpgrades.size()) +
                                    " capacities, " + std::to_string(c._stackUpgradePrices.size()) + " prices)"
                              : std::string();
               })
        .Operation("OpenGun", &Character::OpenGun)
        .Operation("OpenPickaxe", &Character::OpenPickaxe)
        .Operation("CheckStack", static_cast<void (Character::*)()>(&Character::CheckStack))
        .Operation("CheckMaxUI", &Character::CheckMaxUI)
        .Operation("CloseMaxUI", &Character::CloseMaxUI)
        .Operation("UpgradeStack", &Character::UpgradeStack)
        .Operation("CartRideStarted", &Character::SetCart)
        .Operation("MountedGunStarted", &Character::SetMountedGun)
        .Operation("StartShootWithMountedGun", &Character::StartShootWithMountedGun)
        .Operation("OnRideCartEnd", &Character::OnRideCartEnd)
        .Operation("OnMountedGunEnd", &Character::OnMountedGunEnd);
}

}  // namespace ik
