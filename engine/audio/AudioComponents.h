#pragma once
// Registration of the audio components and asset checks.

namespace ik {

/// Registers "AudioSource" for scene files and the *.sound.json check of `ironkeep validate` (idempotent).
void RegisterAudioComponents();

}  // namespace ik
