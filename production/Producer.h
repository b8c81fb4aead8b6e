#pragma once
// A site that turns time into products for its carrier: an ore site fills its cart while a character digs,
// the bullet machine turns iron into bullet packs on its tray.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"

namespace ik {

class Character;
class Product;
class ProductCarrier;

/// Timed production runs into a carrier.
class Producer : public Component {
public:
    /// The kinds of product.
    enum class ProductTypes : int32_t { Iron = 0, Bullet = 1, Money = 2 };

    void OnDestroy() override;

    /// The carrier that receives the products.
    ProductCarrier* GetProductCarrier() const;
    /// Starts a run of `count` products, one every `_timeForPerProduct` seconds.
    void StartProduce(ProductTypes productType, int32_t count, bool animateOnPath, Character* character);
    /// Takes iron items as ingredients and makes as many bullet packs.
    void GiveIngredients(const std::vector<Product*>& products, bool animateOnPath);
    /// A new item from a random template at the produce point, as a child of the producer.
    Product* ProduceProduct();
    /// Flies a consumed ingredient into `target` and destroys it.
    void MoveProduct(Product* product, const Vector3& target, bool animateOnPath, float pathMiddlePointHeight);
    /// Shrinks an item away and destroys it.
    void DestroyProduct(Product* product);
    /// Ends the work of every current worker.
    void ProduceFinish(ProductTypes productType, Character* character);
    /// Stops every run of this producer without finishing them.
    void EndProduce();

    /// Number of runs in progress.
    int runCount() const { return static_cast<int>(_workerTweens.size()); }

    /// Scene-file fields.
    static void Declare(Declaration<Producer>& d);

private:
    bool CarrierFull() const;

    float _timeForPerProduct = 1.0f;
    Ref<ProductCarrier> _productCarrier;
    std::vector<Ref<Template>> _productPrefabs;
    Ref<Transform> _model;
    Ref<Transform> _producePoint;
    Ref<Transform> _bulletMachineenterPoint;
    Tween _produceTween;
    float _produceTimer = 0.0f;
    std::vector<Ref<Character>> _workers;
    std::vector<Tween> _workerTweens;
    Vector3 _startPoint{0.0f};
    Vector3 _midPoint{0.0f};
    Vector3 _endPoint{0.0f};
};

/// Scene-file names of the product types.
template <>
struct EnumNames<Producer::ProductTypes> {
    static constexpr std::array names{"Iron", "Bullet", "Money"};
};

}  // namespace ik
