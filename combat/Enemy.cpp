/*
 * Takes an enemy from the foot of a tower wall to its death and back to the pool. InitEnemy starts
 * the climb, whose end calls StandUp; StartToFindCharacter then steps onto the top, enables the
 * agent and opens the hunt that Update runs. Check chases the closest character and sets the
 * punching state, while Attack lands the blow. Damage leads to Death, which drops money and
 * chooses a fall by the tower's lists, so those lists must match where the enemy is. A fence throw
 * takes a shorter way down.
 */
#include "combat/Enemy.h"

#include <algorithm>
#include <cmath>

#include "characters/Character.h"
#include "characters/LevelInPlay.h"
#include "characters/Player.h"
#include "combat/EnemyManager.h"
#include "combat/MountedGun.h"
#include "combat/Spawner.h"
#include "combat/Tower.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"  // before the agent, whose header needs it
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "foundation/SoundEffects.h"
#include "foundation/TemplatePool.h"
#include "gamecore/Economy.h"
#include "gamecore/PhaseTable.h"
#include "production/Product.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {

// The stand-up lifts the enemy over the edge, the step-in carries it onto the top.
constexpr float kStandUpTime = 0.1f;
constexpr float kStepInTime = 0.25f;
// A death on the top: the ray that looks for the ground under the body, and the drop when there is none.
constexpr float kGroundRayLift = 0.5f;
// Counted from the lifted start, so the ray reaches 5 − 0.5 = 4.5 units below the enemy's
// position.
constexpr float kGroundRayLength = 5.0f;
constexpr float kGroundRestTime = 2.0f;
constexpr float kDropDistance = 15.0f;
constexpr float kDropTime = 1.5f;
// A death on the wall (and a fence throw): pushed off, tipped back, and down.
constexpr float kPushOffDistance = 10.0f;
constexpr float kPushOffTime = 1.0f;
constexpr float kTipTime = 0.5f;
constexpr float kFenceFallTime = 0.5f;
constexpr float kFenceAnimatorSpeed = 3.0f;
// The notes of a kill: a small burst, then a hop to beside the killer at the height of the tower top.
constexpr float kBurstTime = 0.2f;
constexpr float kHopTime = 0.25f;
constexpr float kTrayPathHeight = 3.0f;
// More notes than this from one enemy would be a template fault; the drop stops there.
constexpr int32_t kMaxMoneyItems = 200;

const Vector3 kTippedBack{-30.0f, 0.0f, 0.0f};

// The body is gone: back to the pool for the next spawn.
void DestroyObject(const Ref<Enemy>& self) {
    // Death tweens end here. They pass a Ref, so an enemy that is already gone is skipped.
    if (Enemy* enemy = self.Get()) TemplatePool::Give(enemy->gameObject());
}

}  // namespace

// The enum's value is used directly as an index, so the names have to stand in the same order as
// the states.
std::string_view Enemy::TriggerName(EnemyAnimationStates state) {
    return EnumNames<EnemyAnimationStates>::names[static_cast<std::size_t>(state)];
}

// The hashes are computed once here, so SetState, called each frame during the hunt, does not hash
// strings. The names have to match the animator's triggers.
void Enemy::Awake() {
    _idleHash = Animator::StringToHash("Idle");
    _walkHash = Animator::StringToHash("Walk");
    _runHash = Animator::StringToHash("Run");
    _climbHash = Animator::StringToHash("Climb");
    _attackHash = Animator::StringToHash("FistAttack");
    _standUpHash = Animator::StringToHash("StandUp");
    _dieHash = Animator::StringToHash("Die");
    _enemyFallHash = Animator::StringToHash("Fall");
}

// The tweens write to this object or its transform, so none may outlive it.
void Enemy::OnDestroy() {
    KillTweens();
    _deathTween.Kill();
    _deathTween2.Kill();
}

