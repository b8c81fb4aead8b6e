/*
 * Exercises audio playback and clip loading without a sound device: a RecordingAudioOutput is
 * installed in place of the real output, and the tests read back the starts and stops it
 * collected. Playback tests drive an AudioSource through PlayOneShot, Play, Stop and scene steps,
 * then compare counts, volumes and flags. Decoding tests build WAV bytes in memory with Wav() and
 * pass them to AudioClip::FromWav, while asset tests go through JSON and scene files. The
 * installed output and the listener volume are global, so the fixture sets them before each test
 * and puts them back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioOutput.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#ifndef IRONKEEP_AUDIO_TEST_DATA
#error "IRONKEEP_AUDIO_TEST_DATA must name the test data folder"
#endif

namespace ik::test {
namespace {

class AudioTest : public ::testing::Test {
protected:
    // The raw pointer must be taken before the recorder is moved into Install, since the
    // unique_ptr is empty after that. Install hands back the output it replaced, which is kept for
    // TearDown.
    void SetUp() override {
        RegisterAudioComponents();
        auto recorder = std::make_unique<RecordingAudioOutput>();
        output = recorder.get();
        previous = AudioOutput::Install(std::move(recorder));
        AudioListener::SetVolume(1.0f);
        click = AudioClip::Click();
        tone = AudioClip::Tone(0.5f, 440.0f);
    }
    // Runs before the fixture's members are destroyed, so `scene` and its sources are torn down
    // with the earlier output already back in place. `output` must not be used after the swap.
    void TearDown() override {
        AudioOutput::Install(std::move(previous));
        AudioListener::SetVolume(1.0f);
    }
    // The source gets a bare pointer to the fixture's 0.5 s tone and does not own it. Tests that
    // need timing count on that length.
    AudioSource& MakeSource(const char* name = "Sound") {
        auto& source = scene.CreateObject(name).AddComponent<AudioSource>();
        source.clip = tone.get();
        return source;
    }

    RecordingAudioOutput* output = nullptr;
    std::unique_ptr<AudioOutput> previous;
    std::unique_ptr<AudioClip> click;
    std::unique_ptr<AudioClip> tone;
    // Declared last so that it is destroyed first: the sources in it point at `click` and `tone`,
    // which have to outlive them.
    Scene scene{"audio"};
};

TEST_F(AudioTest, OneShotsPlayAtTheSourceVolumeTimesTheScale) {
    auto& source = MakeSource();
    source.volume = 0.5f;
    // Source volume 0.5 times scale 0.5 gives the recorded 0.25. The next call leaves the scale at
    // its default, so the source's own 0.5 comes through unchanged.
    source.PlayOneShot(click.get(), 0.5f);
    source.PlayOneShot(click.get());
    ASSERT_EQ(output->starts().size(), 2u);
    const auto& first = output->starts()[0];
    EXPECT_EQ(first.clip.Get(), click.get());
    EXPECT_EQ(first.source, source.id());
    EXPECT_FLOAT_EQ(first.volume, 0.25f);
    EXPECT_TRUE(first.oneShot);
    EXPECT_FALSE(first.loop);
    EXPECT_FLOAT_EQ(output->starts()[1].volume, 0.5f);
    EXPECT_EQ(output->CountStarts(click.get()), 2u);
    EXPECT_FALSE(source.isPlaying()) << "one-shots are not the source's own clip";
}

TEST_F(AudioTest, SilentOrMissingSourcesPlayNothing) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> setup;
        std::size_t starts;
        std::size_t audible;
    };
    // The two count columns separate not starting from starting silently. A disabled source or
    // inactive object sends no start, while mute, source volume 0 and global volume 0 still send
    // one that is not counted as audible.
    const Case cases[] = {
        {"enabled", [](AudioSource&) {}, 1, 1},
        {"disabled source", [](AudioSource& s) { s.SetEnabled(false); }, 0, 0},
        {"inactive object", [](AudioSource& s) { s.gameObject().SetActive(false); }, 0, 0},
        {"muted", [](AudioSource& s) { s.mute = true; }, 1, 0},
        {"volume 0", [](AudioSource& s) { s.volume = 0.0f; }, 1, 0},
        {"global volume 0", [](AudioSource&) { AudioListener::SetVolume(0.0f); }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder and the listener volume outlive each case, so both are reset here.
        // Otherwise counts would add up from case to case and a global volume of 0 would leak into
        // any case placed after it.
        output->Clear();
        AudioListener::SetVolume(1.0f);
        Scene s(c.name);
        auto& source = s.CreateObject("Sound").AddComponent<AudioSource>();
        c.setup(source);
        source.PlayOneShot(click.get());
        // Runs in each case and must add nothing: the "enabled" case still expects one start,
        // which is the click's.
        source.PlayOneShot(nullptr);
        EXPECT_EQ(output->starts().size(), c.starts);
        EXPECT_EQ(output->CountAudible(), c.audible);
    }
}

TEST_F(AudioTest, TheGlobalVolumeClampsToTheUnitRange) {
    // Pairs of the value set and the value read back. Values above 1 become 1, negative ones
    // become 0, and NAN must also become 0, although it compares false with both limits.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.0f, 0.0f}};
    for (auto [set, expected] : cases) {
        AudioListener::SetVolume(set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), expected) << set;
    }
    // The recorder notes the listener volume apart from the source volume, so the global setting
    // can be checked on the start itself.
    AudioListener::SetVolume(0.25f);
    MakeSource().PlayOneShot(click.get());
    EXPECT_FLOAT_EQ(output->starts().back().listenerVolume, 0.25f);
}

TEST_F(AudioTest, PlayRunsTheClipForItsLengthInRealTime) {
    auto& source = MakeSource();
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(output->starts().size(), 1u);
    EXPECT_FALSE(output->starts()[0].oneShot);
    scene.time().timeScale = 0.0f;  // a paused game does not hold the sound
    // Steps of 0.0625 s are exact in binary, so the sum has no rounding error: seven make 0.4375 s
    // and the eighth lands exactly on the clip's 0.5 s end.
    for (int i = 0; i < 7; ++i) scene.Step(0.0625f);
    EXPECT_TRUE(source.isPlaying()) << "0.4375 s into a 0.5 s clip";
    scene.Step(0.0625f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PlayRestartsLoopsRunUntilStoppedAndDisablingStops) {
    auto& source = MakeSource();
    source.loop = true;
    source.Play();
    // Calling Play on a source that is already running restarts it, which shows up as one stop and
    // a second start.
    source.Play();
    EXPECT_EQ(output->starts().size(), 2u);
    EXPECT_EQ(output->stops().size(), 1u) << "the running clip stops before it starts again";
    // 40 steps of 0.1 s come to about 4 s, some eight times the length of the 0.5 s tone, so only
    // looping can keep it playing.
    for (int i = 0; i < 40; ++i) scene.Step(0.1f);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(output->stops().size(), 2u);
    source.Stop();
    EXPECT_EQ(output->stops().size(), 2u) << "stopping a silent source sends nothing";
    source.Play();
    // Disabling a running source sends the same stop as Stop() does, which makes the third one,
    // and it carries this source's id.
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(output->stops().size(), 3u);
    EXPECT_EQ(output->stops().back().source, source.id());
    // The count stays at 3: two starts from the opening pair of Play calls and one from the Play
    // after Stop.
    source.Play();
    EXPECT_EQ(output->starts().size(), 3u) << "a disabled source does not play";
}

TEST_F(AudioTest, GeneratedClipsHaveTheirLengthShapeAndPitch) {
    // 0.05 s at 8000 Hz gives 400 frames, and the third argument, 0.8, is the peak that each
    // sample is held to below.
    auto c = AudioClip::Click(0.05f, 1000.0f, 0.8f, 8000);
    EXPECT_EQ(c->frameCount(), 400u);
    EXPECT_FLOAT_EQ(c->length(), 0.05f);
    // Sums of squared samples over the first and last 200 frames. The first half must hold more
    // than four times the energy of the second, which tests the decay without fixing its exact
    // curve.
    double early = 0.0, late = 0.0;
    for (std::size_t i = 0; i < 400; ++i) {
        EXPECT_LE(std::abs(c->samples[i]), 0.8f + 1e-6f);
        (i < 200 ? early : late) += c->samples[i] * c->samples[i];
    }
    EXPECT_GT(early, 4.0 * late) << "a click dies away";

    auto t = AudioClip::Tone(1.0f, 440.0f, 0.5f, 44100);
    // Counts sign changes between neighbouring samples. A 440 Hz wave crosses zero twice per
    // cycle, so one second gives about 880, with a margin of 2 for the ends.
    int crossings = 0;
    for (std::size_t i = 1; i < t->samples.size(); ++i)
        crossings += (t->samples[i - 1] < 0.0f) != (t->samples[i] < 0.0f);
    EXPECT_NEAR(crossings, 880, 2);
    EXPECT_FLOAT_EQ(t->samples.front(), 0.0f) << "ramps keep the ends silent";

    auto s = AudioClip::Silence(0.25f, 1000);
    EXPECT_EQ(s->frameCount(), 250u);
    EXPECT_TRUE(std::all_of(s->samples.begin(), s->samples.end(), [](float v) { return v == 0.0f; }));
}

// Builds a complete WAV file in memory around the given sample bytes. The header values are
// written as passed, without checks, so that tests can also make files the reader must refuse.
std::vector<std::uint8_t> Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    // Writes the low `bytes` bytes of `v`, lowest first, as RIFF numbers are little-endian:
    // put(16, 4) appends 16, 0, 0, 0.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    put(static_cast<std::uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("LIST");  // a chunk the reader must skip
    // The chunk's length, followed by that many bytes of payload. A reader has to use this length
    // to reach the "fmt " chunk behind it.
    put(2, 4);
    put(0, 2);
    tag("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bits / 8u, 4);
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    put(static_cast<std::uint32_t>(channels * bits / 8u), 2);
    put(bits, 2);
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST_F(AudioTest, WavFilesDecodeToFloatSamples) {
    struct Case {
        const char* name;
        std::uint16_t format, channels, bits;
        std::vector<std::uint8_t> data;
        std::vector<float> samples;
    };
    // Integer samples are scaled by the size of the negative range, so the highest 16-bit value
    // reads 32767 / 32768 while the lowest reads exactly -1. 8-bit samples are centred on 128: 192
    // gives (192 - 128) / 128 = 0.5. Stereo samples stay interleaved in one array. Float data is
    // brought into -1 to 1 as well.
    const Case cases[] = {
        {"16-bit stereo",
         1,
         2,
         16,
         {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80},
         {0.5f, -0.5f, 32767 / 32768.0f, -1.0f}},
        {"8-bit mono", 1, 1, 8, {128, 192, 0}, {0.0f, 0.5f, -1.0f}},
        {"24-bit mono", 1, 1, 24, {0x00, 0x00, 0x40}, {0.5f}},
        {"float mono", 3, 1, 32, {0x00, 0x00, 0x80, 0x3E}, {0.25f}},
        {"float out of range",
         3,
         1,
         32,
         {0x00, 0x00, 0xC0, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0x00, 0x00, 0x00, 0x40},
         {0.0f, -1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadContext ctx;
        auto clip = AudioClip::FromWav(Wav(c.format, c.channels, 22050, c.bits, c.data), ctx);
        ASSERT_NE(clip, nullptr) << (ctx.errors.empty() ? "" : ctx.errors[0]);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sampleRate, 22050);
        // An ASSERT rather than an EXPECT, because the loop below indexes both arrays by the
        // expected size.
        ASSERT_EQ(clip->samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(clip->samples[i], c.samples[i]) << i;
    }
}

TEST_F(AudioTest, BrokenWavFilesSayWhy) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    // The rate 0x80000000 is 2147483648, one more than a 32-bit int can hold, so it must be
    // refused rather than turn negative. The message prints it unsigned.
    const Case cases[] = {
        {"not RIFF", {'J', 'U', 'N', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file"},
        {"compressed", Wav(2, 1, 8000, 4, {0, 0}), "unsupported WAV format 2 with 4 bits, 1 channels at 8000 Hz"},
        {"rate beyond an int", Wav(1, 1, 0x80000000u, 16, {0, 0}),
         "unsupported WAV format 1 with 16 bits, 1 channels at 2147483648 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path given to the context becomes the prefix of each error, which is how a message
        // names its file.
        LoadContext ctx("sounds/x.wav");
        EXPECT_EQ(AudioClip::FromWav(c.bytes, ctx), nullptr);
        ASSERT_EQ(ctx.errors.size(), 1u);
        EXPECT_THAT(ctx.errors[0], ::testing::StartsWith("sounds/x.wav: " + c.message));
    }
}

TEST_F(AudioTest, SoundAssetsGenerateOrReadTheirClip) {
    const auto wavPath = std::filesystem::temp_directory_path() / "ironkeep_audio_test.wav";
    {
        auto bytes = Wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0x40});
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before any case opens it.
        std::ofstream(wavPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    struct Case {
        std::string json;
        std::size_t frames;
        std::string error;  // empty when it loads
    };
    // Generated clips run at 44100 Hz: 0.1 s gives 4410 frames, and silence with no duration gives
    // 44100, one second. The WAV case holds 4 bytes of 16-bit mono, so 2 frames. generic_string()
    // writes forward slashes, which need no escaping inside the JSON string.
    const Case cases[] = {
        {R"({"generator": "click", "duration": 0.1})", 4410, ""},
        {R"({"generator": "tone", "duration": 0.5, "frequency": 440})", 22050, ""},
        {R"({"generator": "silence"})", 44100, ""},
        {R"({"file": ")" + wavPath.generic_string() + R"("})", 2, ""},
        {R"({})", 0, "x.sound.json: needs 'file' (a WAV path) or 'generator'"},
        {R"({"file": "a.wav", "generator": "click"})", 0, "x.sound.json: give either 'file' or 'generator', not both"},
        {R"({"generator": "whistle"})", 0,
         "x.sound.json: 'generator': expected \"click\", \"tone\" or \"silence\", got the string \"whistle\""},
        {R"({"generator": "tone", "volume": 3})", 0,
         "x.sound.json: 'volume': expected a number from 0 to 1, got the number 3"},
        {R"({"generator": "tone", "pitch": 3})", 0,
         "x.sound.json: unknown key 'pitch'; expected one of: file, generator, duration, frequency, volume"},
        {R"({"file": "sounds/none.wav"})", 0, "x.sound.json: 'file': cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx("x.sound.json");
        auto clip = AudioClip::LoadAsset(Json::parse(c.json), ctx);
        if (c.error.empty()) {
            ASSERT_NE(clip, nullptr) << (ctx.errors.empty() ? "" : ctx.errors[0]);
            EXPECT_EQ(clip->frameCount(), c.frames);
        } else {
            EXPECT_EQ(clip, nullptr);
            // Each bad description must give exactly one error and no clip. Only the start of the
            // text is compared, so more detail may follow it.
            ASSERT_EQ(ctx.errors.size(), 1u);
            EXPECT_THAT(ctx.errors[0], ::testing::StartsWith(c.error));
        }
    }
    std::filesystem::remove(wavPath);
}

// Adds the asset folder to the audio fixture. The asset root and the loaded assets are global, so
// they are cleared on both sides of a test to keep clips from carrying over.
class AudioAssetTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Assets::SetRoot(IRONKEEP_AUDIO_TEST_DATA);
        Assets::Clear();
    }
    // Undoes SetUp in reverse order, with the audio part last.
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot("");
        AudioTest::TearDown();
    }
};

TEST_F(AudioAssetTest, ScenesGiveSourcesTheirClipsAndPlayOnAwakeStartsThem) {
    LoadResult r = SceneLoader::LoadScene(std::string(IRONKEEP_AUDIO_TEST_DATA) + "/menu.scene.json", scene);
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not read after
    // a successful load.
    ASSERT_TRUE(r.ok()) << r.errors[0];
    auto* sound = scene.Find("Sound")->GetComponent<AudioSource>();
    auto* music = scene.Find("Music")->GetComponent<AudioSource>();
    ASSERT_NE(sound->clip.Get(), nullptr);
    EXPECT_EQ(sound->clip->path, "sounds/click.sound.json");
    EXPECT_NEAR(sound->clip->length(), 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    // No step has run and "Sound" is not playing, so the single start belongs to the looping
    // "Music" source and was sent during loading.
    ASSERT_EQ(output->starts().size(), 1u);
    EXPECT_TRUE(output->starts()[0].loop);
}

TEST_F(AudioAssetTest, ValidateChecksSoundFiles) {
    const std::string dir = IRONKEEP_AUDIO_TEST_DATA;
    EXPECT_TRUE(SceneLoader::Validate(dir + "/sounds/click.sound.json").ok());
    LoadResult r = SceneLoader::Validate(dir + "/sounds/broken.sound.json");
    // Both faults are reported from one call, so checking must go on after the first error it
    // finds.
    EXPECT_EQ(r.errors.size(), 2u) << "the unknown key and the unknown generator";
}

}  // namespace
}  // namespace ik::test
