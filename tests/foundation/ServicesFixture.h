/*
 * Gives each test a fresh set of the process-wide services that the components use, and puts the
 * earlier ones back afterwards. SetUp swaps in a preference store in a new folder and a recording
 * output, registers the component types and resets the shared state; a test then calls Load to
 * build a scene and Step to run it on. TearDown goes the other way, starting with the scene. The
 * types must be registered before Load, because the scene text names components by their type.
 */
#pragma once
// A temporary preference store, a recording sound output, the foundation's components registered and the
// device facts and global state put back after each test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioOutput.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/Device.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiComponents.h"
#include "foundation/FoundationComponents.h"
#include "foundation/Global.h"
#include "foundation/Localisation.h"
#include "foundation/SoundEffects.h"
#include "foundation/UtilScript.h"

namespace ik::test {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array, and the
        // folder is read from it only after the call.
        char pattern[] = "/tmp/ironkeep-services-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        _previousPrefs = PlayerPrefs::SetDefault(PlayerPrefs::Open(folder));
        RegisterAudioComponents();
        RegisterUiComponents();
        RegisterFoundationComponents();
        ComponentRegistry::Instance().Register<SoundEffects>("SoundEffects");
        auto recorder = std::make_unique<RecordingAudioOutput>();
        // The pointer is taken before the move, which leaves recorder null. It does not own the
        // output and is good until TearDown installs the previous one.
        output = recorder.get();
        _previousOutput = AudioOutput::Install(std::move(recorder));
        AudioListener::SetVolume(1.0f);
        Device::Reset();
        Global::Reset();
        Localisation::Reset();
        UtilScript::SetCacheFolder(folder / "CachedData");
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while the test's own store and
        // output are still installed.
        scene.reset();
        AudioOutput::Install(std::move(_previousOutput));
        AudioListener::SetVolume(1.0f);
        PlayerPrefs::SetDefault(std::move(_previousPrefs));
        Device::Reset();
        Global::Reset();
        Localisation::Reset();
        Screen::Reset();
        UtilScript::SetCacheFolder({});
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    /// Loads a scene from JSON text and steps one frame.
    Scene& Load(const std::string& objects) {
        // Ends the old scene before the new one is constructed; assignment alone would build the
        // new one while the old still lived.
        scene.reset();
        scene = std::make_unique<Scene>("services");
        // The argument is the bare array of objects, so "[]" gives an empty scene.
        const Json j = Json::parse("{\"objects\": " + objects + "}");
        const LoadResult loaded = SceneLoader::LoadScene(j, "services.scene.json", *scene);
        EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
        scene->Step(1.0f / 60.0f);
        return *scene;
    }
    void Step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) scene->Step(dt);
    }

    std::filesystem::path folder;
    RecordingAudioOutput* output = nullptr;
    std::unique_ptr<Scene> scene;

private:
    std::shared_ptr<PlayerPrefs> _previousPrefs;
    std::unique_ptr<AudioOutput> _previousOutput;
};

}  // namespace ik::test
