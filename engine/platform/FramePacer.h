#pragma once
// Holds the window to a target frame rate. Vertical sync is trusted while the swap really waits for the
// display at about the target rate; when frames come faster (no sync granted, a virtual display that does not
// wait, a screen refreshing faster than the target) the pacer limits them itself by sleeping until the next
// frame's start. A frame that ends late starts the next at once; one that ends more than a whole frame late
// starts a new rhythm rather than hurrying to catch up.
#include <chrono>

namespace ik {

/// Frame pacing of the windowed game.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// `fps` 0 leaves frames uncapped; `vsync` says whether the swap was asked to wait for the display.
    FramePacer(double fps, bool vsync);

    /// Called once a frame has been shown, at `now`; returns when the next frame may start (`now` or later).
    Clock::time_point FrameShown(Clock::time_point now);
    /// Sleeps until the time FrameShown returned.
    static void WaitUntil(Clock::time_point when);

    /// True once the pacer limits frames itself (not relying on vertical sync).
    bool limiting() const { return _limiting; }
    /// The target frame time in seconds (0 when uncapped).
    double period() const { return _period.count(); }

private:
    /// Frames watched before deciding whether vertical sync really paces the window.
    static constexpr int kWatchedFrames = 30;

    std::chrono::duration<double> _period{0.0};
    bool _limiting = false;
    bool _started = false;
    Clock::time_point _next{};
    Clock::time_point _watchStart{};
    int _watched = 0;
};

}  // namespace ik
