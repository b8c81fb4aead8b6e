#pragma once
// A hired helper worker: a character that does one job on its own for ever — digs ore, pushes the full cart
// to the bullet machine, carries bullet packs to a mounted gun's tray, or mans a mounted gun. It has no
// navigation agent: it stands where it was placed and travels between its home point and its work place by
// position tweens. A looping work check (every `_checkInterval` seconds) starts each round of the job; an
// enemy's punch stuns it for a second from the latest hit, during which it drops what it does.
#include <array>
#include <cstdint>

#include "characters/Character.h"

namespace ik {

class MountedGun;
class ParticleSystem;
class Tower;

/// A helper worker with a fixed task.
class Helper : public Character {
public:
    /// The job.
    enum class Tasks : int32_t { Digger = 0, CartRider = 1, BulletCarrier = 2, MountedGunShooter = 3 };

    /// Seconds a stun lasts after the latest hit.
    static constexpr float kStunSeconds = 1.0f;

    /// The stun sign over the head: scale 0 hidden, 1 shown.
    Ref<Transform> emoji;
    /// The current leg of a cart trip (empty while none runs).
    Tween cartTween;
    /// The current leg of a delivery trip (empty while none runs).
    Tween bulletTween;
    /// The ore site being dug when the helper was stunned.
    Ref<Producer> oreTemp;
    /// The gun being manned when the helper was stunned.
    Ref<MountedGun> mountedGunTemp;
    /// The hide tween of the stun sign.
    Tween emojiTween;
    /// The station that hired the helper (its save index and price), for reports; index -1 when none did.
    struct Hire {
        int32_t saveIndex = -1;
        int32_t price = 0;
    } hiredBy;

    void Update() override;
    void OnDestroy() override;

    /// The job.
    Tasks task() const { return _task; }
    void SetTask(Tasks value) {
        _task = value;
        ShowJobHat();
    }
    /// Shows the hat of the current job (the model's HatDigger, HatRider, HatCarrier or HatGunner, wherever it
    /// sits below the helper) and hides the other three.
    void ShowJobHat();
    /// The name of a job's hat in the helper model.
    static const char* HatName(Tasks task);
    /// True while stunned.
    bool isStunned() const { return _stun; }
    /// True while a bullet carrier is out on a delivery trip.
    bool isMoving() const { return _isMoving; }
    /// The home point trips end at.
    const Vector3& startPosition() const { return _startPosition; }
    /// The period of the work check.
    float checkInterval() const { return _checkInterval; }

    /// Sets the helper up right after a station created it: home point, task, the work check, the tower's
    /// character list, and the gun or cart it claims.
    void InitHelper(Tasks task, GameObject* main, GameObject* target, Tower* tower, Transform* startPosition);
    /// Starts the endless work check.
    void StartHelper(GameObject* main, GameObject* target);
    /// One work check of each job.
    void OnDiggerStart(GameObject* main, GameObject* target);
    void OnCartRiderStart(GameObject* main, GameObject* target);
    void OnBulletCarrierStart(GameObject* main, GameObject* target);
    void OnMountedGunShooterStart(GameObject* main, GameObject* target);
    /// An enemy's punch: stunned until a second after the latest hit.
    void Stun() override;
    /// The stun ran out: back to the job.
    void ContinueToWork();

    /// Scene-file fields and operations.
    static void Declare(Declaration<Helper>& d);

private:
    /// The work check's loop end: the job's check, unless stunned.
    void Check(GameObject* main, GameObject* target);
    /// Turns a step towards a point (by rotation speed × frame time), on the ground plane.
    void TurnTowards(const Vector3& point);
    /// A position tween to `point` at `speed`, turning towards it on the way.
    Tween Travel(const Vector3& point, float speed);

    Ref<ParticleSystem> _particle;
    float _checkInterval = 1.0f;
    Tween _checkTween;
    float _checkTimer = 0.0f;
    Vector3 _startPosition{0.0f};
    bool _stun = false;
    Tasks _task = Tasks::Digger;
    bool _isMoving = false;
    float _stunTimer = 0.0f;
    Tween _stunTween;
};

/// Scene-file names of the tasks.
template <>
struct EnumNames<Helper::Tasks> {
    static constexpr std::array names{"Digger", "CartRider", "BulletCarrier", "MountedGunShooter"};
};

}  // namespace ik
