/*
 * The scene triggers the camera move, the waves, the drop and the helpers as separate operations,
 * in no fixed order. The camera move is a chain: the flight ends, the blend and a timer start, and
 * the timer hands the view to the camera manager and sets _canCheckTowers, after which Update
 * checks the towers every frame. Waves and drops are coroutines that pair tower i with count i and
 * stop at the end of the shorter list.
 */
#include "staging/Creative2.h"

#include <cmath>

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Tower.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "foundation/ExtensionsMotion.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "production/AddHelper.h"
#include "staging/Creative.h"

namespace ik {
namespace {

constexpr int32_t kStartIron = 900;
// A wave count beyond this is a scene fault; the waves stop there.
constexpr int kMaxWaves = 1000;

// The lists are taken by value so that the coroutine owns them across its waits; references could
// dangle, and later changes to the component's fields don't reach waves already under way.
Routine Waves(Ref<Creative2> self, std::vector<Ref<Tower>> towers, std::vector<Creative2::LeftRight> counts,
              float waveCount, float delay) {
    const int waves = Creative2::WavesFor(waveCount);
    for (int j = 0; j < waves; ++j) {
        EnemyManager* enemies = EnemyManager::instance.Get();
        if (!self || !enemies) co_return;
        for (std::size_t i = 0; i < towers.size() && i < counts.size(); ++i) {
            Tower* tower = towers[i].Get();
            if (!tower) continue;
            enemies->CreateEnemiesWave(tower, counts[i].left, true);
            enemies->CreateEnemiesWave(tower, counts[i].right, false);
        }
        co_await WaitForSeconds(delay);
    }
}

void LiftBothSides(Tower& tower, float lift) {
    Creative::LiftSpawners(tower.GetLeftSpawnersParent(), lift);
    Creative::LiftSpawners(tower.GetRightSpawnersParent(), lift);
}

Routine DropOnTop(Ref<Creative2> self, std::vector<Ref<Tower>> towers, std::vector<Creative2::LeftRight> counts) {
    for (std::size_t i = 0; i < towers.size() && i < counts.size(); ++i) {
        Tower* tower = towers[i].Get();
        EnemyManager* enemies = EnemyManager::instance.Get();
        // This test stands before the lift, and the tower before has been lowered by now, so
        // leaving here keeps no spawner raised.
        if (!self || !enemies) co_return;
        if (!tower) continue;
        LiftBothSides(*tower, Creative2::kTopLift);
        enemies->CreateEnemies(tower, counts[i].left, true);
        enemies->CreateEnemies(tower, counts[i].right, false);
        // Towers are served one after another, each holding up the next for 0.1 s: the fifth gets
        // its enemies about 0.4 s after the first.
        co_await WaitForSeconds(Creative2::kTopDropTime);
        // The same lift with its sign turned puts spawners and finish points back where they were.
        if (Tower* again = towers[i].Get()) LiftBothSides(*again, -Creative2::kTopLift);
    }
}

}  // namespace

void Creative2::LeftRight::Declare(Declaration<LeftRight>& d) {
    d.Field("left", &LeftRight::left).Range(0, 1000).Field("right", &LeftRight::right).Range(0, 1000);
}

int Creative2::WavesFor(float waveCount) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(waveCount > 0.0f)) return 0;
    // Rounding up matches the rule j < waveCount: 2.5 sends waves 0, 1 and 2, so 3, and 3.0 also
    // sends 3.
    return std::min(static_cast<int>(std::ceil(waveCount)), kMaxWaves);
}

void Creative2::Start() {
    if (CameraManager* cameras = _cameraManager.Get()) cameras->SetEnabled(false);
    if (GameManager* game = GameManager::instance.Get()) game->IncreaseIron(kStartIron);
}

void Creative2::Update() {
    if (_canCheckTowers) {
        for (const Ref<Tower>& ref : _towers) {
            if (Tower* tower = ref.Get()) tower->CheckTowerForCreative();
        }
    }
    // While A is held this restarts the move in every frame from where the camera is, so the
    // camera arrives a full duration after the key is released.
    if (Input::GetKey(KeyCode::A)) StartCamera();
}

