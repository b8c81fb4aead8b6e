// The ease table: known points of every curve, exact ends, names for scene files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/LoadContext.h"
#include "engine/tween/Ease.h"

namespace ik {
namespace {

// One sample of a curve: evaluating `ease` at time `t` must give `expected`, which may lie below 0
// or above 1 for the elastic and back curves.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

class EaseAtKnownPoints : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseAtKnownPoints, MatchesTheCurve) {
    const EasePoint& p = GetParam();
    // The tolerance absorbs float rounding; the curve's name and time go into the message because
    // the parameterized test's own name doesn't show them.
    EXPECT_NEAR(Easing::Evaluate(p.ease, p.t), p.expected, 1e-5f) << Easing::Name(p.ease) << " at " << p.t;
}

// The values follow from the usual formulas, so a new row can be worked out by hand. OutQuad at
// 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InBounce at 0.5 mirrors OutBounce: 1 - 0.765625 =
// 0.234375.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseAtKnownPoints,
    ::testing::Values(EasePoint{Ease::Linear, 0.3f, 0.3f}, EasePoint{Ease::InSine, 0.5f, 0.29289322f},
                      EasePoint{Ease::OutSine, 0.5f, 0.70710678f}, EasePoint{Ease::InOutSine, 0.25f, 0.14644661f},
                      EasePoint{Ease::InQuad, 0.5f, 0.25f}, EasePoint{Ease::OutQuad, 0.5f, 0.75f},
                      EasePoint{Ease::OutQuad, 0.25f, 0.4375f}, EasePoint{Ease::InOutQuad, 0.25f, 0.125f},
                      EasePoint{Ease::InOutQuad, 0.75f, 0.875f}, EasePoint{Ease::InCubic, 0.5f, 0.125f},
                      EasePoint{Ease::OutCubic, 0.5f, 0.875f}, EasePoint{Ease::InOutCubic, 0.25f, 0.0625f},
                      EasePoint{Ease::InQuart, 0.5f, 0.0625f}, EasePoint{Ease::OutQuart, 0.5f, 0.9375f},
                      EasePoint{Ease::InOutQuart, 0.75f, 0.96875f}, EasePoint{Ease::InQuint, 0.5f, 0.03125f},
                      EasePoint{Ease::OutQuint, 0.5f, 0.96875f}, EasePoint{Ease::InOutQuint, 0.25f, 0.015625f},
                      EasePoint{Ease::InExpo, 0.5f, 0.03125f}, EasePoint{Ease::OutExpo, 0.5f, 0.96875f},
                      EasePoint{Ease::InOutExpo, 0.25f, 0.015625f}, EasePoint{Ease::InCirc, 0.5f, 0.13397460f},
                      EasePoint{Ease::OutCirc, 0.5f, 0.86602540f}, EasePoint{Ease::InOutCirc, 0.25f, 0.066987298f},
                      EasePoint{Ease::InElastic, 0.9f, -0.25f}, EasePoint{Ease::OutElastic, 0.1f, 1.25f},
                      EasePoint{Ease::InOutElastic, 0.5f, 0.5f}, EasePoint{Ease::InBack, 0.5f, -0.0876975f},
                      EasePoint{Ease::OutBack, 0.5f, 1.0876975f}, EasePoint{Ease::InOutBack, 0.25f, -0.0996818f},
                      EasePoint{Ease::InBounce, 0.5f, 0.234375f}, EasePoint{Ease::OutBounce, 0.5f, 0.765625f},
                      EasePoint{Ease::OutBounce, 0.9f, 0.988125f}, EasePoint{Ease::InOutBounce, 0.25f, 0.1171875f}));

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    // Walks the enum from 0 up to Count, so a curve added before Count is covered here without a
    // change to the test.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        // The ends are compared exactly, with no tolerance: a finished tween must land on its
        // target and not just near it.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 2.0f), 1.0f);
        // NaN fails every ordered comparison, so a clamp built only from t < 0 and t > 1 would let
        // it through; it has to count as the start.
        EXPECT_EQ(Easing::Evaluate(ease, std::nanf("")), 0.0f);
        // Near the ends every curve is close to them (no jump at the last or first moment).
        EXPECT_NEAR(Easing::Evaluate(ease, 1e-4f), 0.0f, 2e-2f);
        // The tolerance is this wide because of the circular curves, which are steep at one end:
        // OutCirc at 1e-4 is already about sqrt(2e-4) = 0.014.
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f - 1e-4f), 1.0f, 2e-2f);
    }
}

TEST(Ease, OutBackOvershootsByAboutTenPercentAndTheOvershootIsAdjustable) {
    // Samples the curve at 10001 evenly spaced times and keeps the highest value. The last sample
    // is t = 1, so the result is at least 1 even without an overshoot.
    auto peak = [](float overshoot) {
        float best = 0.0f;
        for (int i = 0; i <= 10000; ++i)
            best = std::max(best, Easing::Evaluate(Ease::OutBack, i / 10000.0f, overshoot));
        return best;
    };
    EXPECT_NEAR(peak(Easing::kDefaultOvershoot), 1.1f, 1e-3f);
    EXPECT_NEAR(peak(0.0f), 1.0f, 1e-6f);  // no overshoot: plain out-cubic
    // A larger overshoot must raise the peak: 3.0 gives about 1.25 against 1.1 for the default.
    EXPECT_GT(peak(3.0f), peak(Easing::kDefaultOvershoot));
}

TEST(Ease, TheDefaultIsOutQuad) { EXPECT_EQ(Easing::kDefault, Ease::OutQuad); }

TEST(Ease, NamesGoBothWays) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(Easing::FromName(Easing::Name(ease)), ease);
    }
    // The round trip above would still pass if two curves had swapped names, so some spellings are
    // pinned literally. Matching is case-sensitive, and an unknown or empty name gives nullopt
    // instead of a default curve.
    EXPECT_EQ(Easing::FromName("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(Easing::FromName("InOutSine"), Ease::InOutSine);
    EXPECT_EQ(Easing::FromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(Easing::FromName("outquad"), std::nullopt);
    EXPECT_EQ(Easing::FromName(""), std::nullopt);
    // A value outside the enum still gets a printable name.
    EXPECT_EQ(Easing::Name(static_cast<Ease>(200)), "?");
}

TEST(Ease, SceneFieldsReadAndWriteEasesByName) {
    struct Case {
        Json json;
        Ease expected;
        bool ok;
    };
    // The number 5 pins the position of OutQuad in the enum, so reordering the curves would change
    // what numeric fields mean. The boolean is refused, not read as the number 1.
    const Case cases[] = {
        {"OutBack", Ease::OutBack, true}, {"InOutSine", Ease::InOutSine, true},
        {5, Ease::OutQuad, true},  // numbers are the enum values
        {"Smooth", Ease::Linear, false},  {true, Ease::Linear, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.dump());
        LoadContext ctx("scene.json");
        // Starts as Linear, which no valid case expects, so a successful read must have changed it
        // and a failed one must have left it alone.
        Ease ease = Ease::Linear;
        FieldCodec<Ease>::Read(c.json, ease, ctx);
        EXPECT_EQ(ctx.ok(), c.ok);
        EXPECT_EQ(ease, c.expected);
    }
    EXPECT_EQ(FieldCodec<Ease>::Write(Ease::InOutSine), Json("InOutSine"));
}

}  // namespace
}  // namespace ik
