#pragma once
// The base of every walking figure: the body and upper-body states with their animator triggers, the two
// hand tools, the product stack on the back with its capacity levels, and the work activities (digging, cart
// riding, the bullet machine, the mounted gun).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"
#include "gamecore/UpgradeLadder.h"

namespace ik {

class Animator;
class MountedGun;
class NavMeshAgent;
class ParticleSystem;
class Producer;
class Product;
class ProductCarrier;

/// A walking figure: the hero or a helper worker.
class Character : public Component {
public:
    /// The body state; one animator trigger each.
    enum class PlayerStates : int32_t {
        Idle = 0,
        Walk = 1,
        Run = 2,
        Dig = 3,
        RideCart = 4,
        MountedGun = 5,
        ClimbStairs = 6,
        Terrified = 7,
        MountedGunTerrified = 8,
    };
    /// The upper-body and carry state; one animator trigger each, none for `idle`.
    enum class ShootStates : int32_t {
        idle = 0,
        normal = 1,
        downIdle = 2,
        WalkWithProduct = 3,
        WalkWithProductIdle = 4,
        down = 5,
    };

    /// Animator layers by index.
    static constexpr int kShootingLayer = 1;
    static constexpr int kCarryingLayer = 2;
    /// The preference key of the hero's stack level.
    static constexpr std::string_view kStackKey = "PlayerStack";

    /// The animator trigger of a body state.
    static std::string_view TriggerName(PlayerStates state);
    /// The animator trigger of a shoot state (empty for `idle`).
    static std::string_view TriggerName(ShootStates state);

    /// The navigation agent, set by the hero when it starts; helpers have none.
    Ref<NavMeshAgent> navMeshAgent;
    /// Whether joystick input moves the character.
    bool canMove = false;
    /// A decoy figure: enemies punch it but never stun it.
    bool isFake = false;
    /// Activity flags.
    bool isDigging = false;
    bool isRidingCart = false;
    bool isUsingMountedGun = false;
    bool isMountedGunSetDone = false;
    bool isUsingBulletMachine = false;
    /// The short turn that carries the character onto a cart's ride point.
    Tween walkinToTargetTween;
    /// The ore site being dug.
    Ref<Producer> ore;
    /// The cart being ridden.
    Ref<ProductCarrier> cart;
    /// The gun being manned.
    Ref<MountedGun> mountedGun;
    /// The bullet machine's tray last visited; products that leave the stack without a delivery go there.
    Ref<ProductCarrier> bulletProductCarrier;
    /// True while a cart is attached to the character.
    bool isCartSet = false;
    /// The label shown over a full stack (optional); it sits under a parent that is moved to place it.
    Ref<Transform> maxText;

    Character();
    void Awake() override;

    /// An enemy's punch on a character that is neither the hero nor a decoy; only helpers are stunned.
    virtual void Stun() {}

    // ---- accessors ----
    /// Whether the activity operations write their diagnostic lines.
    bool CanLog() const { return _canLog; }
    /// True on the hero only.
    bool IsPlayer() const { return _isPlayer; }
    /// The animator, or null.
    Animator* GetAnimator() const;
    /// The tools, or null.
    Transform* GetPickaxe() const { return _pickaxeModel.Get(); }
    Transform* GetGun() const { return _gunModel.Get(); }
    /// The carried products, bottom first.
    const std::vector<Ref<Product>>& GetStack() const { return _stack; }
    /// The anchor the stack is parented to.
    Transform* GetStackParent() const { return _stackParent.Get(); }
    /// Vertical step between stacked products.
    float GetStackDistanceBetweenProducts() const { return _stackDistanceBetweenProducts; }
    /// The visible body; its forward is the character's facing.
    Transform* GetModel() const { return _model ? _model.Get() : &transform(); }
    /// The hand that grips a mounted gun's stick.
    Transform* GetRightHand() const { return _rightHand.Get(); }
    float GetWalkSpeed() const { return _walkSpeed; }
    float GetRunSpeed() const { return _maxSpeed; }
    float GetRotationSpeed() const { return _rotationSpeed; }
    /// The body state last requested.
    PlayerStates movementState() const { return _movementState; }
    /// The shoot state last requested.
    ShootStates shootState() const { return _shootStates; }

    // ---- state and animation ----
    /// Switches the body state: its trigger is set and the other eight reset; the same state again does nothing.
    void SetState(PlayerStates state);
    /// Records a shoot state and sets its trigger; the recorded state again does nothing.
    void SetShootState(ShootStates state);
    /// Resets the normal-shooting trigger (other states: nothing); the recorded state stays.
    void ResetShootState(ShootStates state);
    /// The animator's playback speed.
    void SetAnimationSpeed(float value);
    /// Weight of an animator layer (shooting 1, carrying 2).
    void SetLayerWeight(int layer, float weight);

