/*
 * Builds clips of float samples, either by decoding WAV bytes or by synthesising a click, a tone
 * or silence. LoadAsset chooses the source from a JSON object and returns a clip only if the load
 * added no error to the context. FromWav first walks the chunks to locate the format and the data,
 * then checks them, and only then converts the samples to the range -1 to 1. The generators write
 * at least one frame and leave the channel count at its default.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace ik {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// In seconds; it bounds the buffer a generator may allocate. At 44100 Hz the limit comes to
// 26,460,000 samples.
constexpr float kMaxDuration = 600.0f;

std::uint32_t ReadU32(const std::uint8_t* p) {
    // Assembled from single bytes, so neither the host's byte order nor the alignment of p
    // matters. Each byte is widened to unsigned first, because shifting a promoted int by 24 could
    // run into its sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::size_t FramesFor(float duration, int sampleRate) {
    // Rounded, not truncated: 0.03f lies slightly below 0.03, so at 44100 Hz the product falls
    // just short of 1323 and truncation would lose a frame.
    return static_cast<std::size_t>(std::lround(static_cast<double>(duration) * sampleRate));
}

}  // namespace

float AudioClip::length() const {
    // A clip with no sample rate has length zero, which avoids dividing by it.
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frameCount()) / sampleRate) : 0.0f;
}

std::unique_ptr<AudioClip> AudioClip::Click(float duration, float frequency, float volume, int sampleRate) {
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = sampleRate;
    const std::size_t frames = std::max<std::size_t>(1, FramesFor(duration, sampleRate));
    clip->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The decay is scaled to the clip, whatever its duration: the level is about 0.05 halfway
        // through and approaches 0.0025 at the end, so no separate closing ramp is needed.
        const double fade = std::exp(-6.0 * static_cast<double>(i) / static_cast<double>(frames));
        clip->samples[i] = static_cast<float>(volume * fade * std::sin(kTwoPi * frequency * t));
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Tone(float duration, float frequency, float volume, int sampleRate) {
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = sampleRate;
    const std::size_t frames = std::max<std::size_t>(1, FramesFor(duration, sampleRate));
    // 5 ms ramps keep the ends from clicking.
    const std::size_t ramp = std::max<std::size_t>(1, std::min(frames / 2, FramesFor(0.005f, sampleRate)));
    clip->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Distance in frames to the nearer end. With a ramp of 220 frames, the first and last
        // frames are silent and frame 110 plays at half level. The ramp is at least 1, so the
        // division below is never by zero.
        const std::size_t edge = std::min(i, frames - 1 - i);
        const double envelope = edge < ramp ? static_cast<double>(edge) / static_cast<double>(ramp) : 1.0;
        clip->samples[i] = static_cast<float>(volume * envelope * std::sin(kTwoPi * frequency * t));
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Silence(float duration, int sampleRate) {
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = sampleRate;
    clip->samples.assign(std::max<std::size_t>(1, FramesFor(duration, sampleRate)), 0.0f);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes, LoadContext& ctx) {
    // The size is tested first because the tags are read at offsets 0 and 8.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        ctx.Fail("not a RIFF WAVE file");
        return nullptr;
    }
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = ReadU32(chunk + 4);
        const std::size_t body = at + 8;
        // A chunk can declare more bytes than the file still holds. Clamping keeps the reads in
        // bounds and lets a cut-off data chunk yield the samples it does have.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            // Offsets count from the chunk's tag, so the body begins at 8. The bit depth at 22
            // ends with body byte 16, hence the minimum of 16, and the sub-format at 32 needs 26.
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = ReadU32(chunk + 12);
            bits = ReadU16(chunk + 22);
            // The extensible header names the real format in its sub-format's first two bytes.
            if (format == 0xFFFE && available >= 26) format = ReadU16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only the position is kept here, so the format chunk may come before or after the
            // data. A later data chunk replaces an earlier one.
            data = chunk + 8;
            dataSize = available;
        }
        // Chunks start on even offsets and the padding byte is not counted in the size: a body of
        // 5 bytes advances by 6.
        at = body + size + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool ieee = format == 3 && bits == 32;
    // A rate beyond what the clip's int can hold would turn negative and send the mixer before the first frame.
    if (channels == 0 || rate == 0 || rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ||
        !(pcm || ieee)) {
        ctx.Fail(
            fmt::format("unsupported WAV format {} with {} bits, {} channels at {} Hz (expected PCM 8/16/24/32-bit "
                        "or 32-bit float)",
                        format, bits, channels, rate));
        return nullptr;
    }
    if (!data) {
        ctx.Fail("WAV file has no data chunk");
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->channels = channels;
    clip->sampleRate = static_cast<int>(rate);
    // The format check leaves 8, 16, 24 or 32 bits, so a step is 1 to 4 bytes and never zero.
    const std::size_t step = bits / 8u;
    // Drops an incomplete last frame: 11 bytes of 16-bit stereo hold 5 whole samples, of which 4
    // are kept.
    const std::size_t count = dataSize / step / channels * channels;
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = data + i * step;
        float v = 0.0f;
        if (ieee) {
            std::uint32_t raw = ReadU32(s);
            std::memcpy(&v, &raw, sizeof v);
            if (std::isnan(v)) v = 0.0f;  // a NaN would slip past the clamp into the mix
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes
            // about 0.992.
            v = (static_cast<int>(s[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(ReadU16(s)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes fill the top of the word, which puts their sign bit in the 32-bit
            // sign position. No separate sign extension is needed, and the divisor is the same as
            // for 32-bit samples.
            std::int32_t x = static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 8 |
                                                       static_cast<std::uint32_t>(s[1]) << 16 |
                                                       static_cast<std::uint32_t>(s[2]) << 24);
            v = static_cast<float>(x / 2147483648.0);
        } else {
            v = static_cast<float>(static_cast<std::int32_t>(ReadU32(s)) / 2147483648.0);
        }
        // Float files may hold values beyond full scale, infinities included.
        clip->samples[i] = std::clamp(v, -1.0f, 1.0f);
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadAsset(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Expected("a sound object with \"file\" or \"generator\"", j);
        return nullptr;
    }
    // The context may already hold errors from earlier work, so only those added from here on
    // decide the result.
    const std::size_t errorsBefore = ctx.errors.size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const std::vector<std::string> known = {"file", "generator", "duration", "frequency", "volume"};
        if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
            ctx.Fail(fmt::format("unknown key '{}'; expected one of: file, generator, duration, frequency, volume",
                                 it.key()));
        }
    }
    // A missing key takes the fallback silently. A bad value records an error and also returns the
    // fallback, so loading continues and can report further faults in the same run.
    auto number = [&](const char* key, float fallback, float min, float max) {
        if (!j.contains(key)) return fallback;
        const Json& v = j[key];
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
            ctx.Fail(fmt::format("'{}': expected a number from {} to {}, got {}", key, min, max, DescribeJson(v)));
            return fallback;
        }
        return v.get<float>();
    };
    const bool hasFile = j.contains("file");
    const bool hasGenerator = j.contains("generator");
    if (hasFile == hasGenerator) {
        ctx.Fail(hasFile ? "give either 'file' or 'generator', not both" : "needs 'file' (a WAV path) or 'generator'");
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip;
    if (hasFile) {
        if (!j["file"].is_string()) {
            ctx.Fail(fmt::format("'file': expected a WAV path, got {}", DescribeJson(j["file"])));
            return nullptr;
        }
        const std::string file = Assets::Resolve(j["file"].get<std::string>());
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            ctx.Fail(fmt::format("'file': cannot open '{}'", file));
            return nullptr;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        clip = FromWav(bytes, ctx);
    } else {
        const Json& g = j["generator"];
        const std::string kind = g.is_string() ? g.get<std::string>() : std::string();
        const float volume = number("volume", 0.8f, 0.0f, 1.0f);
        if (kind == "click") {
            clip = Click(number("duration", 0.03f, 0.001f, kMaxDuration), number("frequency", 1800.0f, 1.0f, 20000.0f),
                         volume);
        } else if (kind == "tone") {
            clip = Tone(number("duration", 0.5f, 0.001f, kMaxDuration), number("frequency", 440.0f, 1.0f, 20000.0f),
                        volume);
        } else if (kind == "silence") {
            clip = Silence(number("duration", 1.0f, 0.001f, kMaxDuration));
        } else {
            ctx.Fail(fmt::format("'generator': expected \"click\", \"tone\" or \"silence\", got {}", DescribeJson(g)));
        }
    }
    // Unknown keys and out-of-range numbers do not stop the work above, so a clip built from
    // fallbacks may exist by now; it is discarded here.
    if (ctx.errors.size() != errorsBefore) return nullptr;
    return clip;
}

// Runs a complete load and drops the clip, so validation reports the same faults as loading,
// including a WAV file that cannot be opened or decoded.
void AudioClip::Validate(const Json& j, LoadContext& ctx) { LoadAsset(j, ctx); }

}  // namespace ik
