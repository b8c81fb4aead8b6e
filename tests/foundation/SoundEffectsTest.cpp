// Sound effects by kind: the committed clips load and play once through the manager object's source; the
// saved sound switch silences them (and the global volume) from the first frame; turning it over is saved.
#include "foundation/SoundEffects.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioOutput.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "foundation/SecuredPrefs.h"

namespace ik::test {
namespace {

// The preference folder lasts for a whole test, while Start may be called several times in it. A
// value saved under one scene is therefore what the next scene finds, as at a new start of the
// game.
class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ironkeep-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _folder = pattern;
        _previousPrefs = PlayerPrefs::SetDefault(PlayerPrefs::Open(_folder));
        RegisterAudioComponents();
        ComponentRegistry::Instance().Register<SoundEffects>("SoundEffects");
        auto recorder = std::make_unique<RecordingAudioOutput>();
        output = recorder.get();
        _previousOutput = AudioOutput::Install(std::move(recorder));
        AudioListener::SetVolume(1.0f);
    }
    void TearDown() override {
        scene.reset();
        AudioOutput::Install(std::move(_previousOutput));
        AudioListener::SetVolume(1.0f);
        PlayerPrefs::SetDefault(std::move(_previousPrefs));
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    /// A manager object with a source and every effect's clip, started.
    SoundEffects& Start() {
        // The assignment destroys the scene of an earlier Start before LoadScene creates the new
        // manager, so two managers are never alive together and Instance below is the new one.
        scene = std::make_unique<Scene>("sound");
        const Json j = Json::parse(R"({"objects": [{"name": "Managers", "components": [
            {"type": "AudioSource"},
            {"type": "SoundEffects", "digHit": "sounds/dig_hit.sound.json", "pickUp": "sounds/pick_up.sound.json",
             "drop": "sounds/drop.sound.json", "cartRoll": "sounds/cart_roll.sound.json",
             "machinePress": "sounds/machine_press.sound.json", "coin": "sounds/coin.sound.json",
             "shot": "sounds/shot.sound.json", "punch": "sounds/punch.sound.json",
             "enemyDeath": "sounds/enemy_death.sound.json", "upgrade": "sounds/upgrade.sound.json",
             "stairStep": "sounds/stair_step.sound.json"}]}]})");
        const LoadResult loaded = SceneLoader::LoadScene(j, "sound.scene.json", *scene);
        EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
        scene->Step(1.0f / 60.0f);
        return *SoundEffects::Instance();
    }

    RecordingAudioOutput* output = nullptr;
    std::unique_ptr<Scene> scene;

private:
    std::filesystem::path _folder;
    std::shared_ptr<PlayerPrefs> _previousPrefs;
    std::unique_ptr<AudioOutput> _previousOutput;
};

TEST_F(SoundEffectsTest, EveryEffectHasAClipAndPlaysItOnce) {
    SoundEffects& effects = Start();
    // Goes through the effects by number, which needs the enum to run from 0 to kEffectCount - 1
    // without gaps.
    for (int i = 0; i < SoundEffects::kEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        AudioClip* clip = effects.clip(effect);
        ASSERT_NE(clip, nullptr) << i;
        EXPECT_GT(clip->length(), 0.03f) << i;
        EXPECT_LT(clip->length(), 1.0f) << "an effect is short: " << i;
        SoundEffects::Play(effect);
        // The output is not cleared between rounds, so a count of one also shows that no earlier
        // effect played this same clip; a shared clip would stand at two.
        EXPECT_EQ(output->CountStarts(clip), 1u) << i;
    }
    EXPECT_EQ(output->CountAudible(), static_cast<std::size_t>(SoundEffects::kEffectCount));
}

TEST_F(SoundEffectsTest, TheSavedSwitchSilencesEffectsFromTheStartAndTurningItOverIsSaved) {
    struct Case {
        std::optional<int> saved;
        bool heard;
    };
    // The case with nothing saved has to come first: the store is kept between rounds, and each
    // round ends by saving the switch. Round one leaves 0, which round two overwrites with 1;
    // round two leaves 0 again, and round three ends with 1.
    const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}};
    for (const Case& c : cases) {
        // Saved before Start, because the test is about what a new manager reads when it begins.
        if (c.saved) SecuredPrefs::SetInt(SoundEffects::kSoundKey, *c.saved);
        SoundEffects& effects = Start();
        // Drops whatever starting the scene recorded, so the count below is the coin's alone.
        output->Clear();
        SoundEffects::Play(SoundEffect::Coin);
        EXPECT_EQ(output->CountAudible(), c.heard ? 1u : 0u) << (c.saved ? *c.saved : -1);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.heard ? 1.0f : 0.0f);
        // A silenced effect still counts as a request. The figure is 1 in each round because each
        // Start makes a new component.
        EXPECT_EQ(effects.requests(SoundEffect::Coin), 1);

        effects.ChangeSoundState();
        // The default of 1 cannot hide a switch that was not saved: in the silent case a 0 is
        // already stored, and in the others the expected value is 0.
        EXPECT_EQ(SecuredPrefs::GetInt(SoundEffects::kSoundKey, 1), c.heard ? 0 : 1);
        output->Clear();
        SoundEffects::Play(SoundEffect::Coin);
        // The same manager is still running, so the change has to work at once, without a new
        // start.
        EXPECT_EQ(output->CountAudible(), c.heard ? 0u : 1u) << "after turning it over";
    }
}

}  // namespace
}  // namespace ik::test
