/*
 * Builds an image's triangles: the sprite's outline becomes convex pieces over the rectangle, and
 * a partial fill cuts them before they reach the mesh. PopulateMesh settles the rectangle first,
 * because both the pieces and the texture coordinates are measured on it. It then describes the
 * fill as regions, each an intersection of half-planes, and clips every piece to each region.
 * Cutting a convex piece by a half-plane leaves it convex, which is what lets the result go to
 * AddConvexPolygon.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace ik {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
using Vertex = UiMesh::Vertex;
using Polygon = std::vector<Vertex>;
// A half-plane: the points where the function is 0 or more are kept.
using Side = std::function<float(const Vector2&)>;

// Sutherland-Hodgman against one half-plane; texture coordinates are cut along with the positions.
Polygon Clip(const Polygon& in, const Side& side) {
    Polygon out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % in.size()];
        const float da = side(a.position), db = side(b.position);
        // A vertex exactly on the line counts as inside.
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // The two signs differ here, so the divisor is not zero. With da = 3 and db = -1 the
            // crossing lies at t = 0.75 of the edge.
            const float t = da / (da - db);
            out.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t});
        }
    }
    return out;
}

// Positive when b lies counter-clockwise of a by less than half a turn; the radial fill tests
// depend on that sign.
float Cross2(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
Vector2 Direction(float radians) { return {std::cos(radians), std::sin(radians)}; }

// The sprite's shape over the rectangle, as convex pieces.
std::vector<Polygon> ShapePieces(const Sprite* sprite, const Rect& r, const std::function<Vector2(Vector2)>& uvAt) {
    auto v = [&](Vector2 p) { return Vertex{p, uvAt(p)}; };
    const SpriteShape shape = sprite ? sprite->shape() : SpriteShape::Rectangle;
    if (shape == SpriteShape::Texture || shape == SpriteShape::Rectangle) {
        // Corners run clockwise from the lower left, the same winding as the round pieces below.
        return {{v(r.min()), v({r.x, r.y + r.height}), v(r.max()), v({r.x + r.width, r.y})}};
    }
    const int segments = 64;
    // The radius is kept per axis, so a rectangle that is not square gives an ellipse.
    const Vector2 c = r.center(), radius = r.size() * 0.5f;
    // A ring of thickness 0.25 has its hole out to 0.75 of the radius; a thickness of 1 or more
    // closes the hole and gives plain wedges. Only a sprite can have the ring shape, so the
    // pointer is not null when it is read.
    const float inner = shape == SpriteShape::Ring ? 1.0f - sprite->thickness() : 0.0f;
    std::vector<Polygon> pieces;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / segments;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / segments;
        const Vector2 o0 = c + radius * Direction(a0), o1 = c + radius * Direction(a1);
        if (inner <= 0.0f) {
            pieces.push_back({v(c), v(o1), v(o0)});
        } else {
            const Vector2 i0 = c + radius * inner * Direction(a0), i1 = c + radius * inner * Direction(a1);
            pieces.push_back({v(i0), v(i1), v(o1), v(o0)});
        }
    }
    return pieces;
}

}  // namespace

Sprite* Image::sprite() const { return _ownedSprite ? _ownedSprite.get() : _sprite.Get(); }

void Image::SetSprite(Sprite* s) {
    // sprite() prefers the owned sprite, so keeping it would hide the new one.
    _ownedSprite.reset();
    _sprite = s;
    UiLayout::MarkDirty();
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    // Must come before the move, which leaves s empty.
    _sprite = s.get();
    _ownedSprite = std::move(s);
    UiLayout::MarkDirty();
}

Vector2 Image::nativeSize() const {
    const Sprite* s = sprite();
    return s ? s->size() : Vector2(0.0f);
}

void Image::SetNativeSize() {
    // Without a sprite the rectangle keeps its size instead of collapsing to zero.
    if (!sprite()) return;
    RectTransform& r = rectTransform();
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, nativeSize().x);
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, nativeSize().y);
}

void Image::PopulateMesh(UiMesh& mesh) const {
    Rect r = rectTransform().rect();
    const Sprite* s = sprite();
    if (_preserveAspect && s && s->size().x > 0.0f && s->size().y > 0.0f) {
        // Shrink one side so the sprite keeps its proportions, centred on the pivot's side of the rectangle.
        const float spriteRatio = s->size().x / s->size().y;
        const float rectRatio = r.width / std::max(r.height, 1e-6f);
        const Vector2 pivot = rectTransform().pivot();
        // A 200 x 100 sprite in a 100 x 100 rectangle has ratio 2 against 1, so the height drops
        // to 50 and, with a pivot of 0.5, the lower edge rises by 25.
        if (spriteRatio > rectRatio) {
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    const Vector2 uvLo = s ? s->uvMin() : Vector2(0.0f), uvHi = s ? s->uvMax() : Vector2(1.0f);
    auto uvAt = [&](Vector2 p) {
        // A side of zero length maps to the low edge of the sprite's range instead of dividing by
        // zero.
        Vector2 f{r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
        return uvLo + (uvHi - uvLo) * f;
    };
    std::vector<Polygon> pieces = ShapePieces(s, r, uvAt);

    const float fill = Clamp01(_fillAmount);
    std::vector<std::vector<Side>> regions;  // each region is an intersection of half-planes; pieces are cut to each
    // An empty region list means that pieces are added uncut, so a full fill skips the clipping.
    if (_type == ImageType::Filled && fill < 1.0f) {
        if (fill <= 0.0f) return;
        if (_fillMethod == FillMethod::Horizontal) {
            // For x from 0 to 200 and a fill of 0.25, origin 1 keeps x from 150 on; every other
            // origin value keeps x up to 50.
            const float edge = _fillOrigin == 1 ? r.x + r.width * (1.0f - fill) : r.x + r.width * fill;
            regions.push_back({_fillOrigin == 1 ? Side([edge](const Vector2& p) { return p.x - edge; })
                                                : Side([edge](const Vector2& p) { return edge - p.x; })});
        } else if (_fillMethod == FillMethod::Vertical) {
            const float edge = _fillOrigin == 1 ? r.y + r.height * (1.0f - fill) : r.y + r.height * fill;
            regions.push_back({_fillOrigin == 1 ? Side([edge](const Vector2& p) { return p.y - edge; })
                                                : Side([edge](const Vector2& p) { return edge - p.y; })});
        } else {
            // The swept angle, counter-clockwise from `from` to `to`, cut into wedges of at most a quarter
            // turn so that each wedge is convex.
            static constexpr float kOriginAngle[] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
            // The setter accepts any origin, so values out of range take the nearest valid index.
            const float origin = kOriginAngle[std::clamp(_fillOrigin, 0, 3)];
            const float sweep = 2.0f * kPi * fill;
            // The range is written counter-clockwise for both directions, so a clockwise fill ends
            // at the origin: a quarter from the top covers the angles 0 to pi / 2, the upper
            // right.
            const float from = _fillClockwise ? origin - sweep : origin;
            const float to = _fillClockwise ? origin : origin + sweep;
            const Vector2 c = r.center();
            // A fill of 0.6 sweeps 2.4 quarter turns and takes 3 wedges. The small subtraction
            // keeps a rounding error at an exact quarter from adding another, and the later max
            // restores one wedge for a tiny sweep.
            const int wedges = static_cast<int>(std::ceil(sweep / (0.5f * kPi) - 1e-4f));
            for (int i = 0; i < std::max(wedges, 1); ++i) {
                const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(std::max(wedges, 1));
                const float a1 =
                    from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(std::max(wedges, 1));
                const Vector2 d0 = Direction(a0), d1 = Direction(a1);
                // Keeps what lies counter-clockwise of d0 and clockwise of d1. The values are
                // captured by copy because the functions run after these locals are gone.
                regions.push_back({[c, d0](const Vector2& p) { return Cross2(d0, p - c); },
                                   [c, d1](const Vector2& p) { return Cross2(p - c, d1); }});
            }
        }
    }
    for (const Polygon& piece : pieces) {
        if (regions.empty()) {
            mesh.AddConvexPolygon(piece);
            continue;
        }
        for (const auto& region : regions) {
            // Each region starts from the whole piece again, because the wedges lie side by side
            // and together make up the fill.
            Polygon cut = piece;
            for (const Side& side : region) {
                cut = Clip(cut, side);
                // Fewer than three vertices enclose no area, and further cuts cannot bring any
                // back.
                if (cut.size() < 3) break;
            }
            mesh.AddConvexPolygon(cut);
        }
    }
}

void Image::Declare(Declaration<Image>& d) {
    d.Inherit<Graphic>()
        .Field("sprite", &Image::_sprite)
        .Field("imageType", &Image::_type)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("fillOrigin", &Image::_fillOrigin)
        .Field("fillClockwise", &Image::_fillClockwise)
        .Field("preserveAspect", &Image::_preserveAspect);
}

}  // namespace ik
