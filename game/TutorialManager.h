#pragma once
// The guided first session: a fixed sequence of steps, each saved when done. An indicator around the hero
// turns towards the current step's target; the helper stations, the upgrade areas and the staircase stay
// closed until the last step, and the start tower sends no enemies before that.
//
//   0 walk to the shoot-down spot      5 pick up bullets
//   1 shoot down the first enemies     6 deliver them to the gun's tray
//   2 dig ore                          7 man the gun against a few enemies
//   3 ride the ore cart                8 buy an upgrade
//   4 run the bullet machine           9 all done: everything opens
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class AddHelper;
class InteractionArea;
class Player;
class ProductCarrier;

/// The tutorial's steps and progress; a single instance on the manager object.
class TutorialManager : public Component {
public:
    /// One step.
    struct Tutorial {
        /// Where the indicator points during the step.
        Ref<GameObject> target;
        /// The carrier whose upgrade completes the upgrade step.
        Ref<ProductCarrier> target2;
        /// The step is finished (saved).
        bool isDone = false;
        /// Scene-file fields.
        static void Declare(Declaration<Tutorial>& d);
    };

    /// The steps by index.
    enum Steps : int32_t {
        kShootDownSpot = 0,
        kShootDown = 1,
        kDig = 2,
        kRideCart = 3,
        kBulletMachine = 4,
        kPickUpBullets = 5,
        kDeliverBullets = 6,
        kMountedGun = 7,
        kUpgrade = 8,
        kAllDone = 9,
    };

    /// The pointer's pose above the gun while the hero is near the gun seat.
    static constexpr float kGunPointerDistance = 2.75f;
    /// The upgrade step's indicator hides within this distance of the upgrade area.
    static constexpr float kUpgradeAreaDistance = 1.0f;

    /// The single instance; none when it is destroyed.
    inline static Ref<TutorialManager> instance;

    /// Kill count at the start of the current kill-counting step.
    int32_t startTotalKilledEnemy = 0;
    /// Enemies of the shoot-down step.
    int32_t shootDownEnemyCount = 3;
    /// Enemies of the mounted-gun step.
    int32_t mountedGunEnemyCount = 3;
    /// The shoot-down and the mounted-gun enemies have been spawned (this run of the game; not saved).
    bool isEnemiesStarted = false;
    bool isEnemiesStarted2 = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The preference key of a step: "Tutorial" followed by its index.
    static std::string StepKey(int index);

    /// Sets the hero.
    void InitTutorialManager(Player* player);
    /// The start step (once): takes the kill count, loads the steps, rests the indicator, closes what stays
    /// closed during the tutorial and applies the resume rules. The kill count is loaded first if it has not been.
    void StartTutorial();
    /// True once every step is done.
    bool AllTutorialsDone() const { return _allDone; }
    /// Marks the current step done, saves it and moves on.
    void NextTutorial();
    /// Moves back one step.
    void BeforeTutorial();
    /// Shows the indicator.
    void OpenIndicator();
    /// Hides the indicator.
    void CloseIndicator();
    /// Writes the current step's flag (nothing past the last step).
    void Save();
    /// Reads the steps' flags up to the first one not done, which becomes current.
    void Load();

    /// The current step.
    int32_t tutorialIndex() const { return _tutorialIndex; }
    /// The steps.
    const std::vector<Tutorial>& tutorials() const { return _tutorials; }
    /// The current step's target, or null.
    GameObject* CurrentTarget() const;
    /// The indicator root, or null.
    GameObject* indicator() const { return _indicator.Get(); }
    /// The hero, or null.
    Player* player() const;
    /// True once the start step ran.
    bool started() const { return _started; }
    /// Game time (seconds since the scene started) at which each step index, 0 to 9, first became current in
    /// this run of the game; none for a step not reached.
    const std::vector<std::optional<double>>& stepReachedAt() const { return _stepReachedAt; }

    /// Scene-file fields.
    static void Declare(Declaration<TutorialManager>& d);

private:
    /// Turns the indicator towards the current target and, during the gun step, poses the pointer.
    void UpdateIndicator();
    /// The current step's check.
    void CheckStep();
    /// The last step: everything opens.
    void FinishTutorial();
    /// The saved progress says where to go on: steps whose proof is gone are done again.
    void ApplyResumeRules();
    /// Opens the upgrade area of the upgrade step and rests the pointer.
    void PrepareUpgradeStep();
    /// The kill count now (0 without a phase manager).
    int32_t KilledEnemies() const;
    /// The scripted group of a kill-counting step, once per run of the game.
    void StartTutorialEnemies(int32_t count, bool isLeft);
    /// Closes or opens what stays closed during the tutorial.
    void SetClosedDuringTutorial(bool open);
    /// Notes the time the current step is reached.
    void NoteStepReached();

    Ref<GameObject> _indicator;
    std::vector<Tutorial> _tutorials;
    std::vector<Ref<AddHelper>> _addHelpers;
    std::vector<Ref<InteractionArea>> _upgradeAreas;
    Ref<GameObject> _stair;
    // The staircases of the towers further on: closed and opened with the first one.
    std::vector<Ref<GameObject>> _laterStairs;
    int32_t _tutorialIndex = 0;
    Ref<ProductCarrier> _mountedGunTray;
    Ref<Player> _player;
    bool _allDone = false;
    Vector3 _indicatorChildStartPosition{0.0f};
    Quaternion _indicatorChildStartRotation = QuaternionIdentity();
    bool _started = false;
    std::vector<std::optional<double>> _stepReachedAt = std::vector<std::optional<double>>(kAllDone + 1);
};

}  // namespace ik
