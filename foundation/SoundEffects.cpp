/*
 * Plays one-shot effects through a single registered component and keeps the sound switch. Callers
 * use the static Play, which finds the instance and hands over to PlayEffect, where the effect is
 * matched to its clip. Awake registers the instance, Start applies the saved switch, and OnDestroy
 * frees the place.
 */
#include "foundation/SoundEffects.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "foundation/SceneSingleton.h"
#include "foundation/SecuredPrefs.h"

namespace ik {
namespace {
Ref<SoundEffects> g_instance;
}  // namespace

SoundEffects* SoundEffects::Instance() { return g_instance.Get(); }

void SoundEffects::Play(SoundEffect effect) {
    // With no live instance the request is dropped and not counted.
    if (SoundEffects* s = Instance(); s && !s->IsMarkedForDestruction()) s->PlayEffect(effect);
}

void SoundEffects::PlayEffect(SoundEffect effect) {
    // Counted before the mute and clip tests, so silent requests count too. The effect's numeric
    // value is the index, so the counter array must cover every effect.
    ++_requests[static_cast<std::size_t>(effect)];
    if (!_soundOn) return;
    AudioSource* source = _soundSource.Get();
    AudioClip* c = clip(effect);
    if (source && source->isActiveAndEnabled() && c) source->PlayOneShot(c, std::clamp(_volume, 0.0f, 1.0f));
}

AudioClip* SoundEffects::clip(SoundEffect effect) const {
    switch (effect) {
        case SoundEffect::DigHit:
            return _digHit.Get();
        case SoundEffect::PickUp:
            return _pickUp.Get();
        case SoundEffect::Drop:
            return _drop.Get();
        case SoundEffect::CartRoll:
            return _cartRoll.Get();
        case SoundEffect::MachinePress:
            return _machinePress.Get();
        case SoundEffect::Coin:
            return _coin.Get();
        case SoundEffect::Shot:
            return _shot.Get();
        case SoundEffect::Punch:
            return _punch.Get();
        case SoundEffect::EnemyDeath:
            return _enemyDeath.Get();
        case SoundEffect::Upgrade:
            return _upgrade.Get();
        case SoundEffect::StairStep:
            return _stairStep.Get();
    }
    return nullptr;
}

void SoundEffects::SetSoundState(int state) {
    // Only 1 means on; any other number mutes both the source and the listener.
    _soundOn = state == 1;
    if (AudioSource* source = _soundSource.Get()) source->SetEnabled(_soundOn);
    AudioListener::SetVolume(_soundOn ? 1.0f : 0.0f);
}

void SoundEffects::ChangeSoundState() {
    // A stored 0 becomes 1 and anything else becomes 0. A missing or unreadable value reads as 1,
    // so the first switch on a fresh store saves 0 and mutes.
    const int state = SecuredPrefs::GetInt(kSoundKey, 1) == 0 ? 1 : 0;
    SecuredPrefs::SetInt(kSoundKey, state);
    SetSoundState(state);
}

void SoundEffects::Awake() {
    ClaimInstance(g_instance, *this);
    // A source set in the designer field wins; the object's own component is only the fallback.
    if (!_soundSource) _soundSource = GetComponent<AudioSource>();
}

void SoundEffects::Start() { SetSoundState(SecuredPrefs::GetInt(kSoundKey, 1)); }

// Clears the place only if this component holds it, so the end of a duplicate leaves the
// registered one usable.
void SoundEffects::OnDestroy() { ReleaseInstance(g_instance, *this); }

void SoundEffects::Declare(Declaration<SoundEffects>& d) {
    d.Field("soundSource", &SoundEffects::_soundSource)
        .Field("volume", &SoundEffects::_volume)
        .Field("digHit", &SoundEffects::_digHit)
        .Field("pickUp", &SoundEffects::_pickUp)
        .Field("drop", &SoundEffects::_drop)
        .Field("cartRoll", &SoundEffects::_cartRoll)
        .Field("machinePress", &SoundEffects::_machinePress)
        .Field("coin", &SoundEffects::_coin)
        .Field("shot", &SoundEffects::_shot)
        .Field("punch", &SoundEffects::_punch)
        .Field("enemyDeath", &SoundEffects::_enemyDeath)
        .Field("upgrade", &SoundEffects::_upgrade)
        .Field("stairStep", &SoundEffects::_stairStep);
}

}  // namespace ik
