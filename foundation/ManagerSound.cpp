/*
 * Applies the saved sound switch to everything that makes sound: its own source, the game's
 * effects and the global volume. Start and ChangeSoundState both go through SetSoundState, where a
 * state of 1 means on and any other value off.
 */
#include "foundation/ManagerSound.h"

#include "engine/audio/AudioListener.h"
#include "foundation/Global.h"
#include "foundation/Maintainer.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/SoundEffects.h"

namespace ik {

void ManagerSound::OnSingletonAwake() {
    if (!_soundSource) _soundSource = GetComponent<AudioSource>();
}

void ManagerSound::Start() {
    if (removed()) return;
    SetSoundState(Global::sound());
}

void ManagerSound::SetSoundState(int state) {
    if (AudioSource* source = _soundSource.Get()) source->SetEnabled(state == 1);
    // The game's effects keep their own copy of the switch; they hear of every change here.
    if (SoundEffects* effects = SoundEffects::Instance()) effects->SetSoundState(state);
    // UpdateSwitchSound takes no state and reads Global::sound itself, so the new value must be
    // saved before this call. Without a Maintainer the volume is set here directly.
    if (Maintainer* maintainer = Maintainer::Instance()) {
        maintainer->UpdateSwitchSound();
    } else {
        AudioListener::SetVolume(state == 1 ? 1.0f : 0.0f);
    }
}

void ManagerSound::ChangeSoundState() {
    const int state = Global::sound() == 0 ? 1 : 0;
    // Saved first, because the redraw inside SetSoundState reads the stored switch.
    SecuredPrefs::SetInt(Global::kSoundKey, state);
    SetSoundState(state);
}

void ManagerSound::PlaySound(AudioClip* clip) {
    AudioSource* source = _soundSource.Get();
    if (source && source->isActiveAndEnabled() && clip) source->PlayOneShot(clip, 1.0f);
}

void ManagerSound::PlaySoundClick() { PlaySound(_clipClick.Get()); }

void ManagerSound::Declare(Declaration<ManagerSound>& d) {
    d.Field("soundSource", &ManagerSound::_soundSource)
        .Field("clipClick", &ManagerSound::_clipClick)
        .Operation("ChangeSoundState", &ManagerSound::ChangeSoundState)
        .Operation("PlaySoundClick", &ManagerSound::PlaySoundClick);
}

}  // namespace ik
