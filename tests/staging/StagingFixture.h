#pragma once
// A fixture for staging tests: the game's fixture with the staging components registered, and the shipped
// staging scenes loaded and played under an input script.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/scene/SceneLoader.h"
#include "game/InputScript.h"
#include "staging/StagingComponents.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {

class StagingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterStagingComponents();
    }

    /// Loads a shipped scene (a path under assets/) with the engine generator seeded.
    Scene& LoadShipped(std::string_view path) {
        Random::InitState(1);
        _scene.reset();
        _scene = std::make_unique<Scene>("staging");
        LoadResult loaded = SceneLoader::LoadScene(path, *_scene);
        EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
        _script.reset();
        return *_scene;
    }

    /// Plays `scriptText` from now on (times are game seconds of the scene).
    void UseScript(std::string_view scriptText) {
        std::string error;
        _script = InputScript::Parse(scriptText, error);
        ASSERT_TRUE(_script.has_value()) << error;
    }

    /// Steps `seconds` of frames of 1/60 s, feeding the script when there is one.
    void Play(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            if (_script) {
                _script->Feed(*_scene, kFrame);
            }
            _scene->Step(kFrame);
        }
    }

    std::optional<InputScript> _script;
};

}  // namespace ik::test
