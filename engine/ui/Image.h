#pragma once
// An image: a sprite (a picture region or a drawn shape) or, without one, a solid rectangle, stretched over
// its rectangle and tinted by its colour. A filled image shows only part of itself: the fill amount is kept
// exactly as set (a value of 1.4 reads back as 1.4) and drawing clamps it to 0..1. Horizontal fills grow from
// the left (origin 0) or right (1), vertical ones from the bottom (0) or top (1), radial ones sweep round the
// centre from the bottom (0), right (1), top (2) or left (3), clockwise unless told otherwise.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace ik {

/// Whole or partly filled.
enum class ImageType { Simple, Filled };
template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{"Simple", "Filled"};
};

/// How a filled image grows.
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};

/// A sprite or a solid rectangle.
class Image : public Graphic {
public:
    /// The sprite shown, or null for a solid rectangle.
    Sprite* sprite() const;
    /// Shows a sprite owned elsewhere (a sprite asset).
    void SetSprite(Sprite* sprite);
    /// Shows a sprite made in code; the image keeps it alive.
    void SetSprite(std::shared_ptr<Sprite> sprite);

    ImageType type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    /// The fill amount as set (not clamped).
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = amount; }
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    /// Whether a picture keeps its proportions inside the rectangle.
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    /// The sprite's natural size in pixels (0, 0 without a sprite).
    Vector2 nativeSize() const;
    /// Resizes the rectangle to the sprite's natural size.
    void SetNativeSize();

    /// The image's triangles: the sprite's shape over the rectangle, cut to the fill.
    void PopulateMesh(UiMesh& mesh) const override;

    static void Declare(Declaration<Image>& d);

private:
    Ref<Sprite> _sprite;
    std::shared_ptr<Sprite> _ownedSprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace ik
