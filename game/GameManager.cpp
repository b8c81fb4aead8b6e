#include "game/GameManager.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "characters/Player.h"
#include "combat/Tower.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "foundation/SceneSingleton.h"
#include "foundation/SecuredPrefs.h"
#include "game/CameraManager.h"
#include "game/GameServices.h"
#include "game/InputManager.h"
#include "game/Level.h"
#include "game/LevelList.h"
#include "game/LevelManager.h"
#include "game/PhaseManager.h"
#include "game/TutorialManager.h"
#include "game/UIManager.h"
#include "production/AddHelper.h"
#include "production/ProductCarrier.h"
#include "production/Stair.h"

namespace ik {

// ---- creation and start -------------------------------------------------------------------------------------

namespace {
// The carrier whose upgrade panel is open is the one the buy button upgrades. Connected once; each call goes
// to the game manager in play.
void ObserveCarrierPanels() {
    static const bool connected = [] {
        ProductCarrier::panelOpened.Connect([](ProductCarrier& carrier, ProductCarrier::CarrierTypes) {
            if (GameManager* game = GameManager::instance.Get()) game->currentProductCarrier = &carrier;
        });
        ProductCarrier::panelClosed.Connect([] {
            if (GameManager* game = GameManager::instance.Get()) game->currentProductCarrier.Reset();
        });
        return true;
    }();
    (void)connected;
}
}  // namespace

void GameManager::Awake() { Register(); }

void GameManager::Register() {
    if (_registered) return;
    _registered = true;
    if (!ClaimInstance(instance, *this)) return;
    ProvideGameServices();
    ObserveCarrierPanels();
    _levelManager = GetComponent<LevelManager>();
    _phaseManager = GetComponent<PhaseManager>();
    _uiManager = GetComponent<UIManager>();
    _inputManager = GetComponent<InputManager>();
    _cameraManager = GetComponent<CameraManager>();
    _tutorialManager = GetComponent<TutorialManager>();
    _currentMoney = LoadCounter(kMoneyKey);
    _currentIron = LoadCounter(kIronKey);
}

void GameManager::OnDestroy() { ReleaseInstance(instance, *this); }

// The start step of the level, and the start steps of the others that depend on it, in one place: the level
// manager, the HUD, the hero, input, camera and tutorial receive the hero, input is switched on; then the kill
// count is loaded (the tutorial reads it), the level drops upgrade areas a maxed-out hero cannot use, and
// the tutorial starts. Each sibling's own Start leaves these steps to this one while a game manager exists.
void GameManager::Start() {
    if (instance.Get() != this) return;
    if (LevelManager* levels = _levelManager.Get()) levels->InitLevelManager(_levelList.Get());
    if (UIManager* ui = _uiManager.Get()) ui->InitUIManager();
    if (canStartPlayer) InitPlayer();
    Player* hero = _player.Get();
    if (InputManager* input = _inputManager.Get()) input->InitInputManager(hero);
    if (CameraManager* camera = _cameraManager.Get()) camera->InitCameraManager(hero);
    if (TutorialManager* tutorial = _tutorialManager.Get()) tutorial->InitTutorialManager(hero);
    if (InputManager* input = _inputManager.Get()) input->canHandleInput = true;

    if (PhaseManager* phases = _phaseManager.Get()) phases->LoadProgress();
    if (Level* level = CurrentLevel()) level->OnPlayerReady();
    if (TutorialManager* tutorial = _tutorialManager.Get()) tutorial->StartTutorial();
}

// ---- counters -----------------------------------------------------------------------------------------------

namespace {
// Counters are worked out in 64 bits and kept in 32: a credit past the top stops there instead of wrapping.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

// A saved counter below 0 (a damaged or edited save) loads as 0; one beyond 32 bits as the top.
int32_t GameManager::LoadCounter(std::string_view key) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(SecuredPrefs::GetLong(key, 0), 0, std::numeric_limits<int32_t>::max()));
}

void GameManager::IncreaseMoney(int32_t moneyCount) {
    _currentMoney = Saturate(int64_t{_currentMoney} + int64_t{moneyCount} * _moneyPerProduct);
    Save();
    RefreshHud();
}

