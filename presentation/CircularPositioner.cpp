/*
 * Computes spots on circles in the x-z plane and moves transforms onto them. CircularPositioner
 * places its list at start and, when it has a target, again after its children change.
 * RepetitiveCircularPositioner recomputes its list of spots on each enable, and both can be
 * triggered as scene operations.
 */
#include "presentation/CircularPositioner.h"

#include <cmath>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

void CircularPositioner::Declare(Declaration<CircularPositioner>& d) {
    d.Field("transforms", &CircularPositioner::transforms)
        .Field("radius", &CircularPositioner::radius)
        .Field("lookAtTarget", &CircularPositioner::lookAtTarget)
        .Operation("Calculate", &CircularPositioner::Calculate);
}

void CircularPositioner::Calculate() {
    const std::size_t n = transforms.size();
    for (std::size_t i = 0; i < n; ++i) {
        Transform* t = transforms[i].Get();
        // An empty entry still counts in n, so it leaves a gap in the circle.
        if (!t) continue;
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
        // The circle is centred on x = 0, z = 0, not on this object. With 4 entries and radius 30,
        // entry 1 is at 90 degrees: x = 0, z = 30.
        t->SetPosition({std::cos(angle) * radius, t->position().y, std::sin(angle) * radius});
        if (lookAtTarget) t->LookAt(lookAtTarget->position(), vec3::up);
    }
}

void CircularPositioner::TakeChildren() {
    _seenChildren = transform().children();
    transforms.assign(_seenChildren.begin(), _seenChildren.end());
}

void CircularPositioner::Start() {
    // With a target the children replace the authored list; without one the list stays as it was
    // set.
    if (lookAtTarget) TakeChildren();
    _seenChildren = transform().children();
    Calculate();
}

void CircularPositioner::Update() {
    // The whole child list is compared, so a change of order counts as well as an added or removed
    // child. A new radius alone does not trigger a recalculation.
    if (!lookAtTarget || transform().children() == _seenChildren) return;
    TakeChildren();
    Calculate();
}

void RepetitiveCircularPositioner::Declare(Declaration<RepetitiveCircularPositioner>& d) {
    d.Field("objectIncreaseCount", &RepetitiveCircularPositioner::objectIncreaseCount)
        .Range(1, 100000)
        .Field("circleRadius", &RepetitiveCircularPositioner::circleRadius)
        .Field("randomPosition", &RepetitiveCircularPositioner::randomPosition)
        .Field("randomValue", &RepetitiveCircularPositioner::randomValue)
        .Min(0.0)
        .Field("setChildPosition", &RepetitiveCircularPositioner::setChildPosition)
        .Field("listCount", &RepetitiveCircularPositioner::listCount)
        .Range(0, 100000)
        .Operation("CalculatePos", &RepetitiveCircularPositioner::CalculatePos);
}

void RepetitiveCircularPositioner::CalculatePos() {
    newPositions.clear();
    int ring = 0, ringSize = 1, indexInRing = 0;
    for (int index = 0; index < listCount; ++index) {
        // A full ring moves on to the next before the spot is placed. With the default step of 6
        // and listCount 8, index 0 is the centre, 1 to 6 fill ring 1, and 7 opens ring 2 at x = 2
        // x circleRadius.
        if (indexInRing == ringSize) {
            ++ring;
            ringSize = objectIncreaseCount * ring;
            indexInRing = 0;
        }
        const float r = circleRadius * static_cast<float>(ring);
        const float angle =
            static_cast<float>(indexInRing) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(ringSize);
        float x = r * std::cos(angle), z = r * std::sin(angle);
        if (randomPosition) {
            x += Random::Range(-randomValue, randomValue);
            z += Random::Range(-randomValue, randomValue);
        }
        newPositions.emplace_back(x, 0.0f, z);
        // Spots beyond the last child are only listed, and children beyond listCount stay where
        // they are.
        if (setChildPosition && index < transform().childCount()) {
            transform().GetChild(index)->SetPosition(newPositions.back());
        }
        ++indexInRing;
    }
}

}  // namespace ik
