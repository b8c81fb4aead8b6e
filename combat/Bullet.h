#pragma once
// A projectile of the hero's gun or of a mounted gun: flies straight and damages the first enemy it enters.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"
#include "foundation/TemplatePool.h"

namespace ik {

class MountedGun;
class Player;
class Rigidbody;

/// A bullet; exactly one shooter is set. Bullets are taken from the scene's template pool and given back to it
/// when they hit or their life ends.
class Bullet : public Component, public Reusable {
public:
    void OnTriggerEnter(Collider& other) override;

    /// A mounted gun's bullet: flies along its forward axis at `speed` and, like the hero's, lives `_lifeTime`
    /// seconds.
    void InitBullet(MountedGun* mountedGun, float damage, float speed);
    /// The hero's bullet: the same, and it lives `_lifeTime` seconds.
    void InitBullet(Player* player, float damage, float speed);
    /// Starts the life timer.
    void StartTimer();
    /// Back to a new bullet: no shooter, no damage, no timer.
    void OnReuse() override;

    /// Seconds a bullet lives without a hit.
    float lifeTime() const { return _lifeTime; }
    /// Damage dealt on a hit.
    float damage() const { return _damage; }
    /// The shooters.
    MountedGun* mountedGun() const;
    Player* player() const;

    /// Scene-file fields.
    static void Declare(Declaration<Bullet>& d);

private:
    void Launch(float damage, float speed);

    float _lifeTime = 2.0f;
    float _damage = 0.0f;
    Ref<Rigidbody> _rigidbody;
    Ref<MountedGun> _mountedGun;
    Ref<Player> _player;
    Tween _timerTween;
    float _timer = 0.0f;
};

}  // namespace ik