// Brings a used enemy back to its starting state. The order matters: the tweens stop first, and
// the tower's lists are cleaned while _tower is still set, since RemoveEnemyOnClimbLists finds the
// tower through it.
void Enemy::OnReuse() {
    KillTweens();
    _deathTween.Kill();
    _deathTween2.Kill();
    for (Tween* tween : {&_climbTween, &_stanUpTween, &_stanUpTween2, &_stanUpTween3, &_deathTween, &_deathTween2}) {
        tween->Clear();
    }
    // A fence throw ends without Death: the lists may still hold the enemy.
    if (Tower* tower = _tower.Get()) {
        RemoveEnemyOnClimbLists();
        tower->RemoveEnemyOnTopList(this);
    }
    if (EnemyManager* enemies = EnemyManager::instance.Get()) enemies->RemoveOnActiveEnemies(this);
    lastHitMountedGun = nullptr;
    lastHitPlayer = nullptr;
    closest = nullptr;
    timer = 0.0f;
    _dieTimer = 0.0f;
    _tower = nullptr;
    _spawner = nullptr;
    _isLeft = false;
    _isOnTop = false;
    _isDeath = false;
    _canAttack = false;
    // Written directly rather than through SetState, as the animator is put back to its defaults
    // just below.
    _enemyState = EnemyAnimationStates::Idle;
    if (Animator* animator = _animator.Get()) {
        if (const AnimatorController* controller = animator->controller()) {
            for (const AnimatorController::Parameter& p : controller->parameters()) {
                if (p.type == AnimatorController::ParameterType::Trigger) {
                    // A trigger still pending from the last life would otherwise start its
                    // animation in the next one.
                    animator->ResetTrigger(p.hash);
                } else {
                    animator->SetFloat(p.hash, p.defaultValue);
                }
            }
            const auto& layers = controller->layers();
            for (std::size_t i = 0; i < layers.size(); ++i) {
                const auto& layer = layers[i];
                const auto state = static_cast<std::size_t>(layer.defaultState);
                // The size test skips a layer without a valid default. A negative index becomes a
                // huge number in the cast above and fails the test as well.
                if (state < layer.states.size()) animator->Play(layer.states[state].name, static_cast<int>(i));
            }
        }
    }
}

// ---- references ---------------------------------------------------------------------------------------------

Transform* Enemy::GetTarget() const { return _target ? _target.Get() : &transform(); }
Transform* Enemy::GetTargetUpper() const { return _targetUpper ? _targetUpper.Get() : &transform(); }
Animator* Enemy::GetAnimator() const { return _animator.Get(); }
Transform* Enemy::GetModel() const { return _model ? _model.Get() : &transform(); }
Tower* Enemy::tower() const { return _tower.Get(); }
Spawner* Enemy::spawner() const { return _spawner.Get(); }
NavMeshAgent* Enemy::navMeshAgent() const { return _navMeshAgent.Get(); }

// Null while the agent is missing or disabled, as it is after Death. Callers use this as the sign
// that the enemy is not walking.
NavMeshAgent* Enemy::ActiveAgent() const {
    NavMeshAgent* agent = _navMeshAgent.Get();
    return agent && agent->isActiveAndEnabled() ? agent : nullptr;
}

