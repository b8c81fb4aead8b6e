/*
 * Makes products on a tween clock and sends used ingredients back to the pool. StartProduce sets
 * up one looping run; each loop end calls ProduceProduct and hands the result to the carrier, and
 * ProduceFinish is called when the carrier is full or the run completes. Runs register themselves
 * and their worker in _workerTweens and _workers when they start, which is how EndProduce finds
 * what to kill and ProduceFinish whom to tell. GiveIngredients starts such a run and, apart from
 * it, sends the ingredients through MoveProduct and DestroyProduct.
 */
#include "production/Producer.h"

#include <algorithm>

#include "characters/Character.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "foundation/SoundEffects.h"
#include "foundation/TemplatePool.h"
#include "gamecore/Economy.h"
#include "production/Product.h"
#include "production/ProductCarrier.h"

namespace ik {

ProductCarrier* Producer::GetProductCarrier() const { return _productCarrier.Get(); }

bool Producer::CarrierFull() const {
    // Full: the items on it (bullet packs, not bullets, on a gun tray) reach its capacity.
    ProductCarrier* carrier = _productCarrier.Get();
    return carrier && carrier->IsFull();
}

void Producer::StartProduce(ProductTypes productType, int32_t count, bool animateOnPath, Character* character) {
    if (count <= 0) return;
    Ref<Producer> self(this);
    Ref<Character> worker(character);
    // The loop ends, not the timer's value, drive production here: a count of 3 at 2 seconds each
    // gives products at 2, 4 and 6 seconds.
    _produceTween =
        Tween::To(*this, &Producer::_produceTimer, 1.0f, _timeForPerProduct).SetLoops(count, LoopType::Restart);
    Tween run = _produceTween;
    run.OnStart([self, worker, run, productType] {
           Producer* p = self.Get();
           if (!p) return;
           // Overlapping runs by one worker list it once, so that it is told once of the end.
           const bool known = std::any_of(p->_workers.begin(), p->_workers.end(),
                                          [&](const Ref<Character>& w) { return w.id() == worker.id(); });
           if (!known) p->_workers.push_back(worker);
           const bool listed =
               std::any_of(p->_workerTweens.begin(), p->_workerTweens.end(), [&](const Tween& h) { return h == run; });
           if (!listed) p->_workerTweens.push_back(run);
           // With a carrier already full, digging workers are told at once, before the first loop
           // ends.
           if (p->CarrierFull()) p->ProduceFinish(productType, worker.Get());
       })
        .OnStepComplete([self, worker, productType, animateOnPath] {
            Producer* p = self.Get();
            if (!p) return;
            if (Transform* model = p->_model.Get()) Tween::ShakeScale(*model, 0.25f, 0.3f, 10, 90.0f, true);
            if (productType == ProductTypes::Iron) SoundEffects::Play(SoundEffect::DigHit);
            if (productType == ProductTypes::Bullet) SoundEffects::Play(SoundEffect::MachinePress);
            Product* made = p->ProduceProduct();
            if (ProductCarrier* carrier = p->_productCarrier.Get(); carrier && made) {
                carrier->GiveProduct(made, animateOnPath, true, 1.0f);
            }
            // Iron is counted for each loop, whether or not a product was made or carried.
            if (productType == ProductTypes::Iron) {
                if (Economy* economy = Economy::Current()) economy->IncreaseIron(1);
            }
            if (p->CarrierFull()) p->ProduceFinish(productType, worker.Get());
        })
        .OnComplete([self, worker, productType] {
            // When the last item also fills the carrier, the finish can run twice; the second
            // finds the worker list empty.
            if (Producer* p = self.Get()) p->ProduceFinish(productType, worker.Get());
        });
}

Product* Producer::ProduceProduct() {
    if (_productPrefabs.empty()) return nullptr;
    const Vector3 at = _producePoint ? _producePoint->position() : transform().position();
    const int pick = Random::Range(0, static_cast<int>(_productPrefabs.size()));
    Template* prefab = _productPrefabs[static_cast<std::size_t>(pick)].Get();
    // An empty slot costs that loop its product; the run goes on.
    if (!prefab) return nullptr;
    GameObject& item = TemplatePool::Take(*prefab, at, QuaternionIdentity(), &transform());
    return item.GetComponent<Product>();
}

void Producer::ProduceFinish(ProductTypes productType, Character* character) {
    // Ending a dig ends its production too, which changes the list: walk a copy.
    std::vector<Ref<Character>> workers = _workers;
    // Only digs are ended here. For other products just the worker list is cleared, and the run
    // keeps going to its last loop.
    if (productType == ProductTypes::Iron) {
        for (const Ref<Character>& ref : workers) {
            if (Character* worker = ref.Get()) worker->OnDigEnd(&gameObject());
        }
    }
    _workers.clear();
}

void Producer::EndProduce() {
    // The list is emptied before the kills, so whatever a kill sets off cannot disturb the walk.
    std::vector<Tween> runs = std::move(_workerTweens);
    _workerTweens.clear();
    for (Tween& run : runs) run.Kill();
}

void Producer::GiveIngredients(const std::vector<Product*>& products, bool animateOnPath) {
    // One bullet is due for each entry, null ones included, and the run does not wait for the
    // ingredients to arrive.
    StartProduce(ProductTypes::Bullet, static_cast<int32_t>(products.size()), animateOnPath, nullptr);
    Ref<Producer> self(this);
    for (Product* ingredient : products) {
        if (!ingredient) continue;
        Transform& item = ingredient->transform();
        item.SetParent(nullptr, true);
        Ref<Product> itemRef(ingredient);
        // From here an ingredient takes 0.25 s to scatter, 0.5 s on the arc, 0.15 s to sink and 1
        // s in DestroyProduct, so it is back in the pool after about 1.9 s.
        Tween::Move(item, item.position() + Random::InsideUnitSphere(), 0.25f).OnComplete([self, itemRef] {
            Producer* p = self.Get();
            Product* ing = itemRef.Get();
            if (!p || !ing) return;
            Transform* mouth = p->_bulletMachineenterPoint.Get();
            p->MoveProduct(ing, mouth ? mouth->position() : p->transform().position(), true, 2.0f);
        });
    }
}

void Producer::MoveProduct(Product* product, const Vector3& target, bool animateOnPath, float pathMiddlePointHeight) {
    if (!product) return;
    Transform& item = product->transform();
    Ref<Product> itemRef(product);
    Ref<Producer> self(this);
    if (!animateOnPath) {
        Tween::Move(item, target, 0.5f).OnComplete([itemRef] {
            if (Product* p = itemRef.Get()) TemplatePool::Give(p->gameObject());
        });
        return;
    }
    _startPoint = item.position();
    _endPoint = target;
    // From (0, 1, 0) to (4, 1, 0) with a height of 2, the middle point is (2, 3, 0).
    _midPoint = (_startPoint + _endPoint) * 0.5f + Vector3(0.0f, pathMiddlePointHeight, 0.0f);
    PathOptions options;
    options.type = PathType::CatmullRom;
    options.mode = PathMode::Full3D;
    options.resolution = 10;
    // The target is captured by value, since the next call overwrites the three point fields.
    Tween::Path(item, {_startPoint, _midPoint, _endPoint}, 0.5f, options).OnComplete([self, itemRef, target] {
        Product* p = itemRef.Get();
        if (!p) return;
        Tween::Scale(p->transform(), vec3::zero, 0.15f);
        Tween::Move(p->transform(), target - Vector3(0.0f, 0.75f, 0.0f), 0.15f).OnComplete([self, itemRef] {
            Producer* producer = self.Get();
            Product* ing = itemRef.Get();
            if (producer && ing) {
                // The item has already shrunk to nothing, so the one-second shrink in
                // DestroyProduct only delays its return to the pool.
                producer->DestroyProduct(ing);
            } else if (ing) {
                TemplatePool::Give(ing->gameObject());
            }
        });
    });
}

void Producer::DestroyProduct(Product* product) {
    if (!product) return;
    Ref<Product> itemRef(product);
    Tween::Scale(product->transform(), vec3::zero, 1.0f).OnComplete([itemRef] {
        if (Product* p = itemRef.Get()) TemplatePool::Give(p->gameObject());
    });
}

void Producer::OnDestroy() { EndProduce(); }

void Producer::Declare(Declaration<Producer>& d) {
    d.Field("_timeForPerProduct", &Producer::_timeForPerProduct)
        .Field("_productCarrier", &Producer::_productCarrier)
        .Field("_productPrefabs", &Producer::_productPrefabs)
        .Field("_model", &Producer::_model)
        .Field("_producePoint", &Producer::_producePoint)
        .Field("_bulletMachineenterPoint", &Producer::_bulletMachineenterPoint)
        .Operation("EndProduce", &Producer::EndProduce);
}

}  // namespace ik
