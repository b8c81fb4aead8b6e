#pragma once
// The sound switch and the interface's one-shot sounds. Before the first frame it applies the saved "sound"
// switch: its source plays only while the switch is on, the game's effects (SoundEffects) follow it, and the
// Maintainer redraws the switch and sets the global volume. A single instance (Singleton.h).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Declaration.h"
#include "foundation/Singleton.h"

namespace ik {

/// The sound manager.
class ManagerSound : public Singleton<ManagerSound> {
public:
    /// Enables the source exactly when `state` is 1, then redraws the switch (global volume 1 or 0).
    void SetSoundState(int state);
    /// Turns the saved switch over and applies it.
    void ChangeSoundState();
    /// Plays `clip` once when the source exists, is active and enabled, and the clip exists.
    void PlaySound(AudioClip* clip);
    /// PlaySound of the click clip.
    void PlaySoundClick();
    AudioSource* soundSource() const { return _soundSource.Get(); }

    void Start() override;
    /// Designer fields: "soundSource" (the source on the same object when unset), "clipClick"; operations
    /// "ChangeSoundState", "PlaySoundClick".
    static void Declare(Declaration<ManagerSound>& d);

protected:
    void OnSingletonAwake() override;

private:
    Ref<AudioSource> _soundSource;
    Ref<AudioClip> _clipClick;
};

}  // namespace ik
