/*
 * Turns linear tween progress into eased progress through a table of small functions indexed by
 * the Ease value. Evaluate answers both ends itself and passes everything in between to the table,
 * so a curve's formula need not hit 0 or 1 exactly. The two-sided curves switch formula at t =
 * 0.5, where both halves give 0.5. Name and FromName use the same numbering against the name list,
 * so enum, table and names must stay in one order. Nothing here keeps state.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace ik {
namespace {

using EaseFunction = float (*)(float t, float overshoot);

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;
// Elastic periods: 0.3 of the curve for the one-sided eases, 0.45 for the two-sided one.
constexpr float kElasticStep = 2.0f * kPi / 3.0f;
constexpr float kElasticStepInOut = 2.0f * kPi / 4.5f;

float OutBounceCurve(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InOutPower(float t, int power) {
    if (t < 0.5f) return std::pow(2.0f * t, static_cast<float>(power)) * 0.5f;
    return 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(power)) * 0.5f;
}

// One entry per Ease, in enum order. Each sees t strictly inside (0, 1): the ends are handled by Evaluate.
constexpr std::array<EaseFunction, static_cast<std::size_t>(Ease::Count)> kTable{
    [](float t, float) { return t; },
    [](float t, float) { return 1.0f - std::cos(t * kHalfPi); },
    [](float t, float) { return std::sin(t * kHalfPi); },
    [](float t, float) { return -0.5f * (std::cos(kPi * t) - 1.0f); },
    [](float t, float) { return t * t; },
    [](float t, float) { return -t * (t - 2.0f); },
    [](float t, float) { return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t; },
    [](float t, float) { return t * t * t; },
    [](float t, float) {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    },
    [](float t, float) { return InOutPower(t, 3); },
    [](float t, float) { return t * t * t * t; },
    [](float t, float) {
        const float u = t - 1.0f;
        // An even power drops the sign of u, so it is subtracted from 1; the odd powers keep it
        // and are added.
        return 1.0f - u * u * u * u;
    },
    [](float t, float) { return InOutPower(t, 4); },
    [](float t, float) { return t * t * t * t * t; },
    [](float t, float) {
        const float u = t - 1.0f;
        return u * u * u * u * u + 1.0f;
    },
    [](float t, float) { return InOutPower(t, 5); },
    [](float t, float) { return std::pow(2.0f, 10.0f * t - 10.0f); },
    [](float t, float) { return 1.0f - std::pow(2.0f, -10.0f * t); },
    [](float t, float) {
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    },
    [](float t, float) { return 1.0f - std::sqrt(1.0f - t * t); },
    [](float t, float) {
        const float u = t - 1.0f;
        return std::sqrt(1.0f - u * u);
    },
    [](float t, float) {
        // Below 0.5 the root's argument stays above 0, since 4t² is less than 1.
        if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f;
        const float u = -2.0f * t + 2.0f;
        return (std::sqrt(1.0f - u * u) + 1.0f) * 0.5f;
    },
    [](float t, float) { return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElasticStep); },
    [](float t, float) { return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticStep) + 1.0f; },
    [](float t, float) {
        // At t = 0.5 the sine is -1, which brings both branches to 0.5.
        const float s = std::sin((20.0f * t - 11.125f) * kElasticStepInOut);
        if (t < 0.5f) return -(std::pow(2.0f, 20.0f * t - 10.0f) * s) * 0.5f;
        return std::pow(2.0f, -20.0f * t + 10.0f) * s * 0.5f + 1.0f;
    },
    [](float t, float c) { return t * t * ((c + 1.0f) * t - c); },
    [](float t, float c) {
        const float u = t - 1.0f;
        // With c = 0 this is the plain cubic; with 1.70158, t = 0.5 already gives about 1.088.
        return u * u * ((c + 1.0f) * u + c) + 1.0f;
    },
    [](float t, float c) {
        const float c2 = c * 1.525f;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((c2 + 1.0f) * u - c2) * 0.5f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
    },
    [](float t, float) { return 1.0f - OutBounceCurve(1.0f - t); },
    [](float t, float) { return OutBounceCurve(t); },
    [](float t, float) {
        return t < 0.5f ? (1.0f - OutBounceCurve(1.0f - 2.0f * t)) * 0.5f
                        : (1.0f + OutBounceCurve(2.0f * t - 1.0f)) * 0.5f;
    },
};

}  // namespace

float Easing::Evaluate(Ease ease, float t, float overshoot) {
    if (!(t > 0.0f)) return 0.0f;  // NaN reads as the start
    if (t >= 1.0f) return 1.0f;
    const auto i = static_cast<std::size_t>(ease);
    // A value outside the set, Count included, runs linearly. The check covers the index only: an
    // Ease added without its table entry would call a null pointer.
    return i < kTable.size() ? kTable[i](t, overshoot) : t;
}

// Needs an exact match, case included; the position found becomes the enum value.
std::optional<Ease> Easing::FromName(std::string_view name) {
    const auto& names = EnumNames<Ease>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

std::string_view Easing::Name(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < EnumNames<Ease>::names.size() ? EnumNames<Ease>::names[i] : std::string_view("?");
}

}  // namespace ik
