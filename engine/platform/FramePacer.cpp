#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

namespace ik {

FramePacer::FramePacer(double fps, bool vsync) {
    if (fps > 0.0) _period = std::chrono::duration<double>(1.0 / fps);
    // Without sync asked for there is nothing to watch: limit from the first frame.
    _limiting = fps > 0.0 && !vsync;
}

FramePacer::Clock::time_point FramePacer::FrameShown(Clock::time_point now) {
    if (_period.count() <= 0.0) return now;
    const auto period = std::chrono::duration_cast<Clock::duration>(_period);
    if (!_limiting) {
        // Sync is trusted while the watched frames take, on average, at least 90 % of the target.
        if (_watched == 0) _watchStart = now;
        if (++_watched <= kWatchedFrames) return now;
        const auto mean = (now - _watchStart) / kWatchedFrames;
        _watched = 0;
        if (mean * 10 >= period * 9) return now;
        _limiting = true;
    }
    // `_next` is when the frame that has just been shown was due to start.
    if (!_started) {
        _started = true;
        _next = now;
        return now;
    }
    Clock::time_point due = _next + period;
    if (now - due >= period) due = now;
    _next = due;
    return std::max(due, now);
}

void FramePacer::WaitUntil(Clock::time_point when) {
    if (when > Clock::now()) std::this_thread::sleep_until(when);
}

}  // namespace ik
