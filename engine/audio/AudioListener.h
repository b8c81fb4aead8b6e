#pragma once
// The ear of the game: one global volume that scales everything heard. The sound output reads it while
// mixing, so a change mutes or restores sounds that are already playing.

namespace ik {

/// The global volume.
class AudioListener {
public:
    /// The global volume, 0..1 (1 at start).
    static float volume();
    /// Sets the global volume, clamped to 0..1; safe to read from the mixing thread.
    static void SetVolume(float volume);
};

}  // namespace ik
