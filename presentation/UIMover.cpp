/*
 * Fly runs a routine that hands MoveObject either one object or a series of copies, and MoveObject
 * tweens each to the target. Who reports the end depends on the mode: the landing tween does in
 * single mode, and the routine does after a stream of copies.
 */
#include "presentation/UIMover.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace ik {

void UIMover::Declare(Declaration<UIMover>& d) {
    d.Field("flyDuration", &UIMover::flyDuration)
        .Min(0.0)
        .Field("targetRectTransform", &UIMover::targetRectTransform)
        .Field("moveEase", &UIMover::moveEase)
        .Field("OnComplete", &UIMover::OnComplete)
        .Field("isSingleMode", &UIMover::isSingleMode)
        .Field("cloneThisObject", &UIMover::cloneThisObject)
        .Field("destroyCloneAfterComplete", &UIMover::destroyCloneAfterComplete)
        .Field("totalObjectCount", &UIMover::totalObjectCount)
        .Range(0, 1000)
        .Field("delayBetweenToMove", &UIMover::delayBetweenToMove)
        .Min(0.0)
        .Operation("Fly", &UIMover::Fly);
}

void UIMover::Fly() { StartRoutine(FlyRoutine()); }

GameObject& UIMover::Copy(Transform* parent) {
    GameObject& copy = Instantiate(gameObject(), transform().position(), transform().rotation(), parent);
    // A copy keeps no mover, so it cannot start flights of its own.
    if (UIMover* mover = copy.GetComponent<UIMover>()) copy.scene()->Destroy(mover);
    return copy;
}

Routine UIMover::FlyRoutine() {
    if (isSingleMode) {
        MoveObject(cloneThisObject ? Copy(&transform()) : gameObject());
        co_return;
    }
    destroyCloneAfterComplete = true;
    for (int i = 1; i <= totalObjectCount; ++i) {
        MoveObject(Copy(transform().parent()));
        co_await WaitForSeconds(delayBetweenToMove);
    }
    // With the defaults, copies leave at 0 and 0.2 s, the loop ends at 0.4 s and OnComplete fires
    // at 2.6 s, after the last landing at 2.2 s.
    co_await WaitForSeconds(flyDuration + delayBetweenToMove);
    OnComplete.Invoke();
}

void UIMover::MoveObject(GameObject& movingObject) {
    // Without a target nothing flies, and single mode then does not call OnComplete.
    if (!targetRectTransform) return;
    Transform& moving = movingObject.transform();
    // Ends a flight still under way, so that two tweens do not pull the same object.
    Tween::KillAll(moving);
    Ref<UIMover> self(this);
    Ref<GameObject> object(&movingObject);
    Tween::Move(moving, targetRectTransform->transform().position(), flyDuration)
        .SetEase(moveEase)
        .OnComplete([self, object] {
            UIMover* mover = self.Get();
            if (!mover) return;
            if (mover->destroyCloneAfterComplete && object) object->scene()->Destroy(object.Get());
            if (mover->isSingleMode) mover->OnComplete.Invoke();
        });
}

}  // namespace ik
