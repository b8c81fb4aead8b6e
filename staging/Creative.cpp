/*
 * StartCreative sets off two coroutines side by side: one sends the enemies, the other waits and
 * then takes the hero over. The hero's part is a chain in which the end of one tween calls the
 * next step: TakeControl, RollFence, AfterFirstFence, AfterWalk, RollFence again,
 * AfterSecondFence, GiveBackControl. Missing fence points cut the chain short by going straight to
 * GiveBackControl. Waits and tween callbacks hold Refs and resolve them again, since objects may
 * vanish in between. _move and _turn own the running tweens, and each is killed before it is
 * replaced.
 */
#include "staging/Creative.h"

#include "characters/LevelInPlay.h"
#include "characters/Player.h"
#include "combat/EnemyManager.h"
#include "combat/Fence.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "production/AddHelper.h"
#include "production/Product.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {

constexpr int kEnemyPasses = 10;
constexpr float kPassGapMin = 1.0f;
constexpr float kPassGapMax = 2.0f;
constexpr float kTurnToWalkTime = 0.3f;
constexpr float kToSecondFenceTime = 0.1f;
constexpr float kWalkLookAhead = 0.5f;

// The on-screen stick has nothing to steer while the hero is scripted: it is put away and brought back with
// the input.
void ShowJoystick(Scene* scene, bool on) {
    if (!scene) return;
    for (OnScreenJoystick* joystick : scene->FindObjectsOfType<OnScreenJoystick>(true)) joystick->SetEnabled(on);
}

// Null when no level is in play; CreateFirstEnemies then ends at once, while the hero's script
// still runs.
Tower* CurrentTower() {
    LevelInPlay* level = LevelInPlay::Current();
    return level ? level->CurrentTower() : nullptr;
}

// The enemies of the scenario: the first two at once, then ten passes over the rest of the left spawners.
Routine CreateFirstEnemies(Ref<Creative> self, Ref<Tower> towerRef, float nextDelay) {
    Tower* tower = towerRef.Get();
    if (!tower) co_return;
    // The lift comes before the first CreateEnemy, so that these enemies already start from the
    // raised spawners.
    Creative::LiftSpawners(tower->GetLeftSpawnersParent(), Creative::kSpawnerLift);
    if (EnemyManager* enemies = EnemyManager::instance.Get()) {
        enemies->CreateEnemy(tower, 0, true);
        enemies->CreateEnemy(tower, 1, true);
    }
    co_await WaitForSeconds(nextDelay);
    for (int pass = 0; pass < kEnemyPasses; ++pass) {
        // The tower and the manager are looked up anew in each pass, because either may have gone
        // during the wait.
        tower = towerRef.Get();
        EnemyManager* enemies = EnemyManager::instance.Get();
        if (!self || !tower || !enemies) co_return;
        // Spawners 0 and 1 have had their turn above, so the passes begin at 2: with 6 left
        // spawners a pass asks for 4 enemies, and ten passes for 40.
        for (int i = 2; i < tower->GetLeftSpawnerCount(); ++i) enemies->CreateEnemy(tower, i, true);
        // The gap is drawn anew after each pass, so the ten passes take between 10 and 20 seconds.
        co_await WaitForSeconds(Random::Range(kPassGapMin, kPassGapMax));
    }
}

// The step comes in as a member pointer because TakeControl is private: this free function could
// not name it, but StartCreative can.
Routine StartScript(Ref<Creative> self, void (Creative::*takeControl)()) {
    co_await WaitForSeconds(Creative::kScriptDelay);
    if (Creative* creative = self.Get()) (creative->*takeControl)();
}

}  // namespace

void Creative::Awake() {
    // The first driver stays; a later one destroys itself and leaves before touching the shared
    // instance.
    if (instance && instance.Get() != this) {
        Destroy(this);
        return;
    }
    instance = this;
    // The hero's controller plays its pushing clip under "RideCart" (the cart push).
    _pushHash = Animator::StringToHash("RideCart");
    _walkHash = Animator::StringToHash("Walk");
    _idleHash = Animator::StringToHash("Idle");
    _runHash = Animator::StringToHash("Run");
}

