#pragma once
// The second filmed scenario: a camera fly-in that ends in an orthographic view, frozen climbers on the first
// tower, enemy waves on several towers, enemies dropped near the top, helper stations opened at once, and
// towers that open and release their helpers once no enemy is left on them.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"

namespace ik {

class AddHelper;
class Camera;
class CameraManager;
class Tower;

/// Driver of the towers scenario.
class Creative2 : public Component {
public:
    /// Enemy counts for the two sides of one tower.
    struct LeftRight {
        int32_t left = 0;
        int32_t right = 0;
        static void Declare(Declaration<LeftRight>& d);
    };

    /// The half-height of the orthographic end view unless the scene sets `orthographicSize`.
    static constexpr float kOrthoSize = 6.55f;
    /// How far the spawners are raised while enemies are dropped near the top.
    static constexpr float kTopLift = 29.0f;
    /// The spawners go back down this long after the drop.
    static constexpr float kTopDropTime = 0.1f;

    /// Disables the camera manager and adds 900 iron.
    void Start() override;
    /// Inspects the towers once the camera move is over; holding A (re)starts the camera move.
    void Update() override;
    void OnDestroy() override;

    /// Moves the camera to `start`, freezes the first tower's climbers, then blends into the orthographic view.
    void StartCamera();
    /// Stops the climb of every enemy on the first tower's left, then right, wall.
    void StopClimbEnemiesOnStartTower();
    /// Waves on every tower, `delayBetweenWaves` apart, while the wave number is below `waveCount`.
    void CreateEnemies();
    /// For every tower: enemies made at raised spawners, which go back down 0.1 s later.
    void CreateEnemiesOnTop();
    /// Hires the helper of every station in `helpers` at once.
    void OpenHelpers();

    /// How many waves `waveCount` sends (wave j is sent while j < waveCount).
    static int WavesFor(float waveCount);

    bool canCheckTowers() const { return _canCheckTowers; }
    float orthographicSize() const { return _orthographicSize; }
    const std::vector<Ref<Tower>>& towers() const { return _towers; }

    /// Scene-file fields and operations.
    static void Declare(Declaration<Creative2>& d);

private:
    std::vector<Ref<AddHelper>> _helpers;
    std::vector<Ref<Tower>> _towers;
    std::vector<LeftRight> _enemyCountForTop;
    std::vector<LeftRight> _enemyCountForClimb;
    Ref<Camera> _mainCamera;
    Ref<Transform> _start;
    float _duration = 2.0f;
    Ref<CameraManager> _cameraManager;
    float _delayBetweenWaves = 3.0f;
    float _waveCount = 1.0f;
    float _orthographicSize = kOrthoSize;
    bool _canCheckTowers = false;
    Tween _cameraMove;
    Tween _projection;
    Tween _timer;
};

}  // namespace ik
