#pragma once
// The device's vibrator through SDL's haptics: the first haptic device that can rumble (a game pad, a phone's
// motor). Without one the game has no vibrator and vibration calls do nothing.
#include <memory>

namespace ik {

/// An opened rumble device.
class SdlHaptics {
public:
    /// Opens the first haptic device that can rumble; null when there is none.
    static std::unique_ptr<SdlHaptics> Open();
    ~SdlHaptics();
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    /// Rumbles at full strength for `milliseconds`.
    void Vibrate(int milliseconds);

private:
    explicit SdlHaptics(void* haptic) : _haptic(haptic) {}
    void* _haptic;  // SDL_Haptic
};

}  // namespace ik
