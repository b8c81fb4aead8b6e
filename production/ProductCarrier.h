#pragma once
// A tray or cart with a fixed set of slots on which product items sit: the ore cart, the bullet-machine tray,
// the mounted-gun tray and the money tray. Its level and its stock are saved.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "foundation/Signal.h"
#include "gamecore/UpgradeLadder.h"

namespace ik {

class Character;
class Collider;
class InteractionArea;
class NavMeshObstacle;
class ParticleSystem;
class Product;

/// Slots of product items with a capacity per level.
class ProductCarrier : public Component {
public:
    /// Which upgrade panel opens for the carrier.
    enum class CarrierTypes : int32_t { ironCart = 0, bulletMachineTray = 1, mountedGunTray = 2 };

    /// A carrier's upgrade area asked for the panel of the given kind: the HUD shows and draws it, the game
    /// manager makes the carrier the one its buy button upgrades.
    inline static Signal<ProductCarrier&, CarrierTypes> panelOpened;
    /// The hero left a carrier's upgrade area: the panels close and no carrier is current.
    inline static Signal<> panelClosed;

    /// Bullets one pack on a mounted-gun tray is worth.
    static constexpr int32_t kBulletsPerPack = 4;

    /// The upgrade panel this carrier opens.
    CarrierTypes carrierType = CarrierTypes::ironCart;
    /// Shots fired since the last item was used up (mounted-gun tray).
    int32_t usedProductCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Puts an item onto the lowest free slot (destroyed at once when every slot is taken) and saves.
    void GiveProduct(Product* product, bool animateOnPath, bool resetRotation, float pathMiddlePointHeight);
    /// Puts an already listed item onto the lowest free slot.
    void PlaceProduct(Product* product, bool animateOnPath, float pathMiddlePointHeight);
    /// Moves an item to a slot position, along an arc or straight.
    void MoveProduct(Product* product, const Vector3& target, bool animateOnPath, float pathMiddlePointHeight);
    /// Takes up to `count` items from the end of the list, topmost first; they stay on their slots' transforms.
    std::vector<Product*> TakeProducts(int32_t count);
    /// One shot of the mounted gun: every fourth shot uses up the topmost pack (other carriers: nothing).
    void UseProduct();
    /// Removes and destroys up to `count` items from the top; returns how many went.
    int32_t DestroyProduct(int32_t count);

    /// Items on the carrier, in bullets (4 per item) on a mounted-gun tray.
    int32_t GetCurrentStock() const;
    /// Capacity at the current level, in items.
    int32_t GetMaxStock() const;
    /// Free capacity at the current level, in items.
    int32_t AvailableStockCount() const;

    /// True while a further level can be bought.
    bool CanUpgrade() const;
    /// Price of the next level (only while CanUpgrade).
    int32_t GetUpgradePrice() const;
    /// The current level's number as text ("1" at index 0).
    std::string GetCurrentLevel() const;
    /// The next level's number as text, or "Max".
    std::string GetNextLevel() const;
    /// Raises the level and saves.
    void Upgrade();
    /// The level index.
    int32_t GetCurrentLevelIndex() const { return _upgradeIndex; }
    /// Sets the level index without saving.
    void SetUpgradeLevel(int32_t index) { _upgradeIndex = index; }

    /// Destroys the object of the carrier's upgrade area and forgets it.
    void DestroyUpgradeArea();
    /// The upgrade area's event for a cart: opens the cart panel with this carrier.
    void UpgradeCartPop();
    /// The upgrade area's event for the bullet-machine tray.
    void UpgradeBulletPop();
    /// The upgrade area's event for the mounted-gun tray.
    void UpgradeMountedGunPop();
    /// The upgrade area's exit event: the panels close and no carrier is current.
    void PopExit();
    /// Pops the full label when the carrier is full, and closes it again after a hold.
    void CheckMaxUI();
    /// Shrinks the full label away.
    void CloseMaxUI();
    /// Lays out `count` new slots under the slot parent, layer by layer (an authoring step).
    void CreateCartPoints(int32_t count);
    /// Destroys every slot, last first.
    void ClearPoints();
    /// Sends a ridden cart back to its home place; it becomes usable again there.
    void GoBackProducer();
    /// Writes the level and the stock.
    void Save();
    /// Reads the level and rebuilds the saved stock.
    void Load();
    /// Places `amount` items from the templates on the first slots (a saved stock).
    void CreateProduct(int32_t amount);

