#pragma once
// Lights for the lit shader: directional lights shine along their transform's +Z; point lights fade out
// over their range.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The kinds of light.
enum class LightType { Directional, Point };
template <>
struct EnumNames<LightType> {
    static constexpr std::array names{"Directional", "Point"};
};

/// A light source.
class Light : public Component {
public:
    LightType type() const { return _type; }
    void SetType(LightType t) { _type = t; }
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    /// Distance at which a point light has faded out.
    float range() const { return _range; }
    void SetRange(float r) { _range = r; }
    /// Whether a directional light casts shadows (the first such light does).
    bool shadows() const { return _shadows; }
    void SetShadows(bool on) { _shadows = on; }

    /// Every active and enabled light, in the order they were enabled.
    static const std::vector<Light*>& enabledLights();

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<Light>& d);

private:
    LightType _type = LightType::Directional;
    Color _color = Color::White();
    float _intensity = 1.0f;
    float _range = 10.0f;
    bool _shadows = false;
};

}  // namespace ik
