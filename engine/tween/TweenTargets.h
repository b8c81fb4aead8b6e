#pragma once
// The objects tweens write to: looking them up by id, and the properties of interface elements and materials
// that the shortcuts drive. The shortcuts accept any type with the accessors below, so that this library does
// not depend on the interface or graphics code.
#include <concepts>
#include <type_traits>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Object.h"

namespace ik {

/// The live object of an id, or null when it is gone or being destroyed.
template <class O>
O* ResolveTweenObject(ObjectId id) {
    EngineObject* object = EngineObject::Find(id);
    if (!object || object->IsMarkedForDestruction()) return nullptr;
    return static_cast<O*>(object);
}

/// Anything with a colour: materials, images, texts.
template <class O>
concept ColoredObject = std::is_base_of_v<EngineObject, O> && requires(O& o, const Color& c) {
    { o.color() } -> std::convertible_to<Color>;
    o.SetColor(c);
};
/// Anything with a fill amount: images.
template <class O>
concept FilledObject = std::is_base_of_v<EngineObject, O> && requires(O& o, float f) {
    { o.fillAmount() } -> std::convertible_to<float>;
    o.SetFillAmount(f);
};
/// Anything with an anchored position: interface rectangles.
template <class O>
concept AnchoredObject = std::is_base_of_v<EngineObject, O> && requires(O& o, const Vector2& p) {
    { o.anchoredPosition() } -> std::convertible_to<Vector2>;
    o.SetAnchoredPosition(p);
};

/// The colour of a coloured object.
struct ColorAccess {
    /// Reads it.
    template <class O>
    static Color Get(const O& o) {
        return o.color();
    }
    /// Writes it.
    template <class O>
    static void Set(O& o, const Color& c) {
        o.SetColor(c);
    }
};
/// The alpha of a coloured object; the other channels are left as they are at each write.
struct AlphaAccess {
    /// Reads it.
    template <class O>
    static float Get(const O& o) {
        return Color(o.color()).a;
    }
    /// Writes it.
    template <class O>
    static void Set(O& o, float a) {
        o.SetColor(Color(o.color()).WithAlpha(a));
    }
};
/// The fill amount of an image.
struct FillAmountAccess {
    /// Reads it.
    template <class O>
    static float Get(const O& o) {
        return o.fillAmount();
    }
    /// Writes it.
    template <class O>
    static void Set(O& o, float f) {
        o.SetFillAmount(f);
    }
};
/// The anchored position of an interface rectangle.
struct AnchoredPositionAccess {
    /// Reads it.
    template <class O>
    static Vector2 Get(const O& o) {
        return o.anchoredPosition();
    }
    /// Writes it.
    template <class O>
    static void Set(O& o, const Vector2& p) {
        o.SetAnchoredPosition(p);
    }
};

}  // namespace ik
