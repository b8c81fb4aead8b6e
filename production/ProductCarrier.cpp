/*
 * Keeps product items on a fixed set of slots, with a level that sets how many count as full.
 * _products lists the items, _cartPoints holds the slots and _isAvailable marks the free ones.
 * GiveProduct lists an item and saves, PlaceProduct claims the lowest free slot, and MoveProduct
 * animates the item there. Removal works from the end of the list, which keeps list index and slot
 * index in step. Awake has to mark the slots free before Load refills them, and Start records the
 * home pose that GoBackProducer returns to.
 */
#include "production/ProductCarrier.h"

#include <algorithm>

#include "characters/Character.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/SoundEffects.h"
#include "foundation/TemplatePool.h"
#include "gamecore/FullLabel.h"
#include "production/InteractionArea.h"
#include "production/Product.h"

namespace ik {
namespace {
// A returning cart travels home at this many seconds per unit of distance.
constexpr float kReturnSecondsPerUnit = 0.25f;
}  // namespace

// The slots are marked free first, because Load may restore items and mark their slots taken. The
// upgrade check comes last, as it needs the loaded level.
void ProductCarrier::Awake() {
    _isAvailable.assign(_cartPoints.size(), true);
    Load();
    // A carrier already at its last level has nothing left to sell.
    if (!CanUpgrade() && _upgradeArea) DestroyUpgradeArea();
}

void ProductCarrier::Update() {
    Transform* label = _maxText.Get();
    Camera* camera = Camera::main();
    if (!label || !camera) return;
    // Turned again only after the label or the camera moved: the same poses give the same turn.
    const Transform& view = camera->transform();
    if (_labelFaced.Unmoved({label, &view})) return;
    // The direction runs from the camera to the label, so the label's forward axis points away
    // from the viewer.
    label->SetRotation(LookRotation(Normalized(label->position() - view.position())));
    _labelFaced.See({label, &view});
}

// The pose at this moment becomes the cart's home, and riding is allowed from here on.
void ProductCarrier::Start() {
    _startPosition = transform().position();
    _startRotation = transform().eulerAngles();
    _canUse = true;
}

// ---- stock --------------------------------------------------------------------------------------------------

int32_t ProductCarrier::ItemsOn() const { return static_cast<int32_t>(_products.size()); }

// Three packs on a mounted-gun tray read as 12 bullets; on other carriers they read as 3 items.
int32_t ProductCarrier::GetCurrentStock() const { return _isMountedGun ? ItemsOn() * kBulletsPerPack : ItemsOn(); }

int32_t ProductCarrier::GetMaxStock() const {
    // A negative index turns into a huge unsigned value, so it fails the range test just like one
    // past the last level, and both give 0.
    const auto index = static_cast<std::size_t>(_upgradeIndex);
    return index < _upgrades.size() ? _upgrades[index] : 0;
}

// Capacity is in items, so bullets are turned back first: 12 bullets are 3 packs, which leaves 7
// free at a capacity of 10.
int32_t ProductCarrier::AvailableStockCount() const {
    const int32_t items = _isMountedGun ? GetCurrentStock() / kBulletsPerPack : GetCurrentStock();
    return GetMaxStock() - items;
}

bool ProductCarrier::IsFull() const {
    const int32_t items = _isMountedGun ? GetCurrentStock() / kBulletsPerPack : GetCurrentStock();
    // With no capacity at the current level, an empty carrier also counts as full, since 0 equals
    // 0.
    return items == GetMaxStock();
}

void ProductCarrier::GiveProduct(Product* product, bool animateOnPath, bool resetRotation,
                                 float pathMiddlePointHeight) {
    if (!product) return;
    // The limit here is the number of slots, not the level's capacity; a caller that must respect
    // the level asks AvailableStockCount or IsFull beforehand.
    if (_products.size() >= _cartPoints.size()) {
        TemplatePool::Give(product->gameObject());
        return;
    }
    // Listed before it is saved and placed: Save writes the list's size, and PlaceProduct expects
    // the item to be counted already.
    _products.emplace_back(product);
    Save();
    // The tween drives local rotation, so once PlaceProduct has parented the item, zero means
    // lined up with its slot.
    if (resetRotation) _resetTween = Tween::RotateLocal(product->transform(), vec3::zero, 0.1f);
    PlaceProduct(product, animateOnPath, pathMiddlePointHeight);
}

void ProductCarrier::PlaceProduct(Product* product, bool animateOnPath, float pathMiddlePointHeight) {
    // The item is already counted, so the label pops for the item that fills the carrier.
    CheckMaxUI();
    if (!product) return;
    // Brings the flags to the same length as the slots; entries added here start out free.
    if (_isAvailable.size() != _cartPoints.size()) _isAvailable.resize(_cartPoints.size(), true);
    auto free = std::find(_isAvailable.begin(), _isAvailable.end(), true);
    if (free == _isAvailable.end()) return;
    const auto slot = static_cast<std::size_t>(free - _isAvailable.begin());
    Transform* point = _cartPoints[slot].Get();
    if (!point) return;
    // Parented before the move starts, because the end of the arc sets the local position to zero,
    // which has to mean the slot itself. The slot is claimed at once too, so an item given during
    // the flight gets the next one.
    product->transform().SetParent(point, true);
    *free = false;
    MoveProduct(product, point->position(), animateOnPath, pathMiddlePointHeight);
}

void ProductCarrier::MoveProduct(Product* product, const Vector3& target, bool animateOnPath,
                                 float pathMiddlePointHeight) {
    Transform& item = product->transform();
    if (!animateOnPath) {
        // The handle keeps just the latest move, so a later Kill does not reach moves started
        // before it.
        _moveTween = Tween::Move(item, target, 0.2f);
        return;
    }
    _startPoint = item.position();
    _endPoint = target;
    // The arc's top is the halfway point raised by the given height: from (0, 0, 0) to (4, 2, 0)
    // with height 3 it is (2, 4, 0).
    _midPoint = (_startPoint + _endPoint) * 0.5f + Vector3(0.0f, pathMiddlePointHeight, 0.0f);
    Ref<Transform> itemRef(&item);
    PathOptions options;
    options.type = PathType::CatmullRom;
    options.mode = PathMode::Full3D;
    options.resolution = 10;
    // The path ends where the slot was at take-off. Zeroing the local position puts the item
    // exactly on the slot even if the carrier moved meanwhile, and the Ref covers an item
    // destroyed in flight.
    _moveTween = Tween::Path(item, {_startPoint, _midPoint, _endPoint}, 0.5f, options).OnComplete([itemRef] {
        if (Transform* t = itemRef.Get()) t->SetLocalPosition(vec3::zero);
    });
}

std::vector<Product*> ProductCarrier::TakeProducts(int32_t count) {
    std::vector<Product*> taken;
    const auto n = static_cast<int32_t>(_products.size());
    // Taking 3 of 5 gives a lower bound of 2, so indices 4, 3 and 2 go. Asking for more than there
    // are gives 0 and empties the list; a count of 0 gives 5 and takes nothing.
    const int32_t lower = count < n ? n - count : 0;
    if (_isAvailable.size() != _cartPoints.size()) _isAvailable.resize(_cartPoints.size(), true);
    for (int32_t i = n - 1; i >= lower; --i) {
        const auto index = static_cast<std::size_t>(i);
        if (Product* product = _products[index].Get()) taken.push_back(product);
        // Going from the back keeps the lower indices valid while erasing. An item that no longer
        // exists is dropped from the list without being returned.
        _products.erase(_products.begin() + i);
        if (index < _isAvailable.size()) _isAvailable[index] = true;
    }
    // One save for the whole take: the stock count is all that is stored.
    if (lower < n) Save();
    // Stops the latest tweens, which could otherwise keep pulling an item towards its old slot
    // after the caller has taken it.
    _resetTween.Kill();
    _moveTween.Kill();
    CheckMaxUI();
    return taken;
}

void ProductCarrier::UseProduct() {
    if (!_isMountedGun) return;
    // Shots 1 to 3 only raise the counter; the fourth resets it and uses up a pack. The counter is
    // not part of the save, so a partly used pack is restored as a whole one.
    usedProductCount += 1;
    if (usedProductCount % kBulletsPerPack != 0) return;
    usedProductCount = 0;
    if (_products.empty()) return;
    const std::size_t last = _products.size() - 1;
    Product* spent = _products[last].Get();
    // Removed from the list and its slot freed before the object goes to the pool, so the carrier
    // no longer refers to an item that may be reused.
    _products.pop_back();
    if (last < _isAvailable.size()) _isAvailable[last] = true;
    if (spent) TemplatePool::Give(spent->gameObject());
    Save();
}

int32_t ProductCarrier::DestroyProduct(int32_t count) {
    if (count <= 0) return 0;
    const auto n = static_cast<int32_t>(_products.size());
    // With 3 items and a count of 10 the bound is 0, all three go and the result is 3, not 10.
    const int32_t lower = count < n ? n - count : 0;
    for (int32_t i = n - 1; i >= lower; --i) {
        // Stopped before the item goes to the pool, so the latest move or turn does not act on a
        // pooled object.
        _resetTween.Kill();
        _moveTween.Kill();
        const auto index = static_cast<std::size_t>(i);
        Product* item = _products[index].Get();
        _products.erase(_products.begin() + i);
        if (index < _isAvailable.size()) _isAvailable[index] = true;
        if (item) TemplatePool::Give(item->gameObject());
    }
    if (lower < n) Save();
    return n - lower;
}

// ---- levels -------------------------------------------------------------------------------------------------

bool ProductCarrier::CanUpgrade() const { return Ladder().CanUpgrade(); }
// The ladder is built from the current fields on each call, so these answers follow a changed
// level at once.
int32_t ProductCarrier::GetUpgradePrice() const { return Ladder().NextPrice(); }
std::string ProductCarrier::GetCurrentLevel() const { return Ladder().CurrentLevel(); }
std::string ProductCarrier::GetNextLevel() const { return Ladder().NextLevel(); }

// Call this only while CanUpgrade holds: neither the end of the ladder nor the price is checked
// here, and an index past the last capacity makes GetMaxStock return 0.
void ProductCarrier::Upgrade() {
    _upgradeIndex += 1;
    if (ParticleSystem* particle = _upgradeParticle.Get()) particle->Play();
    SoundEffects::Play(SoundEffect::Upgrade);
    // Runs after the level has gone up, so fullness is judged against the new capacity.
    CheckMaxUI();
    Save();
}

// The panel kind is fixed by the method the scene calls; the carrierType field is not consulted.
// The signal is shared by all carriers, so this one passes itself along.
void ProductCarrier::UpgradeCartPop() { panelOpened.Emit(*this, CarrierTypes::ironCart); }

void ProductCarrier::UpgradeBulletPop() { panelOpened.Emit(*this, CarrierTypes::bulletMachineTray); }

void ProductCarrier::UpgradeMountedGunPop() { panelOpened.Emit(*this, CarrierTypes::mountedGunTray); }

void ProductCarrier::PopExit() { panelClosed.Emit(); }

// ---- the full label -----------------------------------------------------------------------------------------

void ProductCarrier::CheckMaxUI() {
    Transform* label = _maxText.Get();
    if (!label || !IsFull()) return;
    FullLabel::Pop(*label);
    // An earlier hold is left running: it closes the label when it ends.
    Ref<ProductCarrier> self(this);
    // The timer serves as a clock: its value is not used, but the tween's end marks the end of the
    // hold. The Ref guards against the carrier being destroyed before then.
    _maxTween = Tween::To(*this, &ProductCarrier::_maxTimer, 1.0f, FullLabel::kHoldSeconds).OnComplete([self] {
        ProductCarrier* c = self.Get();
        if (!c) return;
        c->_maxTimer = 0.0f;
        c->CloseMaxUI();
    });
}

void ProductCarrier::CloseMaxUI() { FullLabel::Close(_maxText.Get()); }

// ---- slot layout --------------------------------------------------------------------------------------------

void ProductCarrier::CreateCartPoints(int32_t count) {
    Transform* parent = _pointParent ? _pointParent.Get() : &transform();
    // The turn is cleared while the slots are laid out along straight axes, then set to 45 degrees
    // at the end so the whole grid turns with its parent.
    parent->SetLocalEulerAngles(vec3::zero);
    const Vector3 origin = parent->position();
    // Scene data may hold 0 here. Without the lower bound of 1 the inner loops would add no slot
    // and the layer loop would never end.
    const int32_t rows = std::max(_row, 1);
    const int32_t cols = std::max(_col, 1);
    int32_t made = 0;
    for (int32_t layer = 0; made < count; ++layer) {
        for (int32_t j = 0; j < rows && made < count; ++j) {
            for (int32_t k = 0; k < cols && made < count; ++k) {
                GameObject& point = scene()->CreateObject("Point", parent);
                // Columns step along x and rows step back along z; a new layer starts when the
                // grid is full. With 2 rows, 3 columns and a count of 7, the seventh slot opens
                // layer 1 above the first.
                point.transform().SetPosition(origin + Vector3(static_cast<float>(k) * _distanceRow,
                                                               static_cast<float>(layer) * _distanceHeight,
                                                               -static_cast<float>(j) * _distanceCol));
                point.transform().SetRotation(QuaternionIdentity());
                _cartPoints.emplace_back(&point.transform());
                _isAvailable.push_back(true);
                ++made;
            }
        }
    }
    parent->SetLocalEulerAngles(Vector3(0.0f, 45.0f, 0.0f));
}

void ProductCarrier::ClearPoints() {
    for (auto it = _cartPoints.rbegin(); it != _cartPoints.rend(); ++it) {
        if (Transform* point = it->Get()) Destroy(&point->gameObject());
    }
    // Both lists are emptied together so that slots and flags keep the same length.
    _cartPoints.clear();
    _isAvailable.clear();
}

void ProductCarrier::DestroyUpgradeArea() {
    if (InteractionArea* area = _upgradeArea.Get()) Destroy(&area->gameObject());
    _upgradeArea.Reset();
}

// ---- the cart's way home ------------------------------------------------------------------------------------

void ProductCarrier::GoBackProducer() {
    Transform& self = transform();
    // Time grows with distance for a steady pace: 8 units take 2 seconds.
    const float duration = Distance(self.position(), _startPosition) * kReturnSecondsPerUnit;
    Ref<ProductCarrier> carrierRef(this);
    Tween::Move(self, _startPosition, duration)
        .OnUpdate([carrierRef] {
            ProductCarrier* c = carrierRef.Get();
            if (!c) return;
            Transform& t = c->transform();
            // Normalized gives zero at home, and the look rotation of zero is the identity.
            const Vector3 away = Normalized(t.position() - c->_startPosition);
            // The direction points from home to the cart, so it backs towards home. A frame of
            // 0.02 seconds covers a fifth of the remaining turn, and the clamp stops a long frame
            // from overshooting.
            t.SetRotation(Slerp(t.rotation(), LookRotation(away), Clamp01(Time::deltaTime() * 10.0f)));
        })
        .OnComplete([carrierRef] {
            ProductCarrier* c = carrierRef.Get();
            if (!c) return;
            // The cart first turns to its recorded rotation and only then becomes usable, with
            // collider and obstacle switched back on, so it is not offered for riding halfway
            // through the return.
            Tween::Rotate(c->transform(), c->_startRotation, 0.2f).OnComplete([carrierRef] {
                ProductCarrier* home = carrierRef.Get();
                if (!home) return;
                home->_canUse = true;
                if (Collider* collider = home->GetCollider()) collider->SetEnabled(true);
                if (NavMeshObstacle* obstacle = home->GetObstacle()) obstacle->SetEnabled(true);
            });
        });
}

// ---- saving -------------------------------------------------------------------------------------------------

std::string ProductCarrier::LevelKey() const { return "Carrier" + std::to_string(_saveIndex); }

// Index 3 gives "Carrier3" and "Carrier3Product". Two carriers with the same index would overwrite
// each other's save.
std::string ProductCarrier::StockKey() const { return LevelKey() + "Product"; }

void ProductCarrier::Save() {
    SecuredPrefs::SetInt(LevelKey(), _upgradeIndex);
    // Stored in items even on a mounted-gun tray, since Load compares it with a capacity in items.
    // Which template an item came from is not stored.
    SecuredPrefs::SetInt(StockKey(), static_cast<int32_t>(_products.size()));
}

void ProductCarrier::Load() {
    // A damaged or edited save is brought into range: the level into the ladder, the stock (in items) up to
    // the level's capacity, so that a full carrier counts as full.
    if (SecuredPrefs::HasKey(LevelKey())) {
        // The level is read before the stock, because the stock's limit comes from GetMaxStock at
        // that level.
        _upgradeIndex = UpgradeLadder::LoadIndex(SecuredPrefs::GetLong(LevelKey(), 0), _upgrades);
    }
    if (SecuredPrefs::HasKey(StockKey())) {
        const int64_t saved = SecuredPrefs::GetLong(StockKey(), 0);
        // At a capacity of 12 a saved 50 becomes 12 and a saved -3 becomes 0. The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp does not allow.
        CreateProduct(static_cast<int32_t>(std::clamp<int64_t>(saved, 0, std::max(GetMaxStock(), 0))));
    }
}

void ProductCarrier::CreateProduct(int32_t amount) {
    // A saved stock never exceeds the slots; one that does is cut to them.
    const int32_t slots = static_cast<int32_t>(_cartPoints.size());
    // The loop below fills from slot 0, so it expects an empty carrier, as there is during Awake.
    amount = std::min(amount, slots - static_cast<int32_t>(_products.size()));
    if (_productPrefabs.empty() || amount <= 0) return;
    if (_isAvailable.size() != _cartPoints.size()) _isAvailable.resize(_cartPoints.size(), true);
    for (int32_t i = 0; i < amount; ++i) {
        // Relies on the upper bound being left out, so the pick is a valid index. Templates are
        // drawn afresh, so a restored stack may look different from the saved one.
        const int pick = Random::Range(0, static_cast<int>(_productPrefabs.size()));
        Template* prefab = _productPrefabs[static_cast<std::size_t>(pick)].Get();
        Transform* point = _cartPoints[static_cast<std::size_t>(i)].Get();
        // An unset template or slot is passed over, so fewer items than asked for may appear.
        if (!prefab || !point) continue;
        GameObject& item = TemplatePool::Take(*prefab, point->position(), QuaternionIdentity(), point);
        item.transform().SetLocalEulerAngles(vec3::zero);
        if (Product* product = item.GetComponent<Product>()) _products.emplace_back(product);
        _isAvailable[static_cast<std::size_t>(i)] = false;
    }
    // A carrier restored full shows its label once.
    CheckMaxUI();
}

// ---- accessors ----------------------------------------------------------------------------------------------

Character* ProductCarrier::GetUser() const { return _user.Get(); }
void ProductCarrier::SetUser(Character* character) { _user = character; }
Collider* ProductCarrier::GetCollider() const { return _collider.Get(); }
// Looked up on the carrier's own object at each call, unlike the collider, which is a field set in
// the scene.
NavMeshObstacle* ProductCarrier::GetObstacle() const { return GetComponent<NavMeshObstacle>(); }

// The quoted names are what scene files refer to, so renaming one means changing the scenes as
// well. Runtime state such as the item list and the free flags is left out, because Awake rebuilds
// it. The check compares list lengths: 3 capacities with 2 prices pass, while 2 capacities with 3
// prices produce the message.
void ProductCarrier::Declare(Declaration<ProductCarrier>& d) {
    d.Field("_saveIndex", &ProductCarrier::_saveIndex)
        .Min(0)
        .Field("_isMountedGun", &ProductCarrier::_isMountedGun)
        .Field("_isMoneyTray", &ProductCarrier::_isMoneyTray)
        .Field("_collider", &ProductCarrier::_collider)
        .Field("_upgrades", &ProductCarrier::_upgrades)
        .Min(0)
        .Field("_upgradePrices", &ProductCarrier::_upgradePrices)
        .Min(0)
        .Field("_upgradeParticle", &ProductCarrier::_upgradeParticle)
        .Field("_productPrefabs", &ProductCarrier::_productPrefabs)
        .Field("_cartPoints", &ProductCarrier::_cartPoints)
        .Field("_ridePosition", &ProductCarrier::_ridePosition)
        .Field("_producer", &ProductCarrier::_producer)
        .Field("_model", &ProductCarrier::_model)
        .Field("_isDelivery", &ProductCarrier::_isDelivery)
        .Field("_maxText", &ProductCarrier::_maxText)
        .Field("_upgradeArea", &ProductCarrier::_upgradeArea)
        .Field("_pointParent", &ProductCarrier::_pointParent)
        .Field("_distanceRow", &ProductCarrier::_distanceRow)
        .Field("_distanceCol", &ProductCarrier::_distanceCol)
        .Field("_distanceHeight", &ProductCarrier::_distanceHeight)
        .Field("_row", &ProductCarrier::_row)
        .Min(0)
        .Field("_col", &ProductCarrier::_col)
        .Min(0)
        .Field("carrierType", &ProductCarrier::carrierType)
        .Check("_upgrades",
               [](const ProductCarrier& c) {
                   // Every price buys a level: a price without its capacity would leave the carrier at 0.
                   return c._upgrades.size() < c._upgradePrices.size()
                              ? "expected a capacity for every price (" + std::to_string(c._upgrades.size()) +
                                    " capacities, " + std::to_string(c._upgradePrices.size()) + " prices)"
                              : std::string();
               })
        .Operation("Upgrade", &ProductCarrier::Upgrade)
        .Operation("UpgradeCartPop", &ProductCarrier::UpgradeCartPop)
        .Operation("UpgradeBulletPop", &ProductCarrier::UpgradeBulletPop)
        .Operation("UpgradeMountedGunPop", &ProductCarrier::UpgradeMountedGunPop)
        .Operation("PopExit", &ProductCarrier::PopExit)
        .Operation("CheckMaxUI", &ProductCarrier::CheckMaxUI)
        .Operation("CloseMaxUI", &ProductCarrier::CloseMaxUI)
        .Operation("ClearPoints", &ProductCarrier::ClearPoints)
        .Operation("GoBackProducer", &ProductCarrier::GoBackProducer)
        .Operation("Save", &ProductCarrier::Save)
        .Operation("DestroyUpgradeArea", &ProductCarrier::DestroyUpgradeArea);
}

}  // namespace ik
