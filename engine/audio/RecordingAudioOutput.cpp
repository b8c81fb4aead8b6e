/*
 * Appends starts and stops to two separate lists, so the order between a start and a stop is not
 * kept.
 */
#include "engine/audio/RecordingAudioOutput.h"

#include <algorithm>

namespace ik {

void RecordingAudioOutput::Start(const Request& request) { _starts.push_back(request); }

void RecordingAudioOutput::Stop(ObjectId source) { _stops.push_back({source}); }

std::size_t RecordingAudioOutput::CountStarts(const AudioClip* clip) const {
    // Clips are matched by pointer, not by content.
    return static_cast<std::size_t>(
        std::count_if(_starts.begin(), _starts.end(), [&](const Request& r) { return r.clip.Get() == clip; }));
}

std::size_t RecordingAudioOutput::CountAudible() const {
    // Judged by the listener volume stored at the start; later changes do not count.
    return static_cast<std::size_t>(std::count_if(
        _starts.begin(), _starts.end(), [](const Request& r) { return r.volume > 0.0f && r.listenerVolume > 0.0f; }));
}

void RecordingAudioOutput::Clear() {
    _starts.clear();
    _stops.clear();
}

}  // namespace ik
