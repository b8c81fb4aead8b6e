/*
 * Stores a material's shader name, named values and main texture, and builds a material from JSON.
 * Floats, vectors and colours sit in three separate maps, so one name can exist in more than one
 * of them. Reading an unset name yields a default and adds no entry. LoadAsset fills a new
 * material through the same setters that code uses, and hands it over only if the context holds no
 * error at the end.
 */
#include "engine/graphics/Material.h"

namespace ik {

// The map's std::less<> comparator lets find take the string_view directly; a std::string key is
// built only when a value is stored.
float Material::GetFloat(std::string_view name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) { _floats.insert_or_assign(std::string(name), value); }

Vector4 Material::GetVector(std::string_view name) const {
    auto it = _vectors.find(name);
    return it == _vectors.end() ? Vector4(0.0f) : it->second;
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    _vectors.insert_or_assign(std::string(name), value);
}

Color Material::GetColor(std::string_view name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) {
    _colors.insert_or_assign(std::string(name), value);
}

// Tells a stored 0 or white from an unset name, which the getters cannot do. The main texture is
// not looked at.
bool Material::HasProperty(std::string_view name) const {
    return _floats.contains(name) || _vectors.contains(name) || _colors.contains(name);
}

// Adds the path, which CopyPropertiesFrom leaves alone.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->CopyPropertiesFrom(*this);
    copy->path = path;
    return copy;
}

// Replaces the maps whole, so a property that `other` lacks is gone afterwards. The texture is
// shared, not duplicated.
void Material::CopyPropertiesFrom(const Material& other) {
    shader = other.shader;
    _floats = other._floats;
    _vectors = other._vectors;
    _colors = other._colors;
    _mainTexture = other._mainTexture;
}

// A bad entry does not stop the loop: the remaining keys are still read, and ctx.ok() decides once
// at the end.
std::unique_ptr<Material> Material::LoadAsset(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Expected("a material object", j);
        return nullptr;
    }
    auto m = std::make_unique<Material>();
    for (const auto& [key, value] : j.items()) {
        ctx.field = key;
        if (key == "shader") {
            FieldCodec<std::string>::Read(value, m->shader, ctx);
        } else if (key == "color") {
            Color c;
            FieldCodec<Color>::Read(value, c, ctx);
            // Lands in the colour map under kColor, so a "_Color" entry inside "colors" writes the
            // same property and whichever is read later wins.
            m->SetColor(c);
        } else if (key == "texture") {
            if (!value.is_string()) {
                ctx.Expected("a picture path", value);
                continue;
            }
            m->_mainTexture = Texture2D::LoadAsset(value.get<std::string>());
            if (!m->_mainTexture) ctx.Fail("cannot read the picture '" + value.get<std::string>() + "'");
        } else if (key == "floats" || key == "vectors" || key == "colors") {
            if (!value.is_object()) {
                ctx.Expected("an object of named values", value);
                continue;
            }
            for (const auto& [name, v] : value.items()) {
                // Narrows the field to the nested entry, for example "floats._Glossiness", before
                // its value is read.
                ctx.field = key + "." + name;
                if (key == "floats") {
                    float f = 0.0f;
                    FieldCodec<float>::Read(v, f, ctx);
                    m->SetFloat(name, f);
                } else if (key == "vectors") {
                    Vector4 vec(0.0f);
                    FieldCodec<Vector4>::Read(v, vec, ctx);
                    m->SetVector(name, vec);
                } else {
                    Color c;
                    FieldCodec<Color>::Read(v, c, ctx);
                    m->SetColor(name, c);
                }
            }
        } else {
            ctx.Fail("unknown material key '" + key + "'");
        }
    }
    ctx.field.clear();
    return ctx.ok() ? std::move(m) : nullptr;
}

}  // namespace ik
