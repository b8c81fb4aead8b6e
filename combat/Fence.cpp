/*
 * Keeps a fence's visible part, its trigger and its roll in step with the position of the roll.
 * SetFence reads that position and updates all three; it takes no progress value, so whoever moves
 * the roll has to do so before calling it. The trigger then decides which enemies are thrown off,
 * by asking the current tower who is already on top.
 */
#include "combat/Fence.h"

#include <cmath>

#include "characters/LevelInPlay.h"
#include "combat/Enemy.h"
#include "combat/Tower.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace ik {

namespace {
// A laid part shorter than this (in the fence's own units) has no trigger yet.
constexpr float kMinTriggerLength = 0.05f;
}  // namespace

void Fence::Start() { FitTrigger(); }

// Measures in the fence's local x, the space the box's centre and size are given in. With the
// start at 0 and the roll at 3, the box gets centre 1.5 and size 3; the absolute value allows for
// laying in either direction.
void Fence::FitTrigger() {
    BoxCollider* box = GetComponent<BoxCollider>();
    Transform* main = _main.Get();
    Transform* start = _start.Get();
    if (!box || !main || !start) return;
    const float a = transform().InverseTransformPoint(start->position()).x;
    const float b = transform().InverseTransformPoint(main->position()).x;
    box->center.x = (a + b) * 0.5f;
    box->size.x = std::abs(a - b);
    // With the roll still at the start the size is 0, so the box stays off until there is a
    // stretch to touch.
    box->SetEnabled(box->size.x >= kMinTriggerLength);
}

// The trigger fit and the spin run even when an end is unset and the reveal is skipped. Each call
// adds a spin step, so call it once per frame.
void Fence::SetFence() {
    Transform* main = _main.Get();
    Transform* start = _start.Get();
    Transform* end = _end.Get();
    if (main && start && end) {
        const float span = start->position().x - end->position().x;
        // Both ends at the same x give no line to lay along; the reveal stays where it is.
        if (std::abs(span) > 1e-6f) {
            // With the start at x 10, the end at 0 and the roll at 4, t is 0.4 and the clipping
            // centre is 0.4 × 4.62 - 2.42 = -0.572.
            const float t = (main->position().x - end->position().x) / span;
            if (MeshRenderer* renderer = _meshRenderer.Get()) {
                renderer->material().SetVector(kClippingCentre, Vector4(ClippingCentre(t), 0.0f, 0.0f, 0.0f));
            }
        }
    }
    FitTrigger();
    RotateMain();
}

void Fence::RotateMain() {
    if (Transform* main = _main.Get()) main->Rotate(Vector3(0.0f, 0.0f, 2.0f * _rotationSpeed * Time::deltaTime()));
}

// The amount is subtracted, not multiplied: a holder at 1 with `scale` 0.4 ends at 0.6 in x and y,
// and z is kept.
void Fence::ScaleDownMain(float duration, Transform* parent, float scale) {
    Transform* holder = _mainParent.Get();
    if (!holder) return;
    const Vector3 from = holder->localScale();
    Ref<Transform> holderRef(holder);
    Ref<Transform> parentRef(parent);
    // An earlier shrink is stopped first, so two tweens never drive the same holder; the new one
    // starts from the scale reached so far.
    _scaleTween.Kill();
    _scaleTween = Tween::Scale(*holder, Vector3(from.x - scale, from.y - scale, from.z), duration)
                      .OnComplete([holderRef, parentRef] {
                          if (Transform* h = holderRef.Get()) h->SetParent(parentRef.Get());
                      });
}

void Fence::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    Enemy* enemy = other.gameObject().GetComponent<Enemy>();
    if (!enemy || enemy->IsDeath()) return;
    LevelInPlay* level = LevelInPlay::Current();
    Tower* tower = level ? level->CurrentTower() : nullptr;
    if (!tower) return;
    // An enemy already on top has finished its climb and is left alone. Without a current tower
    // this cannot be told, so nobody is thrown off.
    for (const Ref<Enemy>& onTop : tower->EnemiesOnTopList()) {
        if (onTop.Get() == enemy) return;
    }
    enemy->OnFenceStart();
}

void Fence::OnDestroy() { _scaleTween.Kill(); }

void Fence::Declare(Declaration<Fence>& d) {
    d.Field("start", &Fence::_start)
        .Field("end", &Fence::_end)
        .Field("main", &Fence::_main)
        .Field("mainParent", &Fence::_mainParent)
        .Field("rotationSpeed", &Fence::_rotationSpeed)
        .Field("meshRenderer", &Fence::_meshRenderer)
        .Field("currentPosition", &Fence::_currentPosition)
        .Operation("SetFence", &Fence::SetFence)
        .Operation("RotateMain", &Fence::RotateMain);
}

}  // namespace ik
