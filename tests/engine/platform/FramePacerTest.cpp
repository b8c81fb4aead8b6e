// Frame pacing driven by made-up clock readings: when the next frame may start, and when vertical sync is
// trusted or replaced by the limiter.
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace ik::test {
namespace {

using Clock = FramePacer::Clock;
using Ms = std::chrono::duration<double, std::milli>;

Clock::time_point At(double ms) { return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ms(ms))); }
double MsOf(Clock::time_point t) { return Ms(t.time_since_epoch()).count(); }

// Runs frames of the given lengths (ms of work each); each frame starts when the pacer allowed. Returns the
// start times.
std::vector<double> Starts(FramePacer& pacer, const std::vector<double>& work) {
    std::vector<double> starts;
    double start = 1000.0;
    for (double w : work) {
        starts.push_back(start);
        start = MsOf(pacer.FrameShown(At(start + w)));
    }
    starts.push_back(start);
    return starts;
}

constexpr double kFrame = 1000.0 / 60.0;

TEST(FramePacerTest, ShortFramesStartOnTheSixtiethsOfASecond) {
    FramePacer pacer(60.0, false);
    EXPECT_TRUE(pacer.limiting());
    const std::vector<double> starts = Starts(pacer, std::vector<double>(8, 4.0));
    // The first frame sets the rhythm; every later one starts one frame after the one before.
    for (std::size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], kFrame, 0.01) << i;
}

TEST(FramePacerTest, ALateFrameIsFollowedAtOnceAndAVeryLateOneStartsANewRhythm) {
    struct Case {
        const char* what;
        double lateWork;      // length of the third frame
        double gapAfterLate;  // expected gap between the late frame's end and the next start
        double followingGap;  // expected gap from that start to the one after (4 ms frames)
    };
    const Case cases[] = {
        // 20 ms: 3.3 ms past its slot, so the next frame starts at once and the one after keeps the rhythm.
        {"a little late", 20.0, 0.0, 2.0 * kFrame - 20.0},
        // 50 ms: more than a whole frame past, so the next starts at once and a new rhythm begins from it.
        {"very late", 50.0, 0.0, kFrame},
    };
    for (const Case& c : cases) {
        FramePacer pacer(60.0, false);
        const std::vector<double> starts = Starts(pacer, {4.0, 4.0, c.lateWork, 4.0, 4.0});
        EXPECT_NEAR(starts[3] - (starts[2] + c.lateWork), c.gapAfterLate, 0.01) << c.what;
        EXPECT_NEAR(starts[4] - starts[3], c.followingGap, 0.01) << c.what;
    }
}

TEST(FramePacerTest, NoCapNeverWaits) {
    FramePacer pacer(0.0, false);
    EXPECT_FALSE(pacer.limiting());
    const std::vector<double> starts = Starts(pacer, {1.0, 1.0, 1.0});
    EXPECT_DOUBLE_EQ(starts[3] - starts[0], 3.0);
}

TEST(FramePacerTest, VerticalSyncIsTrustedOnlyWhileItHoldsTheFrameRate) {
    struct Case {
        const char* what;
        double swapInterval;  // what a frame takes with the swap's own wait
        bool limits;
    };
    const Case cases[] = {
        {"sync at 60 Hz", kFrame, false},
        {"sync at 30 Hz (a slow scene)", 2.0 * kFrame, false},
        {"a display that does not wait", 9.0, true},
        {"a 144 Hz screen", 1000.0 / 144.0, true},
    };
    for (const Case& c : cases) {
        FramePacer pacer(60.0, true);
        const std::vector<double> starts = Starts(pacer, std::vector<double>(40, c.swapInterval));
        EXPECT_EQ(pacer.limiting(), c.limits) << c.what;
        // Once limiting, frames are held to the sixtieths again.
        if (c.limits) {
            EXPECT_NEAR(starts[40] - starts[39], kFrame, 0.01) << c.what;
        }
    }
}

}  // namespace
}  // namespace ik::test
