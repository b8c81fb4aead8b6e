#pragma once
// Publishes a sphere to every shader: its centre (the object's position), radius and edge softness, as the
// global values "_GLOBALMaskPosition", "_GLOBALMaskRadius" and "_GLOBALMaskSoftness". Materials with the
// "SphericalMask" shader show their colours inside it and fade to grey outside.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The mask sphere.
class SphericalMaskController : public Component {
public:
    float radius = 0.5f;
    float softness = 0.5f;

    void Update() override;
    static void Declare(Declaration<SphericalMaskController>& d);
};

}  // namespace ik
