#pragma once
// Arrangers on circles: CircularPositioner spreads its transforms evenly on one circle, each facing a target;
// RepetitiveCircularPositioner fills concentric rings around its centre (one spot in the middle, then 6, 12,
// 18, ... spots by default), optionally jittered, and may move its children onto them.
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Objects on a circle facing a target.
class CircularPositioner : public Component {
public:
    std::vector<Ref<Transform>> transforms;
    float radius = 30.0f;
    Ref<Transform> lookAtTarget;

    /// Places every transform: entry i of n at angle i x 360 / n, keeping its height, turned to the target.
    void Calculate();

    void Start() override;
    /// Takes the children in order whenever they change (and a target is set).
    void Update() override;
    static void Declare(Declaration<CircularPositioner>& d);

private:
    std::vector<Transform*> _seenChildren;
    void TakeChildren();
};

/// Spots on concentric rings.
class RepetitiveCircularPositioner : public Component {
public:
    int objectIncreaseCount = 6;
    float circleRadius = 0.0f;
    bool randomPosition = false;
    float randomValue = 0.0f;
    bool setChildPosition = false;
    int listCount = 0;
    std::vector<Vector3> newPositions;

    /// Fills newPositions with listCount spots (and moves the children when asked).
    void CalculatePos();

    void OnEnable() override { CalculatePos(); }
    static void Declare(Declaration<RepetitiveCircularPositioner>& d);
};

}  // namespace ik
