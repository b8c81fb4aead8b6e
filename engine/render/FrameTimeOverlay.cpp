/*
 * Keeps frame lengths in one ring of slots and the work times in a second pair, then shows them as
 * text and a plot. The rings have separate positions and counts, so AddFrame and AddWork need not
 * be called in step. Means and the worst frame are worked out afresh from the filled slots on each
 * call, and are 0 while nothing is recorded.
 */
#include "engine/render/FrameTimeOverlay.h"

#include <imgui.h>

#include <algorithm>

namespace ik {

void FrameTimeOverlay::AddFrame(float seconds) {
    _times[static_cast<std::size_t>(_next)] = seconds;
    // After slot 119 the position returns to 0 and the oldest time is overwritten, while the count
    // stays at 120.
    _next = (_next + 1) % kFrames;
    _count = std::min(_count + 1, kFrames);
}

void FrameTimeOverlay::AddWork(float gameSeconds, float glSeconds) {
    // Both arrays share one position, so the same slot in each describes the same frame.
    _work[static_cast<std::size_t>(_nextWork)] = gameSeconds;
    _gl[static_cast<std::size_t>(_nextWork)] = glSeconds;
    _nextWork = (_nextWork + 1) % kFrames;
    _workCount = std::min(_workCount + 1, kFrames);
}

float FrameTimeOverlay::meanWork() const {
    if (_workCount == 0) return 0.0f;
    float sum = 0.0f;
    // Slots fill from 0 upwards, so the first `_workCount` are valid even before the ring is full;
    // their order does not matter to a sum.
    for (int i = 0; i < _workCount; ++i) sum += _work[static_cast<std::size_t>(i)];
    return sum / static_cast<float>(_workCount);
}

float FrameTimeOverlay::meanGl() const {
    if (_workCount == 0) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < _workCount; ++i) sum += _gl[static_cast<std::size_t>(i)];
    return sum / static_cast<float>(_workCount);
}

float FrameTimeOverlay::meanFrame() const {
    if (_count == 0) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < _count; ++i) sum += _times[static_cast<std::size_t>(i)];
    return sum / static_cast<float>(_count);
}

float FrameTimeOverlay::worstFrame() const {
    float worst = 0.0f;
    for (int i = 0; i < _count; ++i) worst = std::max(worst, _times[static_cast<std::size_t>(i)]);
    return worst;
}

void FrameTimeOverlay::Draw(const SceneRenderer::Stats& stats, int elements) const {
    if (!visible) return;
    // The font is made large for labels; the overlay uses it at about 15 px on a 960 px tall window.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A display 1920 high gives scale 2 and 30 px text; one 480 high would give 0.5 but is held at
    // 0.75, or 11.25 px.
    const float scale = std::clamp(display.y / 960.0f, 0.75f, 2.5f);
    const float fontPixels = 15.0f * scale;
    ImGui::SetNextWindowPos({6.0f * scale, display.y * 0.085f});
    ImGui::SetNextWindowBgAlpha(0.55f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    ImGui::Begin("Frame time", nullptr, flags);
    // ImGui takes a factor of the loaded font's size, so a font loaded at 30 px needs 0.5 to show
    // at 15.
    ImGui::SetWindowFontScale(fontPixels / ImGui::GetFont()->FontSize);
    const float mean = meanFrame();
    // A mean of 0.02 s prints as 50 fps and 20.0 ms; the test avoids dividing by zero before the
    // first frame.
    ImGui::Text("%.0f fps  %.1f ms mean  %.1f ms worst", mean > 0.0f ? 1.0f / mean : 0.0f, mean * 1000.0f,
                worstFrame() * 1000.0f);
    ImGui::Text("game %.1f ms  OpenGL %.1f ms a frame", meanWork() * 1000.0f, meanGl() * 1000.0f);
    // Oldest first: the ring starts at the next slot once it is full.
    std::array<float, kFrames> ordered{};
    for (int i = 0; i < _count; ++i) {
        // With a full ring and `_next` at 5, the plot starts at slot 5 and ends at slot 4, the
        // newest. Before that, slot 0 is the oldest.
        const int from = _count < kFrames ? i : (_next + i) % kFrames;
        ordered[static_cast<std::size_t>(i)] = _times[static_cast<std::size_t>(from)] * 1000.0f;
    }
    // The fixed range of 0 to 50 ms keeps the height of the plot comparable from one moment to the
    // next.
    ImGui::PlotLines("##frames", ordered.data(), _count, 0, "ms", 0.0f, 50.0f, {160.0f * scale, 30.0f * scale});
    ImGui::Text("%d draws (%d shadow)  %.0fk vertices", stats.drawCalls, stats.shadowDraws,
                static_cast<double>(stats.vertices) / 1000.0);
    ImGui::Text("%d particles  %d ui", stats.particles, elements);
    ImGui::End();
}

}  // namespace ik
