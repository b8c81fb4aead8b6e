#pragma once
// One recycled object of a ManagerPool: activated at a random spot near the origin, parked back at its rest
// position with its body stopped.
#include "engine/core/Maths.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A pooled object.
class ItemPool : public Component {
public:
    /// The local rest position (zero).
    Vector3 defaultPos{0.0f};

    /// Activates the object at X and Z in -5..5 and Y in -2..2.
    void OnActivated();
    /// Deactivates it, stops its body and puts it back at defaultPos (local).
    void OnDeActivated();
    /// World position `edgePoint`, facing along it from the origin.
    void SetPosition(const Vector3& edgePoint);

    void Start() override;
    static void Declare(Declaration<ItemPool>& d) {}

private:
    Ref<Rigidbody> _rb;
};

}  // namespace ik
