#pragma once
// Sound data: interleaved float samples in -1..1 at a sample rate. Clips load from *.sound.json assets:
//
//   {"file": "sounds/click.wav"}                                   (PCM 8/16/24/32-bit or float WAV)
//   {"generator": "click", "duration": 0.03, "frequency": 1800, "volume": 0.8}
//   {"generator": "tone", "duration": 0.5, "frequency": 440}
//   {"generator": "silence", "duration": 1}
//
// A click is a short decaying tone, enough for interface feedback when no recorded sound exists.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"

namespace ik {

/// A sound that sources play.
class AudioClip : public Asset {
public:
    /// Interleaved samples (channel 0, channel 1, ... per frame), each in -1..1.
    std::vector<float> samples;
    /// Channels per frame (1 or 2).
    int channels = 1;
    /// Frames per second.
    int sampleRate = 44100;

    /// Frames in the clip.
    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    /// Length in seconds.
    float length() const;

    /// A mono click: a tone of `frequency` Hz fading out over `duration` seconds.
    static std::unique_ptr<AudioClip> Click(float duration = 0.03f, float frequency = 1800.0f, float volume = 0.8f,
                                            int sampleRate = 44100);
    /// A mono sine tone with short fades at both ends.
    static std::unique_ptr<AudioClip> Tone(float duration, float frequency, float volume = 0.5f,
                                           int sampleRate = 44100);
    /// Silence of `duration` seconds.
    static std::unique_ptr<AudioClip> Silence(float duration, int sampleRate = 44100);
    /// Decodes a RIFF WAV file held in memory; null with the reason in ctx when it cannot.
    static std::unique_ptr<AudioClip> FromWav(const std::vector<std::uint8_t>& bytes, LoadContext& ctx);

    /// Builds a clip from its *.sound.json description.
    static std::unique_ptr<AudioClip> LoadAsset(const Json& j, LoadContext& ctx);
    /// Checks a *.sound.json file for `ironkeep validate`.
    static void Validate(const Json& j, LoadContext& ctx);
};

}  // namespace ik
