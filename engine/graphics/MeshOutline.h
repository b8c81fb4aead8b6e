#pragma once
// Highlights an object: the renderers of the object and of its children get a coloured rim of `width`
// pixels around their silhouette, and, depending on the mode, a flat fill where they are hidden behind
// other geometry.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Which parts of the highlight are drawn.
enum class OutlineMode {
    OutlineAll,            ///< the rim, in front of everything
    OutlineVisible,        ///< the rim where it is not hidden by other geometry
    OutlineHidden,         ///< the rim only where it is hidden
    OutlineAndSilhouette,  ///< the rim in front of everything and a flat fill where the object is hidden
    SilhouetteOnly,        ///< only the flat fill where the object is hidden
};
template <>
struct EnumNames<OutlineMode> {
    static constexpr std::array names{"OutlineAll", "OutlineVisible", "OutlineHidden", "OutlineAndSilhouette",
                                      "SilhouetteOnly"};
};

/// An outline around the object's meshes.
class MeshOutline : public Component {
public:
    /// The widest rim, in pixels.
    static constexpr float kMaxWidth = 10.0f;

    OutlineMode mode() const { return _mode; }
    void SetMode(OutlineMode m) { _mode = m; }
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    /// Rim width in pixels, 0..kMaxWidth.
    float width() const { return _width; }
    /// Sets the width, clamped to 0..kMaxWidth.
    void SetWidth(float w);

    /// Whether the mode draws a rim.
    bool drawsRim() const { return _mode != OutlineMode::SilhouetteOnly; }
    /// Whether the mode draws the hidden-part fill.
    bool drawsSilhouette() const {
        return _mode == OutlineMode::OutlineAndSilhouette || _mode == OutlineMode::SilhouetteOnly;
    }

    /// Every active and enabled outline, in the order they were enabled.
    static const std::vector<MeshOutline*>& enabledOutlines();

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<MeshOutline>& d);

private:
    OutlineMode _mode = OutlineMode::OutlineAll;
    Color _color = Color::White();
    float _width = 2.0f;
};

}  // namespace ik