void Creative2::OnDestroy() {
    _cameraMove.Kill();
    _projection.Kill();
    _timer.Kill();
}

void Creative2::StartCamera() {
    Camera* camera = _mainCamera.Get();
    Transform* start = _start.Get();
    if (!camera || !start) return;
    Ref<Creative2> self(this);
    // All three are killed, since a timer left from an earlier start would switch the view in the
    // middle of the new flight.
    _cameraMove.Kill();
    _projection.Kill();
    _timer.Kill();
    _cameraMove = Tween::Move(camera->transform(), start->position(), _duration).OnComplete([self] {
        Creative2* c = self.Get();
        Camera* cam = c ? c->_mainCamera.Get() : nullptr;
        if (!cam) return;
        // The height is raised to at least 1 to avoid a division by zero.
        const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(std::max(Screen::height(), 1));
        c->_projection = Extensions::SwitcToOrtho(*cam, c->_orthographicSize, aspect, c->_duration);
        // With a duration of 2 the flight ends at 2 s and this fires at 3 s, halfway through the
        // time given to the blend.
        c->_timer = Tween::DelayedCall(c->_duration * 0.5f, [self] {
            Creative2* c2 = self.Get();
            if (!c2) return;
            if (CameraManager* cameras = c2->_cameraManager.Get()) {
                cameras->SetEnabled(true);
                cameras->CalculateOffset();
            }
            if (Camera* cam2 = c2->_mainCamera.Get()) {
                cam2->SetOrthographic(true);
                cam2->SetOrthographicSize(c2->_orthographicSize);
            }
            // Nothing sets this back, so the tower checks go on even if the camera move is started
            // again.
            c2->_canCheckTowers = true;
        });
    });
    // Runs as the camera sets off, not when it arrives.
    StopClimbEnemiesOnStartTower();
}

void Creative2::StopClimbEnemiesOnStartTower() {
    if (_towers.empty()) return;
    Tower* tower = _towers.front().Get();
    if (!tower) return;
    for (const auto* list : {&tower->EnemiesOnLeft(), &tower->EnemiesOnRight()}) {
        // The copy keeps the loop valid should StopClimb change the tower's own list.
        const std::vector<Ref<Enemy>> enemies = *list;
        for (const Ref<Enemy>& ref : enemies) {
            if (Enemy* enemy = ref.Get()) enemy->StopClimb();
        }
    }
}

// Each call starts its own run of waves, so a second call before the first has ended overlaps with
// it.
void Creative2::CreateEnemies() {
    StartRoutine(Waves(Ref<Creative2>(this), _towers, _enemyCountForClimb, _waveCount, _delayBetweenWaves));
}

void Creative2::CreateEnemiesOnTop() { StartRoutine(DropOnTop(Ref<Creative2>(this), _towers, _enemyCountForTop)); }

void Creative2::OpenHelpers() {
    for (const Ref<AddHelper>& ref : _helpers) {
        if (AddHelper* station = ref.Get())
            station->NewHelper(station->GetTask(), station->GetMain(), station->GetTarget());
    }
}

void Creative2::Declare(Declaration<Creative2>& d) {
    d.Field("helpers", &Creative2::_helpers)
        .Field("towers", &Creative2::_towers)
        .Field("enemyCountForTop", &Creative2::_enemyCountForTop)
        .Field("enemyCountForClimb", &Creative2::_enemyCountForClimb)
        .Field("mainCamera", &Creative2::_mainCamera)
        .Field("start", &Creative2::_start)
        .Field("duration", &Creative2::_duration)
        .Min(0.01)
        .Field("cameraManager", &Creative2::_cameraManager)
        .Field("delayBetweenWaves", &Creative2::_delayBetweenWaves)
        .Min(0)
        .Field("waveCount", &Creative2::_waveCount)
        .Range(0, 1000)
        .Field("orthographicSize", &Creative2::_orthographicSize)
        .Range(0.01, 1000)
        .Operation("StartCamera", &Creative2::StartCamera)
        .Operation("CreateEnemies", &Creative2::CreateEnemies)
        .Operation("CreateEnemiesOnTop", &Creative2::CreateEnemiesOnTop)
        .Operation("OpenHelpers", &Creative2::OpenHelpers);
}

}  // namespace ik
