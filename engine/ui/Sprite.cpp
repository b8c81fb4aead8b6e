/*
 * Builds sprites from code or from a JSON object, and converts a pixel region into texture
 * coordinates. The loader fills a default sprite key by key, noting problems in the load context
 * as it goes, then settles what depends on several keys and gives the sprite out only if the
 * context holds no error.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

namespace ik {

Vector2 Sprite::uvMin() const {
    if (!_texture) return {0.0f, 0.0f};
    // Pixels divided by the picture's size: in a picture 256 wide, a region at x = 64 with width
    // 128 runs from 0.25 here to 0.75 in `uvMax`. Without a texture the pair spans 0 to 1.
    return {_rect.x / static_cast<float>(_texture->width()), _rect.y / static_cast<float>(_texture->height())};
}

Vector2 Sprite::uvMax() const {
    if (!_texture) return {1.0f, 1.0f};
    return {(_rect.x + _rect.width) / static_cast<float>(_texture->width()),
            (_rect.y + _rect.height) / static_cast<float>(_texture->height())};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->_shape = SpriteShape::Texture;
    s->_texture = std::move(texture);
    s->_rect = rect;
    s->_pivot = pivot;
    // Zero or a negative scale falls back to the default of 100.
    s->_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::CreateShape(SpriteShape shape, const Vector2& size, float thickness) {
    auto s = std::make_shared<Sprite>();
    // No picture is passed here, and a `Texture` shape would make `size()` read the region instead
    // of the size given, so it becomes a plain rectangle.
    s->_shape = shape == SpriteShape::Texture ? SpriteShape::Rectangle : shape;
    s->_size = size;
    s->_thickness = std::clamp(thickness, 0.0f, 1.0f);
    return s;
}

std::unique_ptr<Sprite> Sprite::LoadAsset(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Expected("a sprite object", j);
        return nullptr;
    }
    auto s = std::make_unique<Sprite>();
    bool hasRect = false;
    for (const auto& [key, value] : j.items()) {
        ctx.field = key;
        if (key == "texture") {
            if (!value.is_string()) {
                ctx.Expected("a picture path", value);
                // A bad value doesn't end the loop, so the remaining keys are still checked.
                continue;
            }
            s->_texture = Texture2D::LoadAsset(value.get<std::string>());
            if (!s->_texture) ctx.Fail("cannot read the picture '" + value.get<std::string>() + "'");
            // A texture implies its shape, so a picture's file needs no "shape" key.
            s->_shape = SpriteShape::Texture;
        } else if (key == "shape") {
            FieldCodec<SpriteShape>::Read(value, s->_shape, ctx);
        } else if (key == "rect") {
            Vector4 r(0.0f);
            FieldCodec<Vector4>::Read(value, r, ctx);
            s->_rect = {r.x, r.y, r.z, r.w};
            hasRect = true;
        } else if (key == "pivot") {
            FieldCodec<Vector2>::Read(value, s->_pivot, ctx);
        } else if (key == "pixelsPerUnit") {
            FieldCodec<float>::Read(value, s->_pixelsPerUnit, ctx);
        } else if (key == "thickness") {
            FieldCodec<float>::Read(value, s->_thickness, ctx);
            s->_thickness = std::clamp(s->_thickness, 0.0f, 1.0f);
        } else if (key == "size") {
            FieldCodec<Vector2>::Read(value, s->_size, ctx);
        } else {
            ctx.Fail("unknown sprite key '" + key + "'");
        }
    }
    ctx.field.clear();
    // Checked only while no error is noted, so a picture that failed to load isn't reported a
    // second time as missing.
    if (s->_shape == SpriteShape::Texture && !s->_texture && ctx.ok()) ctx.Fail("a picture sprite needs a \"texture\"");
    // This waits until the loop is over because "rect" and "texture" may come in either order.
    if (s->_texture && !hasRect) {
        s->_rect = {0, 0, static_cast<float>(s->_texture->width()), static_cast<float>(s->_texture->height())};
    }
    return ctx.ok() ? std::move(s) : nullptr;
}

}  // namespace ik
