#pragma once
// A sound emitter on a scene object. Play starts its own clip (one at a time, restarting it), PlayOneShot
// layers any clip over whatever plays. A source that is disabled or whose object is inactive plays nothing;
// disabling it stops its own clip.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Plays clips through the installed AudioOutput.
class AudioSource : public Component {
public:
    /// The clip Play starts.
    Ref<AudioClip> clip;
    /// Volume 0..1 of everything this source plays.
    float volume = 1.0f;
    /// Play repeats the clip until stopped.
    bool loop = false;
    /// Plays the clip when the object is created or activated.
    bool playOnAwake = false;
    /// Plays at volume 0.
    bool mute = false;

    /// Starts `clip` from its beginning (restarting it when it already plays).
    void Play();
    /// Stops the clip that Play started.
    void Stop();
    /// Plays `oneShotClip` once at volume × `volumeScale`, over anything already playing; null does nothing.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);
    /// True from Play until Stop, or until the clip has run its length once (unless looping).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Designer fields: "clip" (asset path), "volume", "loop", "playOnAwake", "mute".
    static void Declare(Declaration<AudioSource>& d);

private:
    float EffectiveVolume(float scale) const;
    double Now() const;

    bool _playing = false;
    double _startedAt = 0.0;  // unscaled scene seconds
    float _playingLength = 0.0f;
};

}  // namespace ik