    // ---- tools ----
    void OpenGun();
    void OpenPickaxe();
    void CloseGun(bool instant);
    void ClosePickaxe(bool instant);

    // ---- product stack ----
    /// Products on the stack.
    int GetCurrentStackCount() const { return static_cast<int>(_stack.size()); }
    /// Capacity at the current level minus the stack count.
    int GetAvailableStockCount() const;
    /// At a tray: deliver to a delivery point, else collect.
    void OnTray(GameObject* target);
    /// Hands carried products to a carrier, as many as it has room for, top first.
    void DeliverProducts(ProductCarrier* carrier);
    /// Takes products from a carrier onto the stack (all of a money tray's, flying to the hero).
    void CollectProduct(ProductCarrier* carrier);
    /// Parents a pushed product to the anchor and moves it to its place on the stack.
    void PutProductOnStack(Product* product);
    /// Empties the stack before another activity, towards the last bullet tray.
    void CheckStack();
    /// Empties the stack towards a given carrier.
    void CheckStack(ProductCarrier* productCarrier);
    /// Pops the max label over a full stack.
    void CheckMaxUI();
    /// Hides the max label.
    void CloseMaxUI();

    // ---- stack levels ----
    /// The level number as text ("1" at index 0).
    std::string StackCurrentLevel() const;
    /// The next level number as text, or "Max".
    std::string StackNextLevel() const;
    /// True while another level can be bought.
    bool CanUpgradeStack() const;
    /// The price of the next level.
    int32_t GetUpgradePrice() const;
    /// Charges the next level's price and moves to it (the hero saves).
    void UpgradeStack();
    /// The current level index.
    int32_t stackUpgradeIndex() const { return _stackUpgradeIndex; }
    /// Reads the saved level.
    void Load();
    /// Writes the level.
    void Save();

    // ---- work activities ----
    void OnDigStart(GameObject* target);
    void OnDigEnd(GameObject* target);
    void OnRideCartStart(GameObject* target);
    /// At the ride animation's "CartRideStarted": the cart is attached.
    void SetCart();
    void OnRideCartEnd();
    void OnBulletMachineStart(GameObject* target);
    /// Sets the bullet-machine flag again at the end of the frame.
    void EndBulletMachine();
    void OnBulletMachineEnd();
    void OnMountedGunStart(GameObject* target);
    /// At the seat animation's "MountedGunStarted": the gun is gripped and fires by itself.
    void SetMountedGun();
    /// Requests the gun posture.
    void StartShootWithMountedGun();
    void OnMountedGunEnd();

    /// Scene-file fields and operations.
    static void Declare(Declaration<Character>& d);

protected:
    /// Writes an activity line when logging is on.
    void LogActivity(std::string_view line) const;
    /// The agent when it is active and enabled, else null.
    NavMeshAgent* ActiveAgent() const;
    /// Enables or disables the agent, if there is one.
    void SetAgentEnabled(bool enabled);
    /// Hands or throws away every carried product (shared by both CheckStack forms).
    void EmptyStack(ProductCarrier* carrier);
    void ShowTool(Transform* tool, Tween& handle);
    void HideTool(Transform* tool, Tween& handle, bool instant);

    bool _canLog = false;
    Ref<Transform> _model;
    Ref<Transform> _rightHand;
    Ref<Transform> _pickaxeModel;
    Ref<Transform> _gunModel;
    float _toolDuration = 0.2f;
    Tween _gunTween;
    Tween _pickaxeTween;
    float _maxSpeed = 6.0f;
    float _walkSpeed = 3.5f;
    float _rotationSpeed = 10.0f;
    Ref<Animator> _animator;
    bool _isPlayer = false;
    std::vector<int32_t> _stackUpgrades;
    std::vector<int32_t> _stackUpgradePrices;
    Ref<Transform> _stackParent;
    float _stackDistanceBetweenProducts = 0.3f;
    int32_t _stackUpgradeIndex = 0;
    std::vector<Ref<Product>> _stack;
    Ref<ParticleSystem> _upgradeParticle;
    PlayerStates _movementState = PlayerStates::Idle;
    ShootStates _shootStates = ShootStates::idle;
    float _maxTimer = 0.0f;
    Tween _maxTween;

private:
    /// The level ladder of the stack.
    UpgradeLadder Ladder() const { return {_stackUpgradeIndex, _stackUpgrades, _stackUpgradePrices}; }
};

/// Scene-file names of the body and shoot states.
template <>
struct EnumNames<Character::PlayerStates> {
    static constexpr std::array names{
        "Idle", "Walk", "Run", "Dig", "RideCart", "MountedGun", "ClimbStairs", "Terrified", "MountedGunTerrified"};
};
template <>
struct EnumNames<Character::ShootStates> {
    static constexpr std::array names{"idle", "normal", "downIdle", "WalkWithProduct", "WalkWithProductIdle", "down"};
};

}  // namespace ik
