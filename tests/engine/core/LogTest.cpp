/*
 * Checks that a LogCapture collects the lines logged within its scope, and that the sink set
 * before it receives lines again afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace ik {
namespace {

TEST(LogTest, CaptureCollectsLinesAndRestoresTheSink) {
    std::vector<std::string> outer;
    Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view text) { outer.emplace_back(text); });
    {
        LogCapture capture;
        Log::Warning("cart {} is full", 3);
        Log::Error("broken");
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(capture.Lines()[0].text, "cart 3 is full");
        EXPECT_TRUE(capture.Contains("broken"));
        EXPECT_FALSE(capture.Contains("missing"));
    }
    Log::Info("after");
    // Put back before `outer` goes out of scope, because the sink's lambda holds it by reference.
    Log::SetSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

}  // namespace
}  // namespace ik
