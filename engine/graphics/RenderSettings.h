#pragma once
// Scene-wide drawing settings. A scene sets them with a RenderSettings component on any object; without one
// the defaults below apply.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Ambient light, fog and shadows, for the lit shader. Colours are as a designer picks them (sRGB); the
/// renderer lights in linear light and writes the result back gamma-encoded.
class RenderSettings : public Component {
public:
    /// Light from the sky: what an upward-facing surface receives from all around.
    Color ambientLight{0.42f, 0.44f, 0.50f, 1.0f};
    /// Light bounced off the ground: what a downward-facing surface receives; sides get a blend of the two.
    Color ambientGroundLight{0.42f, 0.44f, 0.50f, 1.0f};
    /// Distance fog: surfaces blend into `fogColor` between `fogStartDistance` and `fogEndDistance` from the
    /// camera (no fog unless the end lies beyond the start).
    Color fogColor{0.55f, 0.75f, 0.95f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 0.0f;
    /// Shadows of the first directional light that casts them reach this far from the camera.
    float shadowDistance = 80.0f;
    /// How dark a shadow is: 0 none, 1 no direct light at all.
    float shadowStrength = 0.75f;

    /// Whether fog is on.
    bool fog() const { return fogEndDistance > fogStartDistance; }

    /// The settings of the active scene: its first active RenderSettings component, or the defaults.
    static const RenderSettings& Current();

    static void Declare(Declaration<RenderSettings>& d);
};

}  // namespace ik
