/*
 * Moves a pooled bullet by giving its rigidbody one velocity at launch, then waits for an enemy or
 * the end of its life. InitBullet records the shooter, which is passed on with the damage so that
 * the kill is credited. Both endings give the bullet back to the pool, and OnReuse clears it for
 * the next shot.
 */
#include "combat/Bullet.h"

#include "characters/Player.h"
#include "combat/Enemy.h"
#include "combat/MountedGun.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "foundation/SoundEffects.h"

namespace ik {

void Bullet::Launch(float damage, float speed) {
    _damage = damage;
    _rigidbody = GetComponent<Rigidbody>();
    if (Rigidbody* body = _rigidbody.Get()) body->velocity = transform().forward() * speed;
    SoundEffects::Play(SoundEffect::Shot);
}

void Bullet::InitBullet(MountedGun* mountedGun, float damage, float speed) {
    Launch(damage, speed);
    _mountedGun = mountedGun;
    // A gun's miss would otherwise fly on for ever; it lives as long as the hero's bullets.
    StartTimer();
}

void Bullet::InitBullet(Player* player, float damage, float speed) {
    Launch(damage, speed);
    _player = player;
    StartTimer();
}

void Bullet::StartTimer() {
    Ref<Bullet> self(this);
    _timerTween = Tween::To(*this, &Bullet::_timer, 1.0f, _lifeTime).OnComplete([self] {
        if (Bullet* b = self.Get()) TemplatePool::Give(b->gameObject());
    });
}

// The shooter has to be cleared: OnTriggerEnter tests the gun first, so one left from an earlier
// shot would take the credit for the hero's hit.
void Bullet::OnReuse() {
    _timerTween.Kill();
    _timerTween.Clear();
    _timer = 0.0f;
    _damage = 0.0f;
    _mountedGun = nullptr;
    _player = nullptr;
    _rigidbody = nullptr;
}

void Bullet::OnTriggerEnter(Collider& other) {
    // Walls and ground do not stop a bullet; only enemies do.
    if (!other.gameObject().CompareTag("Enemy")) return;
    Enemy* enemy = other.gameObject().GetComponent<Enemy>();
    if (!enemy) return;
    // Stopped before the bullet is given back, or the timer could return it a second time, perhaps
    // in the middle of its next flight.
    _timerTween.Kill();
    if (MountedGun* gun = _mountedGun.Get()) {
        enemy->TakeDamage(gun, nullptr, _damage);
        TemplatePool::Give(gameObject());
    } else if (Player* hero = _player.Get()) {
        enemy->TakeDamage(nullptr, hero, _damage);
        TemplatePool::Give(gameObject());
    }
}

MountedGun* Bullet::mountedGun() const { return _mountedGun.Get(); }
Player* Bullet::player() const { return _player.Get(); }

void Bullet::Declare(Declaration<Bullet>& d) { d.Field("_lifeTime", &Bullet::_lifeTime).Min(0); }

}  // namespace ik