void GameManager::IncreaseIron(int32_t ironCount) {
    _currentIron = Saturate(int64_t{_currentIron} + int64_t{ironCount} * _ironPerProduct);
    Save();
    RefreshHud();
}

void GameManager::PurchaseMoney(int32_t price) {
    _currentMoney = Saturate(int64_t{_currentMoney} - price);
    Save();
    RefreshHud();
}

void GameManager::PurchaseIron(int32_t amount) {
    _currentIron = Saturate(int64_t{_currentIron} - amount);
    Save();
    RefreshHud();
}

int32_t GameManager::RequestMoney(int32_t moneyAmount) {
    // Never less than nothing: a negative request would pay out.
    const int32_t taken = std::max(std::min(_currentMoney, moneyAmount), 0);
    PurchaseMoney(taken);
    return taken;
}

int32_t GameManager::RequestIron(int32_t ironAmount) {
    const int32_t taken = std::max(std::min(_currentIron, ironAmount), 0);
    PurchaseIron(taken);
    return taken;
}

void GameManager::Save() {
    SecuredPrefs::SetInt(kMoneyKey, _currentMoney);
    SecuredPrefs::SetInt(kIronKey, _currentIron);
}

void GameManager::RefreshHud() {
    if (UIManager* ui = _uiManager.Get()) ui->SetResources();
}

// ---- flying resources ---------------------------------------------------------------------------------------

int32_t GameManager::CoinCount(int32_t moneyAmount) { return std::max(moneyAmount / 100, 1); }

int32_t GameManager::IronPieceCount(int32_t ironAmount) const {
    // Without an iron worth per item the payment shows as a single piece.
    if (_ironPerProduct <= 0) return 1;
    return std::max(ironAmount / _ironPerProduct, 1);
}

namespace {
// One flying piece: a short burst away from the hero, then a flight to wherever the target is when the burst
// ends; on landing `land` runs (unless the target is gone) and the piece is destroyed.
template <class Land, class Aim>
void FlyPiece(GameObject& piece, Ref<GameObject> target, Aim aim, Land land) {
    Ref<GameObject> pieceRef(&piece);
    Vector3 burst = piece.transform().position() + Random::InsideUnitSphere() * 2.0f;
    Tween::Move(piece.transform(), burst, 0.1f).OnComplete([pieceRef, target, aim, land] {
        GameObject* flying = pieceRef.Get();
        if (!flying) return;
        GameObject* goal = target.Get();
        if (!goal) {
            Destroy(flying);
            return;
        }
        Tween::Move(flying->transform(), aim(*goal), 0.4f).OnComplete([pieceRef, target, land] {
            GameObject* landed = pieceRef.Get();
            if (!landed) return;
            if (GameObject* goalNow = target.Get()) land(*goalNow);
            Destroy(landed);
        });
    });
}
}  // namespace

void GameManager::SpendMoneyForInteractionArea(GameObject* target, int32_t moneyAmount) {
    if (moneyAmount <= 0) return;
    Player* hero = _player.Get();
    Template* coin = _moneyPrefab.Get();
    if (!hero || !coin) return;
    Ref<GameObject> targetRef(target);
    const int32_t count = CoinCount(moneyAmount);
    for (int32_t i = 0; i < count; ++i) {
        GameObject& piece = Instantiate(*coin, hero->transform().position(), QuaternionIdentity());
        FlyPiece(
            piece, targetRef, [](GameObject& goal) { return goal.transform().position(); },
            [](GameObject& goal) {
                if (AddHelper* station = goal.GetComponent<AddHelper>()) station->CheckForUnlockHelper();
            });
    }
}

