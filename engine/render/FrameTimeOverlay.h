#pragma once
// The frame-time overlay (F3): frames per second, the mean and worst frame of the last two seconds, a plot of
// recent frame times and what the renderer drew.
#include <array>

namespace ik {

/// Keeps recent frame times and draws them with ImGui.
class FrameTimeOverlay {
  public:
    /// Whether it is drawn.
    bool visible = false;

    /// Records one frame's length in seconds.
    void AddFrame(float seconds);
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
};

}  // namespace ik
