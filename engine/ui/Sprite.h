#pragma once
// What an image shows: part of a picture, or a drawn shape (a plain rectangle, a disc, a ring). Sprite files
// (sprites/<name>.sprite.json):
//   {"texture": "textures/hand.png", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100}
//   {"shape": "Ring", "thickness": 0.25, "size": [128, 128]}
// A picture's rect defaults to the whole picture; a shape's size is its native size in pixels.
#include <memory>

#include "engine/graphics/Texture2D.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/Rect.h"

namespace ik {

/// The kinds of sprite.
enum class SpriteShape { Texture, Rectangle, Circle, Ring };
template <>
struct EnumNames<SpriteShape> {
    static constexpr std::array names{"Texture", "Rectangle", "Circle", "Ring"};
};

/// A picture region or a drawn shape.
class Sprite : public Asset {
public:
    SpriteShape shape() const { return _shape; }
    /// The picture (null for shapes).
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    /// The region of the picture, in pixels from its bottom-left corner.
    const Rect& textureRect() const { return _rect; }
    /// The sprite's own fixed point, as fractions of its size.
    const Vector2& pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    /// A ring's width as a fraction of its outer radius.
    float thickness() const { return _thickness; }
    /// Natural size in pixels.
    Vector2 size() const { return _shape == SpriteShape::Texture ? _rect.size() : _size; }
    /// Texture coordinates of the region's lower-left and upper-right corners.
    Vector2 uvMin() const;
    Vector2 uvMax() const;

    /// A sprite over a region of a picture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                          float pixelsPerUnit = 100.0f);
    /// A drawn shape of a natural size.
    static std::shared_ptr<Sprite> CreateShape(SpriteShape shape, const Vector2& size, float thickness = 0.25f);

    /// Reads a sprite file.
    static std::unique_ptr<Sprite> LoadAsset(const Json& j, LoadContext& ctx);

private:
    SpriteShape _shape = SpriteShape::Rectangle;
    std::shared_ptr<Texture2D> _texture;
    Rect _rect{0, 0, 1, 1};
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    float _thickness = 0.25f;
    Vector2 _size{100.0f, 100.0f};
};

}  // namespace ik
