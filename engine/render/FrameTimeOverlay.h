#pragma once
// The frame-time overlay (F3): frames per second, the mean and worst frame of the last two seconds, the
// game thread's own work per frame (everything but the wait for the next frame), a plot of recent frame times
// and what the renderer drew. It sits at the left edge below the HUD's top row, in a small font scaled with
// the window, so that it fits a 540 px wide window.
#include <array>

namespace ik {

/// Keeps recent frame times and draws them with ImGui.
class FrameTimeOverlay {
public:
    /// Whether it is drawn.
    bool visible = false;

    /// Records one frame's length in seconds.
    void AddFrame(float seconds);
    /// Records how long the game thread worked on one frame (before waiting for the next), in seconds.
    void AddWork(float seconds);
    /// Mean work per frame in seconds over the recorded frames.
    float meanWork() const;
    /// Mean frame time in seconds over the recorded frames.
    float meanFrame() const;
    /// Longest recorded frame in seconds.
    float worstFrame() const;
    /// Draws the window (inside an ImGui frame).
    void Draw(int drawCalls, int particles, int elements) const;

private:
    static constexpr int kFrames = 120;
    std::array<float, kFrames> _times{};
    int _next = 0;
    int _count = 0;
    std::array<float, kFrames> _work{};
    int _nextWork = 0;
    int _workCount = 0;
};

}  // namespace ik
