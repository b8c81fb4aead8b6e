#pragma once
// The guided first session: a fixed sequence of steps, each saved when done.
#include <cstdint>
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

    /// The single instance; none when it is destroyed.
    inline static Ref<TutorialManager> instance;

    /// Kill count at the start of the current kill-counting step.
    int32_t startTotalKilledEnemy = 0;
    /// Enemies of the shoot-down step.
    int32_t shootDownEnemyCount = 3;
    /// Enemies of the mounted-gun step.
    int32_t mountedGunEnemyCount = 3;
    /// The shoot-down and the mounted-gun enemies have been spawned.
    bool isEnemiesStarted = false;
    bool isEnemiesStarted2 = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The preference key of a step: "Tutorial" followed by its index.
    static std::string StepKey(int index);

    /// Sets the hero.
    void InitTutorialManager(Player* player);
    /// The start step (once): takes the kill count, loads the steps and rests the indicator. The kill count
    /// is loaded first if it has not been.
    void StartTutorial();
    /// True once every step is done.
    bool AllTutorialsDone() const { return _allDone; }
    /// Marks the current step done, saves it and moves on.
    void NextTutorial();
    /// Moves back one step.
    void BeforeTutorial() { _tutorialIndex -= 1; }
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
    /// The hero, or null.
    Player* player() const;
    /// True once the start step ran.
    bool started() const { return _started; }

    /// Scene-file fields.
    static void Declare(Declaration<TutorialManager>& d);

private:
    Ref<GameObject> _indicator;
    std::vector<Tutorial> _tutorials;
    std::vector<Ref<AddHelper>> _addHelpers;
    std::vector<Ref<InteractionArea>> _upgradeAreas;
    Ref<GameObject> _stair;
    int32_t _tutorialIndex = 0;
    Ref<ProductCarrier> _mountedGunTray;
    Ref<Player> _player;
    bool _allDone = false;
    Vector3 _indicatorChildStartPosition{0.0f};
    Quaternion _indicatorChildStartRotation = QuaternionIdentity();
    bool _started = false;
};

}  // namespace ik
