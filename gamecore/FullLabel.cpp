/*
 * Each motion is a single scale tween; the hold between them is left to the caller.
 */
#include "gamecore/FullLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

Tween FullLabel::Pop(Transform& label) {
    // Zeroed before activation, so the label can't appear at its old size.
    label.SetLocalScale(vec3::zero);
    label.gameObject().SetActive(true);
    return Tween::Scale(label, kScale, kPopSeconds);
}

void FullLabel::Close(Transform* label) {
    if (!label) return;
    label->SetLocalScale(kScale);
    // The label may be gone when the tween ends, so the callback checks a Ref.
    Ref<Transform> labelRef(label);
    Tween::Scale(*label, vec3::zero, kPopSeconds).OnComplete([labelRef] {
        if (Transform* t = labelRef.Get()) t->gameObject().SetActive(false);
    });
}

}  // namespace ik
