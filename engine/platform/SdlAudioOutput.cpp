/*
 * Plays clips by mixing a list of voices into the buffer that SDL asks for. Start and Stop change
 * the list from the game side, while SDL's audio thread calls Callback, which calls Mix; `_mutex`
 * guards the list between them. Samples are shared through `_clips`, so a clip started again isn't
 * copied again. Finished voices are removed at the end of each mix.
 */
#include "engine/platform/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"

namespace ik {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("no sound: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    // Only the frequency may differ from the request; SDL converts the rest, so Mix can rely on
    // stereo floats.
    out->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->_device == 0) {
        Log::Info("no sound device: {}", SDL_GetError());
        return nullptr;  // letting `out` go stops the sound system it started
    }
    // Voice steps are computed from the device's real rate, which therefore has to be stored
    // before anything starts.
    out->_rate = have.freq;
    // SDL opens devices paused; this sets the callback going.
    SDL_PauseAudioDevice(out->_device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing the device ends the callbacks, so it must come before the voices and the mutex are
    // destroyed.
    if (_device) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The clip's samples are copied once, on the game thread, so that the device thread never touches engine
// objects.
void SdlAudioOutput::Start(const Request& request) {
    const AudioClip* clip = request.clip.Get();
    // Without a rate the voice would never move on (or would run backwards from its first frame).
    if (!clip || clip->samples.empty() || clip->channels < 1 || clip->sampleRate <= 0) return;
    const ObjectId id = clip->id();
    // Index and version together form the key, so a clip that reuses an index under a new version
    // gets its own samples.
    const std::uint64_t key = (static_cast<std::uint64_t>(id.index) << 32) | id.version;
    auto& samples = _clips[key];
    if (!samples) samples = std::make_shared<const std::vector<float>>(clip->samples);
    Voice v;
    v.samples = samples;
    v.channels = clip->channels;
    // A 22050 Hz clip on a 44100 Hz device moves on by 0.5 source frames per output frame.
    v.step = static_cast<double>(clip->sampleRate) / static_cast<double>(_rate);
    v.volume = request.volume;
    v.loop = request.loop;
    v.oneShot = request.oneShot;
    v.source = request.source;
    std::lock_guard lock(_mutex);
    // A source has at most one voice that isn't a one-shot: starting another replaces it, while
    // one-shots pile up.
    if (!v.oneShot) std::erase_if(_voices, [&](const Voice& o) { return !o.oneShot && o.source == v.source; });
    _voices.push_back(std::move(v));
}

void SdlAudioOutput::Stop(ObjectId source) {
    std::lock_guard lock(_mutex);
    // One-shots of the source are left to play out.
    std::erase_if(_voices, [&](const Voice& v) { return !v.oneShot && v.source == source; });
}

void SdlAudioOutput::SetPaused(bool paused) {
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

int SdlAudioOutput::voiceCount() {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_voices.size());
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // A stereo frame is two floats, 8 bytes, so 8192 bytes are 1024 frames.
    out->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Linear interpolation between source frames; mono sounds go to both sides, and of more than two channels the
// first two are played.
void SdlAudioOutput::Mix(float* out, int frames) {
    // SDL doesn't clear the buffer, and voices are added onto it, so it has to start as silence.
    std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
    const float global = AudioListener::volume();
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        const auto& s = *v.samples;
        const std::size_t length = s.size() / static_cast<std::size_t>(v.channels);
        const float gain = v.volume * global;
        // The length is 0 when a clip has fewer samples than channels; such a voice adds nothing.
        for (int f = 0; f < frames && length > 0; ++f) {
            if (v.position >= static_cast<double>(length)) {
                if (!v.loop) break;
                // A short loop played fast can step over its whole length more than once.
                v.position = std::fmod(v.position, static_cast<double>(length));
            }
            const auto i = static_cast<std::size_t>(v.position);
            // The last frame has no successor: a loop blends towards frame 0, other sounds hold
            // the last frame. In a loop of 4 frames, position 3.5 mixes frames 3 and 0 half and
            // half.
            const std::size_t j = i + 1 < length ? i + 1 : (v.loop ? 0 : i);
            const float t = static_cast<float>(v.position - static_cast<double>(i));
            for (int c = 0; c < 2; ++c) {
                const std::size_t ch = v.channels >= 2 ? static_cast<std::size_t>(c) : 0;
                const float a = s[i * static_cast<std::size_t>(v.channels) + ch];
                const float b = s[j * static_cast<std::size_t>(v.channels) + ch];
                out[f * 2 + c] += (a + (b - a) * t) * gain;
            }
            v.position += v.step;
        }
    }
    // Done after the loop because erasing inside it would invalidate the iteration.
    std::erase_if(_voices, [](const Voice& v) {
        const std::size_t frames = v.samples->size() / static_cast<std::size_t>(v.channels);
        return !v.loop && v.position >= static_cast<double>(frames);
    });
    // Limits the sum once all voices are in: two at 0.8 add up to 1.6 and come out as 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ik
