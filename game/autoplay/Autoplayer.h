#pragma once
// A player robot. It looks at the level as a player looks at the screen (AutoplayView: where things are,
// what they show, what the HUD reads and where the tutorial's arrow points) and plays only through the
// input layer: it writes stick positions and taps on the HUD's buttons into an input script, which is played
// like a recorded session. It follows the tutorial's arrow while there is one, then
// keeps playing: it digs, rides the cart to the bullet machine, feeds and mans the gun, collects the money,
// pays the staircases with iron and the helper stations and upgrades with money.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Maths.h"
#include "engine/scene/Object.h"
#include "game/InputScript.h"
#include "game/autoplay/AutoplayView.h"

namespace ik {

class GameObject;
class Scene;

/// Plays a level through the input layer.
class Autoplayer {
public:
    /// What the robot is about.
    enum class Job {
        None,
        StandOnSpot,   ///< at a shoot-down spot until its enemies are down
        Dig,           ///< at the ore site until the cart is full
        RideCart,      ///< the cart to the bullet machine
        CollectPacks,  ///< bullet packs from the machine's tray
        DeliverPacks,  ///< packs onto a gun's tray
        ManGun,        ///< in a gun's seat
        CollectMoney,  ///< the money a gun's kills left on its tray
        BuyUpgrade,    ///< in an upgrade area, tapping its panel's button
        PayStation,    ///< standing in a helper station
        PayStair,      ///< standing at a staircase's foot
        Fight,         ///< close to the enemies on the tower top, where the hero's gun reaches them
    };

    /// Seconds between two looks at the level.
    static constexpr double kLookInterval = 0.1;

    /// Looks, decides, and feeds the input of `scene`'s next step (call before every step, as an input
    /// script's Feed).
    void Feed(Scene& scene, float deltaTime);

    /// The job now.
    Job job() const { return _job; }
    /// The name of a job.
    static std::string_view JobName(Job job);
    /// The stick and taps the robot played, as an input script.
    const InputScript& played() const { return _script; }
    /// Taps made so far.
    int taps() const { return _taps; }
    /// Called with a line whenever the robot takes up a job: game time, the job, where, money and iron.
    std::function<void(const std::string&)> journal;

private:
    /// Picks the next job (from the arrow during the tutorial, else by what the level needs).
    void Choose(const AutoplayView& v, double now);
    /// True while the tutorial's steps go on.
    bool TutorialRunning(const AutoplayView& v) const;
    /// Picks from what the level needs, once the tutorial is over.
    bool ChooseIdle(const AutoplayView& v, double now);
    /// Starts a job at a place.
    void Start(Job job, const AutoplayView::Place* at, double now);
    /// One look's worth of the job: the stick, and whether the job is over.
    Vector2 Work(const AutoplayView& v, double now, bool& over);
    /// The place the job is at in this look, or null when it is gone.
    const AutoplayView::Place* At(const AutoplayView& v) const;
    /// The stick that walks the hero towards `goal` over the walkable surface; zero once within `arrive`.
    Vector2 Steer(const AutoplayView& v, const Vector3& goal, float arrive);
    /// Presses a button of the HUD.
    void Tap(const Vector2& screen);

    InputScript _script;
    Vector2 _axes{0.0f};
    double _nextLook = 0.0;
    AutoplayView::Index _index;  // the level's work places and enemies, kept between looks

    Job _job = Job::None;
    Ref<GameObject> _at;
    double _jobStarted = 0.0;
    /// The job's activity has begun (digging, riding, seated, standing still).
    bool _begun = false;
    /// What the job watches to tell it is done (money or iron before paying, the level before an upgrade).
    int32_t _watch = 0;
    /// Since when the hero stands at a gun's seat without sitting down, or -1.
    double _seatedSince = -1.0;
    /// Helpers the robot has hired in this run.
    int _helpersHired = 0;
    /// The tower whose top the robot fights for.
    int _fightTower = -1;
    /// The tutorial's arrow has been seen: its steps come first.
    bool _tutorial = false;
    /// The place the arrow pointed at in the last look, and since when.
    Ref<GameObject> _arrowAt;
    double _arrowSince = 0.0;

    /// Where the hero was when the stick last pushed, to tell when he is stuck.
    Vector3 _lastAt{0.0f};
    double _stuckSince = -1.0;
    double _nudgeUntil = -1.0;
    Vector2 _nudge{0.0f};
    float _nudgeSide = 1.0f;
    int32_t _seenMoney = 0;
    int32_t _seenIron = 0;
    /// The game time of the present look.
    double _now = 0.0;

    /// A tap to play with the next stick line, in screen pixels.
    std::optional<Vector2> _tapAt;
    double _nextTap = 0.0;
    int _taps = 0;
};

}  // namespace ik
