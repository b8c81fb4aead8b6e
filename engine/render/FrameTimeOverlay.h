#pragma once
// The frame-time overlay (F3): frames per second, the mean and worst frame of the last two seconds, the
// game thread's own work per frame (stepping the scene and laying out the interface) apart from the time it
// spends in OpenGL (handing over the draws and waiting for the picture at the swap), a plot of recent frame times
// and what the renderer drew. It sits at the left edge below the HUD's top row, in a small font scaled with
// the window, so that it fits a 540 px wide window.
#include <array>

#include "engine/render/SceneRenderer.h"

namespace ik {

/// Keeps recent frame times and draws them with ImGui.
class FrameTimeOverlay {
public:
    /// Whether it is drawn.
    bool visible = false;

    /// Records one frame's length in seconds.
    void AddFrame(float seconds);
    /// Records how long the game thread worked on one frame, in seconds: its own work and the time it spent in
    /// OpenGL calls and the swap.
    void AddWork(float gameSeconds, float glSeconds);
    /// Mean own work per frame in seconds over the recorded frames.
    float meanWork() const;
    /// Mean time per frame spent in OpenGL, in seconds.
    float meanGl() const;
    /// Mean frame time in seconds over the recorded frames.
    float meanFrame() const;
    /// Longest recorded frame in seconds.
    float worstFrame() const;
    /// Draws the window (inside an ImGui frame).
    void Draw(const SceneRenderer::Stats& stats, int elements) const;

private:
    static constexpr int kFrames = 120;
    std::array<float, kFrames> _times{};
    int _next = 0;
    int _count = 0;
    std::array<float, kFrames> _work{};
    std::array<float, kFrames> _gl{};
    int _nextWork = 0;
    int _workCount = 0;
};

}  // namespace ik
