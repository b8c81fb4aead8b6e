#include "combat/Tower.h"

#include <algorithm>

#include "characters/Character.h"
#include "combat/Enemy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"
#include "foundation/SecuredPrefs.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {

// The nearest living enemy strictly closer than `range`; the earlier one wins a tie.
Enemy* Nearest(const std::vector<Ref<Enemy>>& list, const Vector3& from, float range) {
    Enemy* best = nullptr;
    float bestDistance = range;
    for (const Ref<Enemy>& ref : list) {
        Enemy* enemy = ref.Get();
        if (!enemy || enemy->IsDeath()) continue;
        float distance = Distance(enemy->transform().position(), from);
        if (distance < bestDistance) {
            best = enemy;
            bestDistance = distance;
        }
    }
    return best;
}

template <class T>
void RemoveFirst(std::vector<Ref<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const Ref<T>& r) { return r.Get() == item; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

Enemy* Tower::GetClosestEnemy(const Transform& player) const {
    return Nearest(_enemiesOnTop, player.position(), kTopRange);
}

Enemy* Tower::GetClosestEnemyOnClimb(bool isLeft, const Transform& player) const {
    return Nearest(isLeft ? _enemiesOnLeft : _enemiesOnRight, player.position(), kClimbRange);
}

void Tower::AddEnemyToTopList(Enemy* enemy) { _enemiesOnTop.emplace_back(enemy); }
void Tower::AddEnemyToClimbList(Enemy* enemy, bool isLeft) {
    (isLeft ? _enemiesOnLeft : _enemiesOnRight).emplace_back(enemy);
}
void Tower::RemoveEnemyOnTopList(Enemy* enemy) { RemoveFirst(_enemiesOnTop, enemy); }
void Tower::RemoveEnemyOnLeftList(Enemy* enemy) { RemoveFirst(_enemiesOnLeft, enemy); }
void Tower::RemoveEnemyOnRightList(Enemy* enemy) { RemoveFirst(_enemiesOnRight, enemy); }

void Tower::AddCharacter(Character* character) { _characters.emplace_back(character); }
void Tower::RemoveCharacter(Character* character) { RemoveFirst(_characters, character); }

ProductCarrier* Tower::GetCarrier() const { return _mountedGunTray.Get(); }

void Tower::SetState(const PhaseState* state) {
    PhaseTables* phases = PhaseTables::Current();
    _stateOwner = phases ? phases->holder() : nullptr;
    if (phases && state == &phases->GetActiveState()) {
        _currentState = StateKind::Active;
    } else if (phases && state == &phases->GetDeactiveState()) {
        _currentState = StateKind::Deactive;
    } else {
        _currentState = StateKind::None;
    }
}

const PhaseState* Tower::GetCurrentState() const {
    // The holder of the tables is the one phase manager in play for as long as it lives.
    PhaseTables* phases = _stateOwner ? PhaseTables::Current() : nullptr;
    if (!phases || phases->holder() != _stateOwner.Get()) return nullptr;
    switch (_currentState) {
        case StateKind::Active: return &phases->GetActiveState();
        case StateKind::Deactive: return &phases->GetDeactiveState();
        case StateKind::None: break;
    }
    return nullptr;
}

std::string Tower::UnlockedKey() const { return "isUnlocked" + std::to_string(_towerId); }

void Tower::Load() { _isUnlocked = SecuredPrefs::GetBool(UnlockedKey(), false); }

void Tower::Save() { SecuredPrefs::SetBool(UnlockedKey(), _isUnlocked); }

void Tower::UnlockTower() {
    _isUnlocked = true;
    Save();
}

void Tower::Start() {
    Load();
    if (!_isUnlocked) StartHeavyMetal();
}

void Tower::OnDestroy() { _openTween.Kill(); }

void Tower::Open() {
    for (const Ref<GameObject>& ref : heavyMetal) {
        GameObject* piece = ref.Get();
        if (!piece || piece->activeInHierarchy()) continue;
        piece->SetActive(true);
        OpenHelper(piece);
    }
}

void Tower::OpenInstant() {
    for (const Ref<GameObject>& ref : heavyMetal) {
        if (GameObject* piece = ref.Get()) piece->SetActive(true);
    }
}

void Tower::Close() {
    for (const Ref<GameObject>& ref : heavyMetal) {
        if (GameObject* piece = ref.Get()) piece->SetActive(false);
    }
}

void Tower::OpenHelper(GameObject* hM) {
    if (!hM) return;
    Transform& piece = hM->transform();
    const Vector3 finalScale = piece.localScale();
    piece.SetLocalScale(vec3::zero);
    Ref<Tower> self(this);
    Ref<Transform> pieceRef(&piece);
    _openTween = Tween::Scale(piece, finalScale + Vector3(0.1f), 0.5f).OnComplete([self, pieceRef, finalScale] {
        Tower* tower = self.Get();
        Transform* t = pieceRef.Get();
        if (!tower || !t) return;
        tower->_openTween = Tween::Scale(*t, finalScale, 0.1f);
    });
}

namespace {
Routine HideHeavyMetalAtEndOfFrame(Ref<Tower> tower) {
    co_await WaitForEndOfFrame{};
    Tower* t = tower.Get();
    if (t && !t->heavyMetal.empty()) t->Close();
}
}  // namespace

void Tower::StartHeavyMetal() {
    Open();
    StartRoutine(HideHeavyMetalAtEndOfFrame(Ref<Tower>(this)));
}

void Tower::Declare(Declaration<Tower>& d) {
    d.Field("_towerId", &Tower::_towerId)
        .Field("_playerStart", &Tower::_playerStart)
        .Field("heavyMetal", &Tower::heavyMetal)
        .Field("maxEnemy", &Tower::maxEnemy)
        .Field("_mountedGunTray", &Tower::_mountedGunTray)
        .Operation("UnlockTower", &Tower::UnlockTower)
        .Operation("Open", &Tower::Open)
        .Operation("OpenInstant", &Tower::OpenInstant)
        .Operation("Close", &Tower::Close);
}

}  // namespace ik
