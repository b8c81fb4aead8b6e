/*
 * Plays named clips that blend an element's scale, and optionally its anchored position, from one
 * pose to another. Play rewinds and shows the first pose, Update advances the time and applies the
 * blend, and playing ends once the end pose is reached. The clip is looked up by name at each use,
 * so switching during play carries the elapsed time over to the new clip.
 */
#include "presentation/UIAnimationPlayer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace ik {

void InterfaceClip::Declare(Declaration<InterfaceClip>& d) {
    d.Field("name", &InterfaceClip::name)
        .Field("length", &InterfaceClip::length)
        .Min(0.0)
        .Field("fromScale", &InterfaceClip::fromScale)
        .Field("toScale", &InterfaceClip::toScale)
        .Field("fromPosition", &InterfaceClip::fromPosition)
        .Field("toPosition", &InterfaceClip::toPosition)
        .Field("moves", &InterfaceClip::moves);
}

void UIAnimationPlayer::Declare(Declaration<UIAnimationPlayer>& d) {
    d.Field("clips", &UIAnimationPlayer::clips)
        .Field("clip", &UIAnimationPlayer::clip)
        .Field("playAutomatically", &UIAnimationPlayer::playAutomatically)
        .Operation("Play", &UIAnimationPlayer::Play)
        .Check("clip", [](const UIAnimationPlayer& p) -> std::string {
            // An empty name passes the check, as a player may have no clip chosen.
            if (p.clip.empty() || p.currentClip()) return {};
            return "no clip is named \"" + p.clip + "\"";
        });
}

// With duplicate names the first wins. The pointer leads into clips, so it must not be kept across
// changes to that list.
const InterfaceClip* UIAnimationPlayer::currentClip() const {
    auto it = std::find_if(clips.begin(), clips.end(), [&](const InterfaceClip& c) { return c.name == clip; });
    return it == clips.end() ? nullptr : &*it;
}

float UIAnimationPlayer::clipLength() const {
    const InterfaceClip* c = currentClip();
    return c ? c->length : 0.0f;
}

bool UIAnimationPlayer::SwitchClip(const std::string& name) {
    if (std::none_of(clips.begin(), clips.end(), [&](const InterfaceClip& c) { return c.name == name; })) return false;
    clip = name;
    return true;
}

void UIAnimationPlayer::Play() {
    if (!currentClip()) return;
    _elapsed = 0.0f;
    _playing = true;
    // Shows the first pose at once instead of leaving the old one until the next Update.
    Apply(0.0f);
}

void UIAnimationPlayer::OnEnable() {
    if (playAutomatically) Play();
}

void UIAnimationPlayer::Update() {
    if (!_playing) return;
    const InterfaceClip* c = currentClip();
    // The clip name is a public field and may stop matching while playing.
    if (!c) {
        _playing = false;
        return;
    }
    _elapsed += Time::deltaTime();
    // Capped so the last frame lands exactly on the end pose: 0.6 s into a 0.5 s clip gives 1, not
    // 1.2. A clip of zero length jumps to its end.
    const float t = c->length > 0.0f ? std::min(_elapsed / c->length, 1.0f) : 1.0f;
    Apply(t);
    if (t >= 1.0f) _playing = false;
}

void UIAnimationPlayer::Apply(float t) {
    const InterfaceClip* c = currentClip();
    if (!c) return;
    // The scale is set for every clip, the position just for those that move and have a
    // RectTransform.
    transform().SetLocalScale(LerpUnclamped(c->fromScale, c->toScale, t));
    if (c->moves) {
        if (auto* rect = GetComponent<RectTransform>())
            rect->SetAnchoredPosition(c->fromPosition + (c->toPosition - c->fromPosition) * t);
    }
}

}  // namespace ik
