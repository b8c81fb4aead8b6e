#pragma once
// How a surface is drawn: a shader by name and named values for it. Material files
// (materials/<name>.material.json):
//   {"shader": "Lit", "color": [r, g, b, a], "floats": {"_Glossiness": 0.3},
//    "vectors": {"_Offset": [x, y, z, w]}, "colors": {"_EmissionColor": [r, g, b]}, "texture":
//    "textures/x.png"}
// The renderer knows "Lit" (the default: diffuse and a soft highlight from the scene's lights), "Unlit" (the
// colour as is) and "Transparent" (unlit, blended by alpha); a colour with alpha below 1 is blended with any
// of them. Other shader names draw as "Lit".
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/graphics/Texture2D.h"
#include "engine/scene/Asset.h"

namespace ik {

/// A shader name with named float, vector and colour values.
class Material : public Asset {
public:
    /// The name of the main colour property.
    static constexpr std::string_view kColor = "_Color";

    /// A white "Lit" material.
    Material() = default;
    /// A material of the given shader.
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    /// The shader to draw with.
    std::string shader = "Lit";

    /// The main colour (the "_Color" property; white when unset).
    Color color() const { return GetColor(kColor); }
    /// Sets the main colour.
    void SetColor(const Color& c) { SetColor(kColor, c); }

    /// A float property, or 0 when unset.
    float GetFloat(std::string_view name) const;
    /// Sets a float property.
    void SetFloat(std::string_view name, float value);
    /// A vector property, or zero when unset.
    Vector4 GetVector(std::string_view name) const;
    /// Sets a vector property.
    void SetVector(std::string_view name, const Vector4& value);
    /// A colour property, or white when unset.
    Color GetColor(std::string_view name) const;
    /// Sets a colour property.
    void SetColor(std::string_view name, const Color& value);
    /// True when a property of any kind has this name.
    bool HasProperty(std::string_view name) const;

    /// The picture on the surface, or null.
    const std::shared_ptr<Texture2D>& mainTexture() const { return _mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { _mainTexture = std::move(texture); }

    /// Every property by name (for the renderer and the dump).
    const std::map<std::string, float, std::less<>>& floats() const { return _floats; }
    const std::map<std::string, Vector4, std::less<>>& vectors() const { return _vectors; }
    const std::map<std::string, Color, std::less<>>& colors() const { return _colors; }

    /// A new material with the same shader and values (not registered with the asset cache).
    std::unique_ptr<Material> Clone() const;
    /// Takes over shader and values of another material.
    void CopyPropertiesFrom(const Material& other);

    /// Reads a material file.
    static std::unique_ptr<Material> LoadAsset(const Json& j, LoadContext& ctx);

private:
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Vector4, std::less<>> _vectors;
    std::map<std::string, Color, std::less<>> _colors;
    std::shared_ptr<Texture2D> _mainTexture;
};

}  // namespace ik
