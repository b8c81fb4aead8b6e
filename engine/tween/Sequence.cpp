/*
 * Forwards each timeline call to the tween manager by id; when Owner gives null, nothing is added
 * and the handle still comes back for chaining.
 */
#include "engine/tween/Sequence.h"

namespace ik {

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenManager* m = Owner()) m->SequenceAdd(_id, SequencePlacement::Append, 0.0f, tween.id());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenManager* m = Owner()) m->SequenceAdd(_id, SequencePlacement::Join, 0.0f, tween.id());
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    // Append and Join pass 0 as the time; here the caller's value goes along.
    if (TweenManager* m = Owner()) m->SequenceAdd(_id, SequencePlacement::Insert, atTime, tween.id());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenManager* m = Owner()) m->SequenceAddInterval(_id, seconds);
    return *this;
}

}  // namespace ik
