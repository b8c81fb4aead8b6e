#pragma once
// Easing curves: pure functions from linear progress in [0, 1] to eased progress. Every curve returns exactly
// 0 at 0 and exactly 1 at 1, so a tween always lands on its end value; in between the back and elastic curves
// overshoot. Scene files name eases by the names below ("OutQuad", "InOutSine", "OutBack").
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ik {

/// The standard ease set. The values are stable: scene files may hold them as numbers too.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

template <class E>
struct EnumNames;

/// Ease names for scene fields of type Ease.
template <>
struct EnumNames<Ease> {
    static constexpr std::array<std::string_view, 31> names{
        "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",
        "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",
        "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",  "OutElastic",
        "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
};
static_assert(EnumNames<Ease>::names.size() == static_cast<std::size_t>(Ease::Count));

/// Evaluation and naming of eases.
class Easing {
public:
    /// The ease every tween gets unless told otherwise.
    static constexpr Ease kDefault = Ease::OutQuad;
    /// The overshoot of the back eases (about 10% beyond the end).
    static constexpr float kDefaultOvershoot = 1.70158f;

    /// Eased progress of linear progress t; t is clamped to [0, 1]. `overshoot` shapes the back eases only.
    static float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);
    /// The ease of a name ("OutQuad"), or none for an unknown name.
    static std::optional<Ease> FromName(std::string_view name);
    /// The name of an ease ("OutQuad"); "?" for a value outside the set.
    static std::string_view Name(Ease ease);
};

}  // namespace ik
