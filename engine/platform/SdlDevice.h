#pragma once
// Installs SDL's device facts into ik::Device for the windowed build: installed memory, the preferred
// language, the haptic vibrator when there is one, and the system's address opener.
#include <memory>

namespace ik {

class SdlHaptics;

/// Keeps the opened vibrator while the window plays; puts the headless facts back when it goes.
class SdlDevice {
public:
    SdlDevice();
    ~SdlDevice();
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    /// Whether a rumble device was found.
    bool hasVibrator() const { return _haptics != nullptr; }

private:
    std::unique_ptr<SdlHaptics> _haptics;
};

}  // namespace ik
