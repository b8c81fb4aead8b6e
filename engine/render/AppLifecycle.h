#pragma once
// Pausing and resuming the application: the active scene's components hear of it, the preference store
// reaches the disk, the sound card stops. Repeated reports of the same state do nothing.
namespace ik {

class SdlAudioOutput;

/// The application's foreground state.
class AppLifecycle {
public:
    /// `sound` may be null (no sound device).
    explicit AppLifecycle(SdlAudioOutput* sound) : _sound(sound) {}

    /// Pauses (the window was minimised, lost focus or is closing) or resumes.
    void SetPaused(bool paused);
    bool paused() const { return _paused; }

private:
    SdlAudioOutput* _sound;
    bool _paused = false;
};

}  // namespace ik
