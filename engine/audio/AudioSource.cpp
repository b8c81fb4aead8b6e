/*
 * Turns play and stop calls into requests for the installed output, with volume, position and
 * listener volume read at the moment of the call. Nothing is read back from the output: whether
 * the clip still plays is worked out from its start time and length. Enabling and disabling go
 * through the same Play and Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {

void AudioSource::Declare(Declaration<AudioSource>& d) {
    d.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

// The product is clamped, not the factors: volume 0.5 with scale 3 gives 1.
float AudioSource::EffectiveVolume(float scale) const { return mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f); }

// Sounds run on the wall clock: a paused or slowed game does not stretch them.
double AudioSource::Now() const {
    Scene* s = scene();
    return s ? s->time().unscaledTime : 0.0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    AudioClip* c = clip.Get();
    // This runs before the null check on the clip, so Play with an empty clip still ends the old
    // sound.
    if (_playing) AudioOutput::Current().Stop(id());
    _playing = false;
    if (!c) return;
    AudioOutput::Request r;
    r.clip = c;
    r.source = id();
    r.volume = EffectiveVolume(1.0f);
    r.listenerVolume = AudioListener::volume();
    r.loop = loop;
    r.position = transform().position();
    AudioOutput::Current().Start(r);
    _playing = true;
    _startedAt = Now();
    // The length is stored so that assigning another clip later does not change when this one
    // counts as finished.
    _playingLength = c->length();
}

void AudioSource::Stop() {
    if (!_playing) return;
    _playing = false;
    AudioOutput::Current().Stop(id());
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!oneShotClip || !isActiveAndEnabled()) return;
    AudioOutput::Request r;
    r.clip = oneShotClip;
    r.source = id();
    r.volume = EffectiveVolume(volumeScale);
    r.listenerVolume = AudioListener::volume();
    // _playing stays untouched, so isPlaying and Stop ignore one-shots.
    r.oneShot = true;
    r.position = transform().position();
    AudioOutput::Current().Start(r);
}

bool AudioSource::isPlaying() const {
    if (!_playing) return false;
    if (loop) return true;
    return Now() - _startedAt < static_cast<double>(_playingLength);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace ik
