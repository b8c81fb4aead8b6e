#pragma once
// Where sounds go. Audio sources hand every play and stop to the installed output: headless that is a
// recorder (tests read what was played), the windowed build installs one that mixes through the sound card
// and scales by AudioListener::volume while mixing.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Maths.h"
#include "engine/scene/Object.h"

namespace ik {

/// The sound output the audio sources play through.
class AudioOutput {
public:
    /// One sound to start.
    struct Request {
        Ref<AudioClip> clip;
        ObjectId source;              ///< the audio source that asked
        float volume = 1.0f;          ///< source volume × one-shot scale (0 when muted), before the global volume
        float listenerVolume = 1.0f;  ///< AudioListener::volume when the play started
        bool loop = false;
        bool oneShot = false;  ///< one-shots overlap and are not stopped by Stop
        Vector3 position{0.0f};
    };

    virtual ~AudioOutput() = default;
    /// Starts a sound.
    virtual void Start(const Request& request) = 0;
    /// Stops the sound that a source started with Play (not its one-shots).
    virtual void Stop(ObjectId source) = 0;

    /// The installed output (a recorder until another one is installed).
    static AudioOutput& Current();
    /// Installs an output and returns the previous one; null puts a fresh recorder in place.
    static std::unique_ptr<AudioOutput> Install(std::unique_ptr<AudioOutput> output);
};

}  // namespace ik
