#pragma once
// The headless sound output: it plays nothing and keeps a list of what it was asked to play.
#include <cstddef>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace ik {

/// An output that records requests (the default when no sound card output is installed).
class RecordingAudioOutput : public AudioOutput {
public:
    /// A recorded stop.
    struct StopRecord {
        ObjectId source;
    };

    /// Records the request.
    void Start(const Request& request) override;
    /// Records the stop.
    void Stop(ObjectId source) override;

    /// Every start in order.
    const std::vector<Request>& starts() const { return _starts; }
    /// Every stop in order.
    const std::vector<StopRecord>& stops() const { return _stops; }
    /// Starts of one clip.
    std::size_t CountStarts(const AudioClip* clip) const;
    /// Starts that would be heard: volume and global volume both above 0.
    std::size_t CountAudible() const;
    /// Forgets everything recorded.
    void Clear();

private:
    std::vector<Request> _starts;
    std::vector<StopRecord> _stops;
};

}  // namespace ik