void Creative::Start() {
    if (MountedGun* gun = _mountedGun.Get()) {
        if (ProductCarrier* tray = gun->GetProductCarrier()) {
            tray->Upgrade();
            const Template* pack = _bulletPack.Get();
            // Without a pack template the loop ends at its first test, and the tray is upgraded
            // but gets nothing.
            for (int32_t i = 0; pack && i < _numberOfBulletPackCount; ++i) {
                GameObject& made = Instantiate(*pack);
                tray->GiveProduct(made.GetComponent<Product>(), false, true, 0.0f);
            }
        }
    }
    if (GameManager* game = GameManager::instance.Get()) _player = game->player();
    // The hero waits at point 0 with the rolling heading, because the first roll runs from here to
    // point 1 and TakeControl does not turn him.
    if (Player* hero = _player.Get(); hero && !_startFence.empty() && _startFence[0]) {
        hero->transform().SetPosition(_startFence[0]->position());
        hero->transform().SetRotation(Euler(Vector3(0.0f, kRollHeading, 0.0f)));
    }
}

void Creative::OnDestroy() {
    _move.Kill();
    _turn.Kill();
    // A rejected duplicate is destroyed too, so the instance is cleared only by the driver it
    // points to.
    if (instance.Get() == this) instance = nullptr;
}

Player* Creative::player() const { return _player.Get(); }

// The finish point is a child and rises with its spawner, so lowering it by the same amount
// cancels the lift, as long as the spawner is neither tilted nor scaled. With lift 17, a spawner
// at y 2 goes to 19 and its finish from local 10 to -7: the finish stays at 12. A negative lift
// undoes an earlier one, which Creative2 relies on.
void Creative::LiftSpawners(Transform* parent, float lift) {
    if (!parent) return;
    for (Transform* spawner : parent->children()) {
        Vector3 p = spawner->localPosition();
        p.y += lift;
        spawner->SetLocalPosition(p);
        if (spawner->childCount() == 0) continue;
        Transform* finish = spawner->GetChild(0);
        Vector3 f = finish->localPosition();
        f.y -= lift;
        finish->SetLocalPosition(f);
    }
}

void Creative::StartCreative() {
    // The scenario plays once: a second start would lift the spawners again.
    if (_started) return;
    _started = true;
    // The tower is chosen now and kept for all passes, even if the level moves on to another one
    // meanwhile.
    StartRoutine(CreateFirstEnemies(Ref<Creative>(this), Ref<Tower>(CurrentTower()), _nextEnemiesDelay));
    StartRoutine(StartScript(Ref<Creative>(this), &Creative::TakeControl));
}

void Creative::Fire(int hash) {
    Player* hero = _player.Get();
    if (Animator* animator = hero ? hero->GetAnimator() : nullptr) animator->SetTrigger(hash);
}

void Creative::TakeControl() {
    Player* hero = _player.Get();
    if (!hero) return;
    _scripted = true;
    // GiveBackControl repeats this lookup, the designer's manager first and the global one
    // otherwise; keep the two alike, so that the manager switched off is the one switched on
    // again.
    InputManager* input = _inputManager ? _inputManager.Get() : InputManager::instance.Get();
    if (input) input->SetEnabled(false);
    ShowJoystick(scene(), false);
    hero->SetEnabled(false);
    Fire(_pushHash);
    // This test comes after the takeover, so GiveBackControl has a complete state to undo.
    if (_startFence.size() < 2) return GiveBackControl();
    RollFence(_fence1.Get(), _startFence[1].Get(), _startFenceDuration, &Creative::AfterFirstFence);
}

// Both fences go through here, and only the step in `done` differs. Without a fence the hero still
// makes the move and `done` still runs; without a hero or a target the script ends.
void Creative::RollFence(Fence* fence, Transform* to, float duration, void (Creative::*done)()) {
    Player* hero = _player.Get();
    if (!hero || !to) return GiveBackControl();
    Ref<Creative> self(this);
    Ref<Fence> fenceRef(fence);
    Ref<Transform> heroRef(&hero->transform());
    _move.Kill();
    _move = Tween::Move(hero->transform(), to->position(), duration)
                .OnStart([fenceRef, heroRef, duration] {
                    Fence* f = fenceRef.Get();
                    Transform* h = heroRef.Get();
                    Transform* holder = f ? f->mainParent() : nullptr;
                    if (!f || !h || !holder) return;
                    // The holder is hung under the hero so that it travels with him. Its
                    // localScale is read after that, and is therefore the scale relative to the
                    // hero. The shrinking gets the same duration as the move, so both end
                    // together.
                    holder->SetParent(h);
                    f->SetFence();
                    f->ScaleDownMain(duration, &f->transform(), holder->localScale().x);
                })
                .OnUpdate([fenceRef] {
                    if (Fence* f = fenceRef.Get()) f->SetFence();
                })
                .OnComplete([self, done] {
                    if (Creative* c = self.Get()) (c->*done)();
                });
}

