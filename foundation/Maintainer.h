#pragma once
// The device's caretaker in a scene: frame rate and power options at start, wider fields of view on tall
// phones, the sound and vibration switch images, vibration (single pulses and a continuous one), the
// low-memory warning, the loading overlay, the connectivity test and the redraw of localised elements when
// the language changes. A single instance (Singleton.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "foundation/Singleton.h"

namespace ik {

/// A camera and the field of view it gets on a tall phone.
struct CameraSet {
    Ref<Camera> camera;
    float overYFov = 60.0f;
    /// Sets the camera's field of view to overYFov when the camera exists.
    void Apply() const;
    static void Declare(Declaration<CameraSet>& d);
};

/// The device maintenance component.
class Maintainer : public Singleton<Maintainer> {
public:
    static constexpr const char* logTag = "Maintainer";
    /// Milliseconds of a low and of a normal pulse.
    static constexpr int kLowPulseMs = 100;
    static constexpr int kPulseMs = 200;

    /// Whether the device has a vibrator.
    bool isVibrationSupporting = false;
    /// Whether the vibration switch is on.
    bool isVibrationON = false;

    /// Toggles sound through the sound manager (stored, and the switch redrawn).
    void SwitchSound();
    /// Turns the saved vibration switch over (the switch is redrawn).
    void SwitchVibrate();
    /// Tints the sound switch white or half transparent and sets the global volume to 1 or 0.
    void UpdateSwitchSound();
    /// Tints the vibration switch and sets isVibrationON from the saved switch.
    void UpdateSwitchVibration();
    /// One pulse (100 ms when `isLow`, else 200 ms) when supported and switched on.
    void Vibrate(bool isLow);
    /// Starts (again) or stops a pulse of 100 ms every 0.25 s; nothing when unsupported or switched off.
    void VibrateContinuous(bool setActive);
    /// Whether a continuous vibration runs.
    bool vibratingContinuously() const { return static_cast<bool>(_vibrateCoroutine); }
    /// Shows or hides the loading overlay.
    void Loading(bool willOpen);
    /// Tests the connection: false at once without any network, else the answer of a request to the first
    /// endpoint (true for an empty 204). `callback` runs on the game thread in a later frame.
    void IsConnectedToInternet(std::function<void(bool)> callback);
    /// Logs the change and redraws every localised text and image of the scene, inactive ones too.
    void LanguageChanged(const std::string& changedLanguage);
    /// The low-memory warning: frees memory and, when asked to, lowers the quality level.
    void OnLowMemory();

    void Start() override;
    /// Designer fields: "vibrationImage", "soundImage", "loadingPopup", "UseOverYFovAdapter",
    /// "SelectedCameras"; operations "SwitchSound", "SwitchVibrate".
    static void Declare(Declaration<Maintainer>& d);

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    Routine VibrateLoop();
    Routine CheckConnection(std::function<void(bool)> callback);

    Ref<Image> _vibrationImage;
    Ref<Image> _soundImage;
    Ref<GameObject> _loadingPopup;
    bool _useOverYFovAdapter = false;
    std::vector<CameraSet> _selectedCameras;
    RoutineHandle _vibrateCoroutine;
    int _lowMemoryListener = 0;
};

}  // namespace ik
