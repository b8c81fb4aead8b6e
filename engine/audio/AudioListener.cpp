/*
 * Keeps the global volume in one atomic float, so one thread can set it while another reads.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ik {
namespace {
std::atomic<float>& Volume() {
    static std::atomic<float> volume{1.0f};
    return volume;
}
}  // namespace

float AudioListener::volume() { return Volume().load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float volume) {
    // NaN becomes 0 because std::clamp would let it through.
    Volume().store(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

}  // namespace ik