void Creative::AfterFirstFence() {
    Player* hero = _player.Get();
    if (!hero) return;
    Fire(_runHash);
    std::vector<Vector3> points;
    for (const Ref<Transform>& p : _walkPoints) {
        // Empty entries in the scene's list are left out, so the path is built from real points
        // only.
        if (p) points.push_back(p->position());
    }
    // With no path to walk, the hero goes on to the second fence from where he stands.
    if (points.empty()) return AfterWalk();
    const Vector3 to = points.front() - hero->transform().position();
    Ref<Creative> self(this);
    _turn.Kill();
    // He first turns towards the first point, and the walk starts only when the turn is done. The
    // points are captured by value, because the local vector is gone by then.
    _turn = Tween::RotateQuaternion(hero->transform(), LookRotation(Normalized(to)), kTurnToWalkTime)
                .OnComplete([self, points] {
                    Creative* c = self.Get();
                    Player* h = c ? c->_player.Get() : nullptr;
                    if (!h) return;
                    PathOptions options;
                    options.type = PathType::CatmullRom;
                    options.mode = PathMode::Full3D;
                    options.resolution = 10;
                    options.orientToPath = true;
                    options.lookAhead = kWalkLookAhead;
                    c->_move.Kill();
                    c->_move = Tween::Path(h->transform(), points, c->_walkPointsDuration, options).OnComplete([self] {
                        if (Creative* again = self.Get()) again->AfterWalk();
                    });
                });
}

void Creative::AfterWalk() {
    Player* hero = _player.Get();
    if (!hero) return;
    Fire(_pushHash);
    if (_endFence.size() < 2 || !_endFence[0] || !_endFence[1]) return GiveBackControl();
    _move.Kill();
    // Move and turn start together and last equally long, but only the turn's end leads on.
    // RollFence then kills what may be left of the move and starts from where the hero is.
    _move = Tween::Move(hero->transform(), _endFence[0]->position(), kToSecondFenceTime);
    Ref<Creative> self(this);
    _turn.Kill();
    _turn = Tween::Rotate(hero->transform(), Vector3(0.0f, kRollHeading, 0.0f), kToSecondFenceTime).OnComplete([self] {
        Creative* c = self.Get();
        // The list is checked again after the wait; an empty second point is left to RollFence,
        // which then gives control back.
        if (!c || c->_endFence.size() < 2) return;
        c->RollFence(c->_fence2.Get(), c->_endFence[1].Get(), c->_endFenceDuration, &Creative::AfterSecondFence);
    });
}

void Creative::AfterSecondFence() {
    Fire(_idleHash);
    if (MountedGun* gun = _mountedGun.Get()) {
        // The gun's collider is switched on before control returns, so the gun is ready when the
        // player can steer again. Only the full chain gets here; a script cut short leaves the
        // collider as it was.
        if (Collider* seat = gun->GetComponent<Collider>()) seat->SetEnabled(true);
    }
    GiveBackControl();
}

// Undoes TakeControl, both at the end of the script and when it is cut short. Input and joystick
// come back even if the hero is gone.
void Creative::GiveBackControl() {
    _scripted = false;
    InputManager* input = _inputManager ? _inputManager.Get() : InputManager::instance.Get();
    if (input) input->SetEnabled(true);
    ShowJoystick(scene(), true);
    if (Player* hero = _player.Get()) hero->SetEnabled(true);
}

// The strings are the keys used in scene files, some with a leading underscore and some without,
// so renaming one breaks the scenes that set it. The minimum of 0.01 keeps the tween durations
// above zero.
void Creative::Declare(Declaration<Creative>& d) {
    d.Field("enemyCount", &Creative::_enemyCount)
        .Field("nextEnemiesDelay", &Creative::_nextEnemiesDelay)
        .Min(0)
        .Field("startFence", &Creative::_startFence)
        .Field("fence1", &Creative::_fence1)
        .Field("_startFenceDuration", &Creative::_startFenceDuration)
        .Min(0.01)
        .Field("walkPoints", &Creative::_walkPoints)
        .Field("_walkPointsDuration", &Creative::_walkPointsDuration)
        .Min(0.01)
        .Field("endFence", &Creative::_endFence)
        .Field("fence2", &Creative::_fence2)
        .Field("_endFenceDuration", &Creative::_endFenceDuration)
        .Min(0.01)
        .Field("bulletPack", &Creative::_bulletPack)
        .Field("mountedGun", &Creative::_mountedGun)
        .Field("numberOfBulletPackCount", &Creative::_numberOfBulletPackCount)
        .Range(0, 1000)
        .Field("addHelper", &Creative::_addHelper)
        .Field("fake", &Creative::_fake)
        .Field("inputManager", &Creative::_inputManager)
        .Operation("StartCreative", &Creative::StartCreative);
}

}  // namespace ik
