#pragma once
// An object that flies to an interface target: itself, a copy of itself, or a stream of copies (multiple
// mode), each tweened to the target's world position. Scene events start it (operation "Fly").
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/SceneEvent.h"
#include "engine/tween/Ease.h"

namespace ik {

class GameObject;
class RectTransform;

/// The flying-icon mover.
class UIMover : public Component {
public:
    float flyDuration = 2.0f;
    Ref<RectTransform> targetRectTransform;
    Ease moveEase = Ease::OutCubic;
    SceneEvent OnComplete;
    bool isSingleMode = true;
    bool cloneThisObject = false;
    bool destroyCloneAfterComplete = false;
    int totalObjectCount = 2;
    float delayBetweenToMove = 0.2f;

    /// Starts the flight (single or multiple mode).
    void Fly();
    /// Tweens one object to the target; on arrival destroys it (when destroyCloneAfterComplete) and, in
    /// single mode, calls OnComplete.
    void MoveObject(GameObject& movingObject);

    static void Declare(Declaration<UIMover>& d);

private:
    Routine FlyRoutine();
    /// A copy of this object at its pose under `parent`, without its mover.
    GameObject& Copy(Transform* parent);
};

}  // namespace ik
