#include "engine/render/FrameTimeOverlay.h"

#include <imgui.h>

#include <algorithm>

namespace ik {

void FrameTimeOverlay::AddFrame(float seconds) {
    _times[static_cast<std::size_t>(_next)] = seconds;
    _next = (_next + 1) % kFrames;
    _count = std::min(_count + 1, kFrames);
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

void FrameTimeOverlay::Draw(int drawCalls, int particles, int elements) const {
    if (!visible) return;
    ImGui::SetNextWindowPos({8.0f, 8.0f});
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    ImGui::Begin("Frame time", nullptr, flags);
    const float mean = meanFrame();
    ImGui::Text("%.0f fps   %.2f ms mean   %.2f ms worst", mean > 0.0f ? 1.0f / mean : 0.0f, mean * 1000.0f,
                worstFrame() * 1000.0f);
    // Oldest first: the ring starts at the next slot once it is full.
    std::array<float, kFrames> ordered{};
    for (int i = 0; i < _count; ++i) {
        const int from = _count < kFrames ? i : (_next + i) % kFrames;
        ordered[static_cast<std::size_t>(i)] = _times[static_cast<std::size_t>(from)] * 1000.0f;
    }
    ImGui::PlotLines("##frames", ordered.data(), _count, 0, "ms", 0.0f, 50.0f, {240.0f, 48.0f});
    ImGui::Text("%d draw calls   %d particles   %d interface elements", drawCalls, particles, elements);
    ImGui::End();
}

}  // namespace ik
