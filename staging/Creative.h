#pragma once
// The first filmed scenario: enemies climb the current tower's left wall from raised spawners while the hero,
// taken out of the player's hands, rolls out a fence, walks a curved path and rolls out a second fence; then
// control comes back and the hero can man the pre-loaded gun.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"

namespace ik {

class AddHelper;
class Character;
class Fence;
class InputManager;
class MountedGun;
class Player;
class Tower;

/// Driver of the fence scenario; a single instance.
class Creative : public Component {
public:
    /// How far the left spawners are raised (and their finish points lowered, so the climb ends where it did).
    static constexpr float kSpawnerLift = 17.0f;
    /// The hero's heading while he rolls a fence.
    static constexpr float kRollHeading = -45.0f;
    /// The scripted part starts this long after StartCreative.
    static constexpr float kScriptDelay = 4.0f;

    /// The single live driver.
    inline static Ref<Creative> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the enemies at once and the scripted hero 4 s later; once only.
    void StartCreative();
    /// Raises every spawner under `parent` by `lift` and lowers its first child (the finish point) by as much.
    static void LiftSpawners(Transform* parent, float lift);

    /// True from the moment the hero is taken over until control is given back.
    bool isScripted() const { return _scripted; }
    Player* player() const;

    /// Scene-file fields and operations.
    static void Declare(Declaration<Creative>& d);

private:
    void TakeControl();
    void GiveBackControl();
    /// Moves the hero to `to` over `duration`, laying `fence` as he goes; `done` runs when he arrives.
    void RollFence(Fence* fence, Transform* to, float duration, void (Creative::*done)());
    void AfterFirstFence();
    void AfterWalk();
    void AfterSecondFence();
    void Fire(int hash);

    int32_t _enemyCount = 0;
    float _nextEnemiesDelay = 3.0f;
    std::vector<Ref<Transform>> _startFence;
    Ref<Fence> _fence1;
    float _startFenceDuration = 3.0f;
    std::vector<Ref<Transform>> _walkPoints;
    float _walkPointsDuration = 3.0f;
    std::vector<Ref<Transform>> _endFence;
    Ref<Fence> _fence2;
    float _endFenceDuration = 3.0f;
    Ref<Template> _bulletPack;
    Ref<MountedGun> _mountedGun;
    int32_t _numberOfBulletPackCount = 0;
    Ref<Player> _player;
    int _pushHash = 0;
    int _walkHash = 0;
    int _idleHash = 0;
    int _runHash = 0;
    Ref<AddHelper> _addHelper;
    Ref<Character> _fake;
    Ref<InputManager> _inputManager;
    bool _scripted = false;
    bool _started = false;
    Tween _move;
    Tween _turn;
};

}  // namespace ik
