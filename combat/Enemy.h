#pragma once
// An enemy: created at a spawner at the foot of a tower wall, it climbs to the spawner's finish point, stands
// up on the top, steps in and hunts the characters of the tower, punching on its animation's events. Bullets
// take its health; at zero it dies, falls off the wall or the tower or collapses, and drops money notes that
// fly to whoever made the kill.
#include <array>
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "foundation/TemplatePool.h"

namespace ik {

class Animator;
class Character;
class Collider;
class MeshRenderer;
class MountedGun;
class NavMeshAgent;
class Player;
class Spawner;
class Tower;

/// An attacking enemy. Enemies are taken from the scene's template pool and given back to it when their
/// body is gone.
class Enemy : public Component, public Reusable {
public:
    /// The animation state; one animator trigger each.
    enum class EnemyAnimationStates : int32_t {
        Idle = 0,
        Walk = 1,
        Run = 2,
        Climb = 3,
        StandUp = 4,
        FistAttack = 5,
        Die = 6,
    };

    /// A target strictly nearer than this is punched; at or beyond it the enemy runs.
    static constexpr float kPunchDistance = 1.5f;
    /// Characters at or beyond this distance are not hunted.
    static constexpr float kHuntRange = 50.0f;

    /// The animator trigger of a state.
    static std::string_view TriggerName(EnemyAnimationStates state);

    /// The source of the latest hit; each hit sets exactly one of them.
    Ref<MountedGun> lastHitMountedGun;
    Ref<Player> lastHitPlayer;
    /// Timer values driven by the fence and ground-rest tweens.
    float timer = 0.0f;
    /// The target chosen in the latest update.
    Ref<Character> closest;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    /// Back to a new enemy: on no tower and no list, alive, no target, no hit, every motion stopped, the
    /// animator in its first states with no trigger set.
    void OnReuse() override;

    /// Places the enemy on a tower's list, climbing a side or on top, without moving it (staged scenes).
    void JoinTower(Tower* tower, bool isLeft, bool onTop);
    /// Joins the tower's climbing list of the spawner's side and starts climbing.
    void InitEnemy(Tower* tower, Spawner* spawner);
    /// Switches the state: its trigger is set and the other six reset; the same state again does nothing.
    void SetState(EnemyAnimationStates state);
    /// Climbs straight up to the finish point's height, then stands up.
    void ClimbToTower();
    /// Freezes the climb.
    void StopClimb();
    /// On the top: moves to the top list and starts the stand-up motions.
    void StandUp();
    /// The stand-up animation's event: one step in, then the hunt starts.
    void StartToFindCharacter();
    /// The punch animation's event: the punch lands on the hero's health or stuns a helper.
    void Attack();
    /// The nearest character of the tower strictly within 50 units, or null.
    Character* FindClosestTarget() const;
    /// Runs to the target, or punches it when nearer than 1.5 units.
    void Check();
    /// Sends the agent towards a point.
    void SetDestination(const Transform& target);
    /// The hunt of one frame.
    void AttackToPlayers();
    /// Turns towards where the agent steers, or to face the wall while climbing.
    void RotateToTarget();
    /// A bullet hit: ignored when dead; at 0 or below the enemy dies.
    void TakeDamage(MountedGun* mountedGun, Player* player, float damage);
    /// Dies when its health is at or below 0.
    void CheckDeath();
    /// Death: counts the kill, leaves every list, drops money and falls or collapses.
    void Death();
    /// The money notes of the kill, flying to the killer.
    void CreateMoney();
    /// Stops the climb and the stand-up motions.
    void KillTweens();
    /// Leaves both climbing lists of its tower.
    void RemoveEnemyOnClimbLists();
    /// A fence threw it off before the top: it falls and is destroyed, with no kill and no money.
    void OnFenceStart();

    /// How many money notes an amount makes at a value per note: ceil(amount / per note), none for 0 or less.
    static int32_t MoneyItemCount(float moneyAmount, int32_t moneyPerProduct);

    /// True once dead; every reader of enemy lists skips it.
    bool IsDeath() const { return _isDeath; }
    /// Lower aim point (the hero's normal shot and the guns' muzzles point at it).
    Transform* GetTarget() const;
    /// Upper aim point (the hero's downward shot and the guns' barrels point at it).
    Transform* GetTargetUpper() const;
    Animator* GetAnimator() const;
    Transform* GetModel() const;
    /// Hit points left.
    float health() const { return _health; }
    /// Health taken from the hero per punch.
    int32_t fistDamage() const { return _fistDamage; }
    float moneyAmount() const { return _moneyAmount; }
    bool isLeft() const { return _isLeft; }
    bool isOnTop() const { return _isOnTop; }
    bool canAttack() const { return _canAttack; }
    EnemyAnimationStates enemyState() const { return _enemyState; }
    Tower* tower() const;
    Spawner* spawner() const;
    NavMeshAgent* navMeshAgent() const;
    float walkSpeed() const { return _walkSpeed; }
    float climbSpeed() const { return _climbSpeed; }

    /// Scene-file fields and operations.
    static void Declare(Declaration<Enemy>& d);

private:
    /// The agent when it is active and enabled, else null.
    NavMeshAgent* ActiveAgent() const;
    void SetAgentSpeed(float speed);
    /// Away from the wall, tipping back, and down; the object is destroyed at the end.
    void FallOffWall();

    float _health = 50.0f;
    float _moneyAmount = 10.0f;
    int32_t _fistDamage = 10;
    Ref<Template> _moneyPrefab;
    Ref<Transform> _model;
    Ref<Collider> _capsuleCollider;
    Color _deathColor{0.25f, 0.25f, 0.25f, 1.0f};
    Ref<MeshRenderer> _meshRenderer;
    Ref<Transform> _target;
    Ref<Transform> _targetUpper;
    uint32_t _layerMask = 0xFFFFFFFFu;
    Ref<NavMeshAgent> _navMeshAgent;
    bool _isLeft = false;
    bool _isOnTop = false;
    Ref<Tower> _tower;
    Ref<Spawner> _spawner;
    bool _isDeath = false;
    bool _canAttack = false;
    Tween _climbTween;
    float _walkSpeed = 3.5f;
    float _climbSpeed = 1.5f;
    float _rotationSpeed = 8.0f;
    Ref<Animator> _animator;
    int _idleHash = 0;
    int _walkHash = 0;
    int _runHash = 0;
    int _climbHash = 0;
    int _attackHash = 0;
    int _standUpHash = 0;
    int _dieHash = 0;
    int _enemyFallHash = 0;
    EnemyAnimationStates _enemyState = EnemyAnimationStates::Idle;
    float _dieTimer = 0.0f;
    Tween _stanUpTween;
    Tween _stanUpTween2;
    Tween _stanUpTween3;
    Tween _deathTween;
    Tween _deathTween2;
};

/// Scene-file names of the states.
template <>
struct EnumNames<Enemy::EnemyAnimationStates> {
    static constexpr std::array names{"Idle", "Walk", "Run", "Climb", "StandUp", "FistAttack", "Die"};
};

}  // namespace ik