void Enemy::SetAgentSpeed(float speed) {
    if (NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetSpeed(speed);
}

// ---- states -------------------------------------------------------------------------------------------------

void Enemy::SetState(EnemyAnimationStates state) {
    // The hunt asks for the same state frame after frame, and returning here keeps the trigger
    // from being set again each time.
    if (state == _enemyState) return;
    _enemyState = state;
    Animator* animator = _animator.Get();
    if (!animator) return;
    const std::array<std::pair<EnemyAnimationStates, int>, 7> triggers{{
        {EnemyAnimationStates::Idle, _idleHash},
        {EnemyAnimationStates::Walk, _walkHash},
        {EnemyAnimationStates::Run, _runHash},
        {EnemyAnimationStates::Climb, _climbHash},
        {EnemyAnimationStates::FistAttack, _attackHash},
        {EnemyAnimationStates::StandUp, _standUpHash},
        {EnemyAnimationStates::Die, _dieHash},
    }};
    // Clearing the other triggers keeps an older request that has not yet been consumed from
    // playing after this one. The fall trigger is not in the table, because OnFenceStart sets it
    // by itself.
    for (const auto& [which, hash] : triggers) {
        if (which == state) {
            animator->SetTrigger(hash);
        } else {
            animator->ResetTrigger(hash);
        }
    }
}

// ---- climbing and standing up -------------------------------------------------------------------------------

void Enemy::JoinTower(Tower* tower, bool isLeft, bool onTop) {
    _tower = tower;
    _isLeft = isLeft;
    _isOnTop = onTop;
    if (!tower) return;
    if (onTop) {
        tower->AddEnemyToTopList(this);
    } else {
        tower->AddEnemyToClimbList(this, isLeft);
    }
}

void Enemy::InitEnemy(Tower* tower, Spawner* spawner) {
    _navMeshAgent = GetComponent<NavMeshAgent>();
    SetAgentSpeed(_walkSpeed);
    _tower = tower;
    _spawner = spawner;
    // Without a spawner the enemy counts as being on the right, and ClimbToTower has no finish
    // point and returns.
    _isLeft = spawner && spawner->IsLeft();
    if (tower) tower->AddEnemyToClimbList(this, _isLeft);
    SetState(EnemyAnimationStates::Climb);
    // Comes last, because the climb reads its finish point from the spawner stored above.
    ClimbToTower();
}

void Enemy::ClimbToTower() {
    Spawner* from = _spawner.Get();
    Transform* finish = from ? from->GetFinsihPoint() : nullptr;
    if (!finish) return;
    // The whole distance sets the duration, though only the height changes: a finish 3 units away
    // and 4 up is 5 units off, so at a climb speed of 2 the rise of 4 takes 2.5 s.
    const float distance = Distance(transform().position(), finish->position());
    Ref<Enemy> self(this);
    Ref<Transform> body(&transform());
    // The setter reads the position afresh and replaces only y, so the climb leaves x and z as
    // they are.
    _climbTween = Tween::To([body] { return body ? body->position().y : 0.0f; },
                            [body](const float& y) {
                                if (Transform* t = body.Get()) {
                                    Vector3 p = t->position();
                                    p.y = y;
                                    t->SetPosition(p);
                                }
                            },
                            finish->position().y, distance / _climbSpeed)
                      .SetTarget(*this)
                      .OnComplete([self] {
                          if (Enemy* enemy = self.Get()) enemy->StandUp();
                      });
}

void Enemy::StopClimb() { _climbTween.Kill(); }

void Enemy::StandUp() {
    if (Tower* tower = _tower.Get()) {
        // Changing lists here is what moves the enemy from the hero's downward search to his
        // search on the top, and what makes Death treat it as standing.
        RemoveEnemyOnClimbLists();
        tower->AddEnemyToTopList(this);
    }
    _isOnTop = true;
    SetState(EnemyAnimationStates::StandUp);
    Ref<Enemy> self(this);
    // Two motions run together: the model's own offset goes to zero while the root rises by one
    // unit, so the body ends over its root.
    _stanUpTween = Tween::MoveLocal(*GetModel(), vec3::zero, kStandUpTime).OnStart([self] {
        Enemy* enemy = self.Get();
        if (!enemy) return;
        Transform& t = enemy->transform();
        enemy->_stanUpTween2 = Tween::Move(t, t.position() + vec3::up, kStandUpTime);
    });
}

void Enemy::StartToFindCharacter() {
    // The enemy may have been killed while it was standing up, and a dead one must not step in and
    // start hunting.
    if (_isDeath) return;
    Ref<Enemy> self(this);
    // One unit forward in 0.25 s carries it from the edge onto the top.
    _stanUpTween3 = Tween::Move(transform(), transform().position() + transform().forward(), kStepInTime)
                        .OnStart([self] {
                            if (Enemy* enemy = self.Get()) enemy->SetState(EnemyAnimationStates::Walk);
                        })
                        .OnComplete([self] {
                            Enemy* enemy = self.Get();
                            // Death is tested again because a shot can land during the step.
                            if (!enemy || enemy->_isDeath) return;
                            // The root goes where the body stands, so the agent starts under it.
                            Transform* model = enemy->GetModel();
                            // The root moves to the body and the model's offset is then cleared,
                            // so nothing jumps on screen. When GetModel falls back to the root
                            // itself this has to be skipped, or the second call would send the
                            // whole enemy to its parent's origin.
                            if (model != &enemy->transform()) {
                                const Vector3 bodyAt = model->position();
                                enemy->transform().SetPosition(bodyAt);
                                model->SetLocalPosition(vec3::zero);
                            }
                            // The agent is enabled only after the root has its final place. The
                            // attack flag follows, so Update never hunts before this point.
                            if (NavMeshAgent* agent = enemy->_navMeshAgent.Get()) agent->SetEnabled(true);
                            enemy->_canAttack = true;
                        });
}

// ---- the hunt -----------------------------------------------------------------------------------------------

void Enemy::Update() {
    RotateToTarget();
    if (_canAttack) AttackToPlayers();
}

// A walking enemy looks along its path, and one without an active agent looks the way its spawner
// faces, towards the wall it climbs. Death disables the agent, so a dead enemy reaches the second
// branch and returns, keeping its heading as it falls.
void Enemy::RotateToTarget() {
    Vector3 wanted;
    if (NavMeshAgent* agent = ActiveAgent()) {
        wanted = Normalized(agent->steeringTarget() - transform().position());
        // Dropping the height keeps the body upright when the next corner of the path lies higher
        // or lower.
        wanted.y = 0.0f;
    } else {
        if (_isDeath) return;
        Spawner* from = _spawner.Get();
        if (!from) return;
        wanted = from->transform().forward();
        wanted.y = 0.0f;
    }
    transform().SetRotation(Slerp(transform().rotation(), LookRotation(wanted), _rotationSpeed * Time::deltaTime()));
}

Character* Enemy::FindClosestTarget() const {
    Tower* tower = _tower.Get();
    if (!tower) return nullptr;
    Character* best = nullptr;
    // Starting from the hunting range means that a character at that distance or beyond is never
    // chosen. Of two at equal distance, the one earlier in the list wins.
    float bestDistance = kHuntRange;
    const Vector3 from = transform().position();
    for (const Ref<Character>& ref : tower->GetCharacters()) {
        Character* character = ref.Get();
        if (!character) continue;
        const float distance = Distance(character->transform().position(), from);
        if (distance < bestDistance) {
            best = character;
            bestDistance = distance;
        }
    }
    return best;
}

// The target is chosen anew each frame and kept in closest, where both Check and the later punch
// read it. Without a valid target the enemy stands idle at speed zero.
void Enemy::AttackToPlayers() {
    Character* target = FindClosestTarget();
    closest = target;
    LevelInPlay* level = LevelInPlay::Current();
    // The hero is hunted only on the tower he is in; a helper on any tower.
    if (target && (!target->IsPlayer() || (level && level->CurrentTower() == _tower.Get()))) {
        Check();
        return;
    }
    SetState(EnemyAnimationStates::Idle);
    SetAgentSpeed(0.0f);
}

void Enemy::SetDestination(const Transform& target) {
    // The active-agent test keeps a destination from being sent to an agent that is switched off.
    if (NavMeshAgent* agent = ActiveAgent()) agent->SetDestination(target.position());
}

void Enemy::Check() {
    Character* target = closest.Get();
    if (!target) return;
    SetDestination(target->transform());
    // Coming within reach only stops the enemy and starts the punching state. The harm is done by
    // Attack, so it lands with the blow and not on every frame spent near the target.
    if (Distance(transform().position(), target->transform().position()) < kPunchDistance) {
        SetAgentSpeed(0.0f);
        SetState(EnemyAnimationStates::FistAttack);
    } else {
        SetAgentSpeed(_walkSpeed);
        SetState(EnemyAnimationStates::Run);
    }
}

void Enemy::Attack() {
    Character* target = closest.Get();
    // The blow may come after the target has gone or the enemy has died, and then it does nothing.
    if (!target || _isDeath) return;
    SoundEffects::Play(SoundEffect::Punch);
    if (target->IsPlayer()) {
        // The cast relies on IsPlayer being true for Player objects alone. With a fist damage of
        // 30 the hero goes 100, 70, 40, 10, −20, and the fourth blow kills him.
        Player* hero = static_cast<Player*>(target);
        // A hero already down waits for his respawn; another punch would start his death again.
        if (!hero->isDeath()) hero->SetHealth(hero->health() - _fistDamage);
        return;
    }
    // Helpers have no health to lose here: a punch stuns them, and fake ones are passed over.
    if (!target->isFake) target->Stun();
}

// ---- damage and death ---------------------------------------------------------------------------------------

void Enemy::TakeDamage(MountedGun* mountedGun, Player* player, float damage) {
    // Bullets that reach a dead enemy must not change who is credited with the kill.
    if (_isDeath) return;
    // Both are overwritten by each hit, one of them with null, so the money goes to whoever fired
    // the last shot.
    lastHitMountedGun = mountedGun;
    lastHitPlayer = player;
    // With the hero's default damage of 25, a health of 60 goes to 35, 10 and −15, so the third
    // bullet kills.
    _health -= damage;
    if (_health <= 0.0f) Death();
}

void Enemy::CheckDeath() {
    if (_health <= 0.0f) Death();
}

// Tries both lists, so it does not depend on _isLeft being right.
void Enemy::RemoveEnemyOnClimbLists() {
    if (Tower* tower = _tower.Get()) {
        tower->RemoveEnemyOnLeftList(this);
        tower->RemoveEnemyOnRightList(this);
    }
}

// Stops the climb and the standing up but not the death tweens, which OnReuse and OnDestroy stop
// separately.
void Enemy::KillTweens() {
    _climbTween.Kill();
    _stanUpTween.Kill();
    _stanUpTween2.Kill();
    _stanUpTween3.Kill();
}

void Enemy::Death() {
    // Several paths lead here, and this test keeps the kill from being counted and paid twice.
    if (_isDeath) return;
    if (PhaseTables* phases = PhaseTables::Current()) phases->IncreaseTotalKilledEnemy();
    RemoveEnemyOnClimbLists();
    // A climb left running would go on setting the height against the fall and could still end in
    // StandUp.
    KillTweens();
    _canAttack = false;
    if (MeshRenderer* body = _meshRenderer.Get()) body->SetColor(_deathColor);
    if (EnemyManager* enemies = EnemyManager::instance.Get()) enemies->RemoveOnActiveEnemies(this);
    _isDeath = true;
    SoundEffects::Play(SoundEffect::EnemyDeath);
    // With the collider off, later bullets no longer hit the body.
    if (Collider* collider = _capsuleCollider.Get()) collider->SetEnabled(false);
    // The agent has to be off before the falls below move the transform, as an active one steers
    // that transform itself.
    if (NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    CreateMoney();

    Tower* tower = _tower.Get();
    // The top list was left untouched above because it answers this question: an enemy on it dies
    // standing, and any other is thrown off the wall.
    const bool onTop = tower && std::any_of(tower->EnemiesOnTopList().begin(), tower->EnemiesOnTopList().end(),
                                            [this](const Ref<Enemy>& e) { return e.Get() == this; });
    Ref<Enemy> self(this);
    if (!onTop) {
        SetState(EnemyAnimationStates::Climb);
        FallOffWall();
        return;
    }
    tower->RemoveEnemyOnTopList(this);
    SetState(EnemyAnimationStates::Die);
    RaycastHit hit;
    // Lifted so that the ray starts above the surface the enemy stands on instead of in it.
    const Vector3 origin = transform().position() + vec3::up * kGroundRayLift;
    if (Physics::Raycast(origin, -transform().up(), kGroundRayLength, _layerMask, hit)) {
        // On the ground the body rests a moment; on anything else it stays where it lies.
        if (hit.collider && hit.collider->gameObject().CompareTag("Ground")) {
            // The tweened number is only a clock, which gives the body back after 2 s.
            _deathTween =
                Tween::To(*this, &Enemy::_dieTimer, 1.0f, kGroundRestTime).OnComplete([self] { DestroyObject(self); });
        }
        return;
    }
    // With nothing below, the body sinks 15 units in 1.5 s and then goes back to the pool.
    _deathTween = Tween::Move(transform(), transform().position() - transform().up() * kDropDistance, kDropTime)
                      .OnComplete([self] { DestroyObject(self); });
}

// Three motions overlap: the root moves backwards, away from the wall, the model tips, and the
// root drops. The drop is the longest at 1.5 s, against 1 s and 0.5 s, so it is the one that
// returns the body.
void Enemy::FallOffWall() {
    Ref<Enemy> self(this);
    _deathTween =
        Tween::Move(transform(), transform().position() - transform().forward() * kPushOffDistance, kPushOffTime)
            .OnStart([self] {
                Enemy* enemy = self.Get();
                if (!enemy) return;
                // Only the model tips, so when it is a separate object the root's up axis stays as
                // it was and the drop goes straight down.
                Tween::RotateQuaternion(*enemy->GetModel(), Euler(kTippedBack), kTipTime);
                Transform& t = enemy->transform();
                enemy->_deathTween2 =
                    Tween::Move(t, t.position() - t.up() * kDropDistance, kDropTime).OnComplete([self] {
                        DestroyObject(self);
                    });
            });
}

// Rounds up, so a remainder still pays a whole note: 25 at 10 per note is 2.5 and gives 3 notes,
// while 20 gives exactly 2. An amount of 1000 at 1 per note stops at the cap of 200.
int32_t Enemy::MoneyItemCount(float moneyAmount, int32_t moneyPerProduct) {
    // The negated comparison also turns away an amount that is not a number, which a plain test
    // for zero or less would let through.
    if (moneyPerProduct <= 0 || !(moneyAmount > 0.0f)) return 0;
    const double q = static_cast<double>(moneyAmount) / static_cast<double>(moneyPerProduct);
    int32_t count = 0;
    while (count < kMaxMoneyItems && count < q) ++count;
    return count;
}

void Enemy::CreateMoney() {
    Economy* economy = Economy::Current();
    Template* prefab = _moneyPrefab.Get();
    if (!economy || !prefab) return;
    // MoneyItemCount would quietly return 0 for this setting, so it is reported here first.
    if (economy->GetMoneyPerProduct() <= 0) {
        Log::Error("#Enemy: the money per note is {}; a kill drops no money", economy->GetMoneyPerProduct());
        return;
    }
    const int32_t count = MoneyItemCount(_moneyAmount, economy->GetMoneyPerProduct());
    LevelInPlay* level = LevelInPlay::Current();
    Transform* parent = level ? level->LevelTransform() : nullptr;
    Spawner* from = _spawner.Get();
    Transform* finish = from ? from->GetFinsihPoint() : nullptr;
    // One unit above the climb's finish point, or above the enemy itself when there is no finish.
    const float landingHeight = (finish ? finish->position().y : transform().position().y) + 1.0f;
    const float side = _isLeft ? -1.0f : 1.0f;
    // Copies for the callbacks: the enemy may go back to the pool and forget its killer while the
    // notes are still in the air.
    const Ref<MountedGun> gun = lastHitMountedGun;
    const Ref<Player> hero = lastHitPlayer;
    const Vector3 at = transform().position();
    for (int32_t i = 0; i < count; ++i) {
        GameObject& note = TemplatePool::Take(*prefab, at, Euler(0.0f, 90.0f, 0.0f), parent);
        // The note's item is looked up when it lands: the callbacks keep to the tween's inline storage.
        Ref<Transform> noteTransform(&note.transform());
        Tween::Move(note.transform(), at + Random::InsideUnitSphere(), kBurstTime)
            .OnComplete([noteTransform, gun, hero, side, landingHeight] {
                Transform* t = noteTransform.Get();
                if (!t) return;
                Transform* shooter = hero ? &hero->transform() : (gun ? &gun->transform() : nullptr);
                if (!shooter) {
                    // Nobody to fly to: the note would lie there for ever.
                    TemplatePool::Give(t->gameObject());
                    return;
                }
                // The shooter's position is read when the burst ends, so the note follows a hero
                // who has walked on. For a shooter at x 4, z 7, a left-side enemy and a finish
                // height of 5, it lands at (3, 6, 6).
                const Vector3 s = shooter->position();
                Tween::Move(*t, Vector3(s.x + side, landingHeight, s.z - 1.0f), kHopTime)
                    .OnComplete([noteTransform, gun, hero] {
                        Transform* t2 = noteTransform.Get();
                        if (!t2) return;
                        Product* p = t2->gameObject().GetComponent<Product>();
                        // A mounted gun's money goes onto that gun's tray, and the hero's goes
                        // straight to him. A note that finds neither, or has no Product, returns
                        // to the pool.
                        if (MountedGun* killer = gun.Get()) {
                            ProductCarrier* tray = killer->GetMoneyCarrier();
                            if (tray && p) {
                                tray->GiveProduct(p, true, true, kTrayPathHeight);
                                return;
                            }
                        }
                        if (Player* player = hero.Get(); player && p) {
                            p->MoveToPlayer(player);
                            return;
                        }
                        TemplatePool::Give(t2->gameObject());
                    });
            });
    }
}

void Enemy::OnFenceStart() {
    // Already dead or already falling from a fence: a second touch changes nothing.
    if (_isDeath || _deathTween.IsActive()) return;
    // The climb and the stand-up would otherwise keep moving the enemy during the fall animation.
    _climbTween.Kill();
    _stanUpTween.Kill();
    if (Animator* animator = _animator.Get()) {
        animator->speed = kFenceAnimatorSpeed;
        // Set directly, so _enemyState keeps its old value during the throw.
        animator->SetTrigger(_enemyFallHash);
    }
    Ref<Enemy> self(this);
    _deathTween = Tween::To(*this, &Enemy::timer, 1.0f, kFenceFallTime).OnComplete([self] {
        Enemy* enemy = self.Get();
        if (!enemy) return;
        // Raising the flag without calling Death means that a fence throw counts no kill and drops
        // no money.
        enemy->_isDeath = true;
        // The animator belongs to a pooled enemy, so the faster speed has to be undone before the
        // next life.
        if (Animator* animator = enemy->_animator.Get()) animator->speed = 1.0f;
        enemy->FallOffWall();
    });
}

// The operation names are how scene data and animation events reach these methods, so they must
// not change alone. The minimum of 0.01 on _climbSpeed matters because ClimbToTower divides by it.
void Enemy::Declare(Declaration<Enemy>& d) {
    d.Field("_health", &Enemy::_health)
        .Min(0)
        .Field("_moneyAmount", &Enemy::_moneyAmount)
        .Min(0)
        .Field("_fistDamage", &Enemy::_fistDamage)
        .Min(0)
        .Field("_moneyPrefab", &Enemy::_moneyPrefab)
        .Field("_model", &Enemy::_model)
        .Field("_capsuleCollider", &Enemy::_capsuleCollider)
        .Field("_deathColor", &Enemy::_deathColor)
        .Field("_meshRenderer", &Enemy::_meshRenderer)
        .Field("_target", &Enemy::_target)
        .Field("_targetUpper", &Enemy::_targetUpper)
        .Field("_layerMask", &Enemy::_layerMask)
        .Field("_walkSpeed", &Enemy::_walkSpeed)
        .Min(0)
        .Field("_climbSpeed", &Enemy::_climbSpeed)
        .Min(0.01)
        .Field("_rotationSpeed", &Enemy::_rotationSpeed)
        .Min(0)
        .Field("_animator", &Enemy::_animator)
        .Operation("ClimbToTower", &Enemy::ClimbToTower)
        .Operation("StopClimb", &Enemy::StopClimb)
        .Operation("StandUp", &Enemy::StandUp)
        .Operation("StartToFindCharacter", &Enemy::StartToFindCharacter)
        .Operation("Attack", &Enemy::Attack)
        .Operation("CheckDeath", &Enemy::CheckDeath)
        .Operation("Death", &Enemy::Death)
        .Operation("OnFenceStart", &Enemy::OnFenceStart);
}

}  // namespace ik