    /// The number that tells this carrier's saved keys apart.
    int32_t saveIndex() const { return _saveIndex; }
    /// The level key: "Carrier" followed by the save index.
    std::string LevelKey() const;
    /// The stock key: the level key followed by "Product".
    std::string StockKey() const;

    /// The character riding or assigned to the cart, or null.
    Character* GetUser() const;
    /// Sets the user.
    void SetUser(Character* character);
    /// The carrier's trigger, or null.
    Collider* GetCollider() const;
    /// The cart's navigation obstacle, or null.
    NavMeshObstacle* GetObstacle() const;
    /// The visible model.
    Transform* GetModel() const { return _model.Get(); }
    /// The cart's home parent.
    Transform* GetProducer() const { return _producer.Get(); }
    /// Where a rider stands.
    Transform* GetRidePoint() const { return _ridePosition.Get(); }
    /// A character stepping on a delivery point unloads here instead of collecting.
    bool IsDeliveryPoint() const { return _isDelivery; }
    /// A money tray pays everything out to the hero.
    bool IsMoneyTray() const { return _isMoneyTray; }
    /// Whether the cart may be ridden now.
    bool CanUse() const { return _canUse; }
    /// Sets whether the cart may be ridden.
    void SetCanUse(bool state) { _canUse = state; }
    /// True when the items on it reach the capacity of its level.
    bool IsFull() const;
    /// The full label, or null.
    Transform* GetMaxText() const { return _maxText.Get(); }
    /// Where the cart returns to.
    const Vector3& startPosition() const { return _startPosition; }
    /// The items in placing order.
    const std::vector<Ref<Product>>& products() const { return _products; }
    /// Which slots are free, parallel to the slots.
    const std::vector<bool>& availability() const { return _isAvailable; }
    /// The slots in filling order.
    const std::vector<Ref<Transform>>& cartPoints() const { return _cartPoints; }

    /// Scene-file fields and operations.
    static void Declare(Declaration<ProductCarrier>& d);

private:
    /// The level ladder of the carrier.
    UpgradeLadder Ladder() const { return {_upgradeIndex, _upgrades, _upgradePrices}; }
    int32_t ItemsOn() const;

    int32_t _saveIndex = 0;
    bool _isMountedGun = false;
    bool _isMoneyTray = false;
    Ref<Collider> _collider;
    std::vector<int32_t> _upgrades;
    std::vector<int32_t> _upgradePrices;
    Ref<ParticleSystem> _upgradeParticle;
    std::vector<Ref<Product>> _products;
    std::vector<Ref<Template>> _productPrefabs;
    std::vector<Ref<Transform>> _cartPoints;
    std::vector<bool> _isAvailable;
    Ref<Transform> _ridePosition;
    Ref<Transform> _producer;
    Ref<Transform> _model;
    bool _isDelivery = false;
    bool _canUse = false;
    int32_t _upgradeIndex = 0;
    Vector3 _startPosition{0.0f};
    Vector3 _startRotation{0.0f};
    Ref<Character> _user;
    Ref<Transform> _maxText;
    PoseWatch<2> _labelFaced;  // the label and the camera when the label was last turned
    Ref<InteractionArea> _upgradeArea;
    Vector3 _startPoint{0.0f};
    Vector3 _midPoint{0.0f};
    Vector3 _endPoint{0.0f};
    Ref<Transform> _pointParent;
    float _distanceRow = 0.5f;
    float _distanceCol = 0.5f;
    float _distanceHeight = 0.3f;
    int32_t _row = 1;
    int32_t _col = 1;
    float _maxTimer = 0.0f;
    Tween _maxTween;
    Tween _resetTween;
    Tween _moveTween;
};

/// Scene-file names of the carrier types.
template <>
struct EnumNames<ProductCarrier::CarrierTypes> {
    static constexpr std::array names{"ironCart", "bulletMachineTray", "mountedGunTray"};
};

}  // namespace ik
