#pragma once
// Frame time of the active scene. During a fixed step, deltaTime is the fixed step.
#include <cstdint>

namespace ik {

/// The clock of one scene.
struct SceneTime {
    double time = 0.0;          ///< scaled seconds since the scene started
    double unscaledTime = 0.0;  ///< real seconds since the scene started
    double fixedTime = 0.0;     ///< scaled seconds of completed fixed steps
    float deltaTime = 0.0f;     ///< scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  ///< most scaled time the fixed steps catch up per frame
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
};

/// Static access to the active scene's clock (0 everywhere when there is no scene).
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace ik
