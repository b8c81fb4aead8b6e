#include "production/ProductCarrier.h"

#include <algorithm>

#include "characters/Character.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "foundation/SecuredPrefs.h"
#include "production/InteractionArea.h"
#include "production/Product.h"

namespace ik {
namespace {
// A returning cart travels home at this many seconds per unit of distance.
constexpr float kReturnSecondsPerUnit = 0.25f;
}  // namespace

void ProductCarrier::Awake() {
    _isAvailable.assign(_cartPoints.size(), true);
    Load();
}

void ProductCarrier::Start() {
    _startPosition = transform().position();
    _startRotation = transform().eulerAngles();
    _canUse = true;
}

// ---- stock --------------------------------------------------------------------------------------------------

int32_t ProductCarrier::ItemsOn() const { return static_cast<int32_t>(_products.size()); }

int32_t ProductCarrier::GetCurrentStock() const { return _isMountedGun ? ItemsOn() * kBulletsPerPack : ItemsOn(); }

int32_t ProductCarrier::GetMaxStock() const {
    const auto index = static_cast<std::size_t>(_upgradeIndex);
    return index < _upgrades.size() ? _upgrades[index] : 0;
}

int32_t ProductCarrier::AvailableStockCount() const {
    const int32_t items = _isMountedGun ? GetCurrentStock() / kBulletsPerPack : GetCurrentStock();
    return GetMaxStock() - items;
}

void ProductCarrier::GiveProduct(Product* product, bool animateOnPath, bool resetRotation,
                                 float pathMiddlePointHeight) {
    if (!product) return;
    if (_products.size() >= _cartPoints.size()) {
        Destroy(&product->gameObject());
        return;
    }
    _products.emplace_back(product);
    Save();
    if (resetRotation) _resetTween = Tween::RotateLocal(product->transform(), vec3::zero, 0.1f);
    PlaceProduct(product, animateOnPath, pathMiddlePointHeight);
}

void ProductCarrier::PlaceProduct(Product* product, bool animateOnPath, float pathMiddlePointHeight) {
    if (_isAvailable.size() != _cartPoints.size()) _isAvailable.resize(_cartPoints.size(), true);
    auto free = std::find(_isAvailable.begin(), _isAvailable.end(), true);
    if (free == _isAvailable.end()) return;
    const auto slot = static_cast<std::size_t>(free - _isAvailable.begin());
    Transform* point = _cartPoints[slot].Get();
    if (!point) return;
    product->transform().SetParent(point, true);
    *free = false;
    MoveProduct(product, point->position(), animateOnPath, pathMiddlePointHeight);
}

void ProductCarrier::MoveProduct(Product* product, const Vector3& target, bool animateOnPath,
                                 float pathMiddlePointHeight) {
    Transform& item = product->transform();
    if (!animateOnPath) {
        _moveTween = Tween::Move(item, target, 0.2f);
        return;
    }
    _startPoint = item.position();
    _endPoint = target;
    _midPoint = (_startPoint + _endPoint) * 0.5f + Vector3(0.0f, pathMiddlePointHeight, 0.0f);
    Ref<Transform> itemRef(&item);
    PathOptions options;
    options.type = PathType::CatmullRom;
    options.mode = PathMode::Full3D;
    options.resolution = 10;
    _moveTween = Tween::Path(item, {_startPoint, _midPoint, _endPoint}, 0.5f, options).OnComplete([itemRef] {
        if (Transform* t = itemRef.Get()) t->SetLocalPosition(vec3::zero);
    });
}

std::vector<Product*> ProductCarrier::TakeProducts(int32_t count) {
    std::vector<Product*> taken;
    const auto n = static_cast<int32_t>(_products.size());
    const int32_t lower = count < n ? n - count : 0;
    if (_isAvailable.size() != _cartPoints.size()) _isAvailable.resize(_cartPoints.size(), true);
    for (int32_t i = n - 1; i >= lower; --i) {
        const auto index = static_cast<std::size_t>(i);
        if (Product* product = _products[index].Get()) taken.push_back(product);
        _products.erase(_products.begin() + i);
        if (index < _isAvailable.size()) _isAvailable[index] = true;
        Save();
    }
    _resetTween.Kill();
    _moveTween.Kill();
    return taken;
}

// ---- levels -------------------------------------------------------------------------------------------------

bool ProductCarrier::CanUpgrade() const {
    return int64_t{_upgradeIndex} + 1 < static_cast<int64_t>(_upgradePrices.size());
}

int32_t ProductCarrier::GetUpgradePrice() const {
    const auto next = static_cast<std::size_t>(_upgradeIndex + 1);
    return next < _upgradePrices.size() ? _upgradePrices[next] : 0;
}

std::string ProductCarrier::GetCurrentLevel() const { return std::to_string(_upgradeIndex + 1); }

std::string ProductCarrier::GetNextLevel() const {
    if (static_cast<int64_t>(_upgrades.size()) < int64_t{_upgradeIndex} + 2) return "Max";
    return std::to_string(_upgradeIndex + 2);
}

void ProductCarrier::Upgrade() {
    _upgradeIndex += 1;
    if (ParticleSystem* particle = _upgradeParticle.Get()) particle->Play();
    Save();
}

void ProductCarrier::DestroyUpgradeArea() {
    if (InteractionArea* area = _upgradeArea.Get()) Destroy(&area->gameObject());
    _upgradeArea.Reset();
}

// ---- the cart's way home ------------------------------------------------------------------------------------

void ProductCarrier::GoBackProducer() {
    Transform& self = transform();
    const float duration = Distance(self.position(), _startPosition) * kReturnSecondsPerUnit;
    Ref<ProductCarrier> carrierRef(this);
    Tween::Move(self, _startPosition, duration)
        .OnUpdate([carrierRef] {
            ProductCarrier* c = carrierRef.Get();
            if (!c) return;
            Transform& t = c->transform();
            const Vector3 away = Normalized(t.position() - c->_startPosition);
            t.SetRotation(Slerp(t.rotation(), LookRotation(away), Time::deltaTime() * 10.0f));
        })
        .OnComplete([carrierRef] {
            ProductCarrier* c = carrierRef.Get();
            if (!c) return;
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

std::string ProductCarrier::StockKey() const { return LevelKey() + "Product"; }

void ProductCarrier::Save() {
    SecuredPrefs::SetInt(LevelKey(), _upgradeIndex);
    SecuredPrefs::SetInt(StockKey(), static_cast<int32_t>(_products.size()));
}

void ProductCarrier::Load() {
    if (SecuredPrefs::HasKey(LevelKey())) _upgradeIndex = SecuredPrefs::GetInt(LevelKey(), 0);
    if (SecuredPrefs::HasKey(StockKey())) CreateProduct(SecuredPrefs::GetInt(StockKey(), 0));
}

void ProductCarrier::CreateProduct(int32_t amount) {
    // A saved stock never exceeds the slots; one that does is cut to them.
    const int32_t slots = static_cast<int32_t>(_cartPoints.size());
    amount = std::min(amount, slots - static_cast<int32_t>(_products.size()));
    if (_productPrefabs.empty() || amount <= 0) return;
    if (_isAvailable.size() != _cartPoints.size()) _isAvailable.resize(_cartPoints.size(), true);
    for (int32_t i = 0; i < amount; ++i) {
        const int pick = Random::Range(0, static_cast<int>(_productPrefabs.size()));
        Template* prefab = _productPrefabs[static_cast<std::size_t>(pick)].Get();
        Transform* point = _cartPoints[static_cast<std::size_t>(i)].Get();
        if (!prefab || !point) continue;
        GameObject& item = Instantiate(*prefab, point->position(), QuaternionIdentity(), point);
        item.transform().SetLocalEulerAngles(vec3::zero);
        if (Product* product = item.GetComponent<Product>()) _products.emplace_back(product);
        _isAvailable[static_cast<std::size_t>(i)] = false;
    }
}

// ---- accessors ----------------------------------------------------------------------------------------------

Character* ProductCarrier::GetUser() const { return _user.Get(); }
void ProductCarrier::SetUser(Character* character) { _user = character; }
Collider* ProductCarrier::GetCollider() const { return _collider.Get(); }
NavMeshObstacle* ProductCarrier::GetObstacle() const { return GetComponent<NavMeshObstacle>(); }

void ProductCarrier::Declare(Declaration<ProductCarrier>& d) {
    d.Field("_saveIndex", &ProductCarrier::_saveIndex)
        .Field("_isMountedGun", &ProductCarrier::_isMountedGun)
        .Field("_isMoneyTray", &ProductCarrier::_isMoneyTray)
        .Field("_collider", &ProductCarrier::_collider)
        .Field("_upgrades", &ProductCarrier::_upgrades)
        .Field("_upgradePrices", &ProductCarrier::_upgradePrices)
        .Field("_upgradeParticle", &ProductCarrier::_upgradeParticle)
        .Field("_productPrefabs", &ProductCarrier::_productPrefabs)
        .Field("_cartPoints", &ProductCarrier::_cartPoints)
        .Field("_ridePosition", &ProductCarrier::_ridePosition)
        .Field("_producer", &ProductCarrier::_producer)
        .Field("_model", &ProductCarrier::_model)
        .Field("_isDelivery", &ProductCarrier::_isDelivery)
        .Field("_maxText", &ProductCarrier::_maxText)
        .Field("_upgradeArea", &ProductCarrier::_upgradeArea)
        .Field("carrierType", &ProductCarrier::carrierType)
        .Operation("Upgrade", &ProductCarrier::Upgrade)
        .Operation("GoBackProducer", &ProductCarrier::GoBackProducer)
        .Operation("Save", &ProductCarrier::Save)
        .Operation("DestroyUpgradeArea", &ProductCarrier::DestroyUpgradeArea);
}

}  // namespace ik
