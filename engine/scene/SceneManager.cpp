#include "engine/scene/SceneManager.h"

#include <exception>

#include "engine/core/Log.h"

namespace ik {
namespace {
struct State {
    std::unique_ptr<Scene> scene;
    bool reloadRequested = false;
    std::function<void(Scene&)> onLoaded;
};
State& TheState() {
    static State state;
    return state;
}
}  // namespace

LoadResult SceneManager::LoadScene(const std::string& path) {
    State& s = TheState();
    // The old scene goes first so that single-instance managers of the new one register cleanly.
    s.scene.reset();
    auto scene = std::make_unique<Scene>(path);
    scene->MakeActive();
    if (s.onLoaded) s.onLoaded(*scene);
    LoadResult result = SceneLoader::LoadScene(path, *scene);
    if (!result.ok()) return result;
    s.scene = std::move(scene);
    s.scene->MakeActive();
    return result;
}

void SceneManager::ReloadActiveScene() { TheState().reloadRequested = true; }

void SceneManager::Tick(float deltaTime) {
    State& s = TheState();
    if (!s.scene) return;
    // A fault in one frame's game code is logged and the game goes on with the next frame; an exception that
    // left the loop would end the program in the middle of the scene's teardown.
    try {
        s.scene->Step(deltaTime);
    } catch (const std::exception& e) {
        Log::Error("frame {} of scene '{}' stopped early: {}", s.scene->time().frameCount, s.scene->name(), e.what());
    }
    if (s.reloadRequested) {
        s.reloadRequested = false;
        std::string path = s.scene->path;
        LoadResult r = LoadScene(path);
        for (const auto& e : r.errors) Log::Error("{}", e);
    }
}

Scene* SceneManager::Active() { return TheState().scene.get(); }

void SceneManager::Unload() { TheState().scene.reset(); }

void SceneManager::SetOnLoaded(std::function<void(Scene&)> callback) { TheState().onLoaded = std::move(callback); }

}  // namespace ik
