#pragma once
// Recycles a fixed set of objects (ItemPool) instead of creating and destroying them. At most
// concurrentActiveObjectCount are active: the next request activates the last parked item and, once the bound
// is reached, parks the oldest active one. Active items sit under one parent, parked ones under another, so
// the hierarchy shows the pool's state. Every frame with a key or button pressed asks for the next item.
#include <vector>

#include "engine/scene/Declaration.h"
#include "engine/scene/GameObject.h"
#include "foundation/ItemPool.h"
#include "foundation/Singleton.h"

namespace ik {

/// The object pool; a single instance.
class ManagerPool : public Singleton<ManagerPool> {
public:
    static constexpr const char* logTag = "ManagerPool";

    /// Active items, oldest first.
    std::vector<Ref<ItemPool>> activePool;
    /// Parked items; the last is handed out next.
    std::vector<Ref<ItemPool>> deActivePool;
    /// Every item, in hierarchy order.
    std::vector<Ref<ItemPool>> pool;
    int concurrentActiveObjectCounter = 1;
    Ref<ItemPool> latestActivatedItem;

    /// Hands out the next item (null when none is parked).
    ItemPool* GetNextPool();
    /// Places the next item 360 units before the last one on X, facing away from the origin.
    void OnPoolObjectTriggered();
    /// One active item (the first), every other parked, and the lists read again.
    void SetDefaults();
    /// The bound of active items (lowered at start to the number of items minus one).
    int concurrentActiveObjectCount() const { return _concurrentActiveObjectCount; }

    void Start() override;
    void Update() override;
    /// Designer fields: "activePoolTransform", "deActivePoolTransform", "poolTranform",
    /// "concurrentActiveObjectCount"; operations "GetNextPool", "SetDefaults".
    static void Declare(Declaration<ManagerPool>& d);

private:
    void Collect();
    void GetNextPoolOperation() { GetNextPool(); }

    Ref<GameObject> _activePoolTransform;
    Ref<GameObject> _deActivePoolTransform;
    Ref<GameObject> _poolTranform;
    int _concurrentActiveObjectCount = 2;
};

}  // namespace ik
