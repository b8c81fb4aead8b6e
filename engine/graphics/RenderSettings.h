#pragma once
// Scene-wide drawing settings. A scene sets them with a RenderSettings component on any object; without one
// the defaults below apply.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Ambient light and the like, for the lit shader.
class RenderSettings : public Component {
  public:
    /// Light that reaches every surface from all sides.
    Color ambientLight{0.42f, 0.44f, 0.50f, 1.0f};

    /// The settings of the active scene: its first active RenderSettings component, or the defaults.
    static const RenderSettings& Current();

    static void Declare(Declaration<RenderSettings>& d);
};

}  // namespace ik
