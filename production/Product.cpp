/*
 * Homes an item on the hero and pays out when it arrives. MoveToPlayer sets target and flag;
 * Update then covers a share of the remaining way per frame, starts one shrink when near, and on
 * arrival credits one unit and gives the object back to the pool, where OnReuse resets the state.
 */
#include "production/Product.h"

#include "characters/Player.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "foundation/SoundEffects.h"
#include "foundation/TemplatePool.h"
#include "gamecore/Economy.h"

namespace ik {
namespace {
// A homing item aims this far above the hero's feet, starts shrinking within kShrinkDistance and is
// credited within kArrivalDistance.
constexpr float kAimHeight = 0.5f;
constexpr float kShrinkDistance = 4.0f;
// Measured to the feet, while the item settles 0.5 above them: at 0.5 or less it might never
// arrive.
constexpr float kArrivalDistance = 0.8f;
}  // namespace

void Product::MoveToPlayer(Player* player) {
    _player = player;
    _canMoveToPlayer = true;
}

void Product::Update() {
    Player* hero = _player.Get();
    if (!_canMoveToPlayer || !hero) return;
    const Vector3 feet = hero->transform().position();
    const Vector3 target = feet + Vector3(0.0f, kAimHeight, 0.0f);
    const float t = Clamp01(_speed * Time::deltaTime());
    transform().SetPosition(Lerp(transform().position(), target, t));
    const float distance = Distance(transform().position(), feet);
    if (_scaleTween.id().IsNone() && distance < kShrinkDistance)
        _scaleTween = Tween::Scale(transform(), vec3::zero, 0.25f);
    if (distance < kArrivalDistance) {
        _canMoveToPlayer = false;
        if (Economy* economy = Economy::Current()) economy->IncreaseMoney(1);
        SoundEffects::Play(SoundEffect::Coin);
        TemplatePool::Give(gameObject());
    }
}

void Product::OnDestroy() { _scaleTween.Kill(); }

void Product::OnReuse() {
    _scaleTween.Kill();
    // Update starts a shrink only while this handle is empty, so a reused item needs it cleared.
    _scaleTween.Clear();
    _canMoveToPlayer = false;
    _player = nullptr;
}

void Product::Declare(Declaration<Product>& d) { d.Field("_speed", &Product::_speed); }

}  // namespace ik