void GameManager::SpendIronForStairs(GameObject* target, int32_t ironAmount) {
    if (ironAmount <= 0) return;
    Player* hero = _player.Get();
    if (!hero || _ironPrefabs.empty()) return;
    Ref<GameObject> targetRef(target);
    const int32_t count = IronPieceCount(ironAmount);
    for (int32_t i = 0; i < count; ++i) {
        const int pick = Random::Range(0, static_cast<int>(_ironPrefabs.size()));
        Template* prefab = _ironPrefabs[static_cast<std::size_t>(pick)].Get();
        if (!prefab) continue;
        GameObject& piece = Instantiate(*prefab, hero->transform().position(), QuaternionIdentity());
        FlyPiece(
            piece, targetRef,
            [](GameObject& goal) {
                Stair* stair = goal.GetComponent<Stair>();
                Transform* step = stair ? stair->GetLastStair() : nullptr;
                return step ? step->position() : goal.transform().position();
            },
            [](GameObject& goal) {
                if (Stair* stair = goal.GetComponent<Stair>()) stair->CheckForUnlock();
            });
    }
}

// ---- the hero and the upgrade buttons -----------------------------------------------------------------------

void GameManager::InitPlayer() {
    // Outside every tower the hero goes back to the tower the level starts in, which becomes his tower: he
    // belongs to the tower he is placed in, so that enemies find him and he finds them.
    Level* level = CurrentLevel();
    Tower* tower = level ? level->currentTower.Get() : nullptr;
    if (!tower && level) {
        tower = level->startTower.Get();
        level->currentTower = tower;
    }
    Transform* start = tower ? tower->GetPlayerStart() : nullptr;
    if (!start) {
        Log::Warning("#GameManager: the level has no tower start point for the hero");
        return;
    }
    if (Player* hero = _player.Get()) {
        hero->transform().SetPositionAndRotation(start->position(), start->rotation());
        return;
    }
    Template* prefab = _playerPrefab.Get();
    if (!prefab) {
        Log::Warning("#GameManager: no hero template");
        return;
    }
    GameObject& created = Instantiate(*prefab, start->position(), start->rotation());
    Player* hero = created.GetComponent<Player>();
    if (!hero) {
        Log::Warning("#GameManager: the hero template '{}' has no Player", prefab->path);
        Destroy(&created);
        return;
    }
    _player = hero;
    tower->AddCharacter(hero);
}

void GameManager::UpgradeCarrier() {
    ProductCarrier* carrier = currentProductCarrier.Get();
    if (!carrier || !carrier->CanUpgrade()) return;
    const int32_t price = carrier->GetUpgradePrice();
    if (_currentMoney < price) return;
    carrier->Upgrade();
    PurchaseMoney(price);
    if (UIManager* ui = _uiManager.Get()) ui->SetButton(carrier);
}

void GameManager::UpgradePlayerStack() {
    Player* hero = _player.Get();
    if (hero && hero->CanUpgradeStack() && _currentMoney >= hero->GetUpgradePrice()) hero->UpgradeStack();
    if (UIManager* ui = _uiManager.Get()) ui->SetButton();
}

void GameManager::OnGameStart() {
    if (InputManager* input = _inputManager.Get()) input->canHandleInput = true;
}

Player* GameManager::player() const { return _player.Get(); }
LevelManager* GameManager::levelManager() const { return _levelManager.Get(); }
UIManager* GameManager::uiManager() const { return _uiManager.Get(); }

Level* GameManager::CurrentLevel() const {
    LevelManager* levels = _levelManager.Get();
    return levels ? levels->currentLevel() : nullptr;
}

void GameManager::Declare(Declaration<GameManager>& d) {
    d.Field("isCreative", &GameManager::isCreative)
        .Field("_levelList", &GameManager::_levelList)
        .Field("_moneyPrefab", &GameManager::_moneyPrefab)
        .Field("_ironPrefabs", &GameManager::_ironPrefabs)
        .Field("_moneyPerProduct", &GameManager::_moneyPerProduct)
        .Min(0)
        .Field("_ironPerProduct", &GameManager::_ironPerProduct)
        .Min(0)
        .Field("_playerPrefab", &GameManager::_playerPrefab)
        .Field("canStartPlayer", &GameManager::canStartPlayer)
        .Operation("InitPlayer", &GameManager::InitPlayer)
        .Operation("UpgradeCarrier", &GameManager::UpgradeCarrier)
        .Operation("UpgradePlayerStack", &GameManager::UpgradePlayerStack)
        .Operation("OnGameStart", &GameManager::OnGameStart)
        .Operation("Save", &GameManager::Save);
}

}  // namespace ik
