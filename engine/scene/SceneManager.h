#pragma once
// Owns the active scene between frames: loading, and reloading it when game code asks.
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace ik {

/// The running scene and requests to replace it.
class SceneManager {
public:
    /// Replaces the active scene with the file's; on error the current scene stays and the errors return.
    static LoadResult LoadScene(const std::string& path);
    /// Asks for the active scene to be loaded again from its file after the current frame.
    static void ReloadActiveScene();
    /// Steps the active scene one frame, then carries out a pending reload.
    static void Tick(float deltaTime);
    /// The active scene, or null.
    static Scene* Active();
    /// Drops the active scene.
    static void Unload();
    /// Called with the new scene right after it loads (the app installs its systems here).
    static void SetOnLoaded(std::function<void(Scene&)> callback);
};

}  // namespace ik
