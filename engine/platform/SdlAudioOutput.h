#pragma once
// The sound card output: mixes the clips that audio sources start through SDL2 audio, scaled by the global
// volume while mixing. Opening fails quietly on a machine without a sound device, and the game then plays
// silently through the recording output.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace ik {

/// Plays sounds through the default audio device.
class SdlAudioOutput : public AudioOutput {
public:
    /// Opens the default device; null when there is none (the reason goes to the log as information).
    static std::unique_ptr<SdlAudioOutput> Open();
    ~SdlAudioOutput() override;

    void Start(const Request& request) override;
    void Stop(ObjectId source) override;

    /// Pauses or resumes the device (sounds keep their place).
    void SetPaused(bool paused);
    /// Sounds playing now.
    int voiceCount();
    /// Frames per second of the device.
    int sampleRate() const { return _rate; }

    /// Mixes `frames` stereo frames into `out` (the device thread calls this; public for the benchmark).
    void Mix(float* out, int frames);

private:
    SdlAudioOutput() = default;
    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        int channels = 1;
        double position = 0.0;  // in source frames
        double step = 1.0;      // source frames per output frame
        float volume = 1.0f;
        bool loop = false;
        bool oneShot = false;
        ObjectId source;
    };
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;
    int _rate = 44100;
    std::mutex _mutex;
    std::vector<Voice> _voices;
    std::unordered_map<std::uint64_t, std::shared_ptr<const std::vector<float>>> _clips;  // by clip id
};

}  // namespace ik
