/*
 * Applies device settings on awake, then in Start registers for the low-memory warning and draws
 * the two switches from the values saved in Global. The Update methods read those saved values
 * again, so a switch has to be stored before it is redrawn. Continuous vibration and the
 * connection test run as routines, which are stopped on destruction. A language change goes
 * through Localisation first and then to the scene's localised elements.
 */
#include "foundation/Maintainer.h"

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/platform/Device.h"
#include "engine/platform/WebRequest.h"
#include "foundation/Global.h"
#include "foundation/LanguageSetterImage.h"
#include "foundation/LanguageSetterText.h"
#include "foundation/Localisation.h"
#include "foundation/ManagerSound.h"
#include "foundation/UtilScript.h"

namespace ik {
namespace {
void Tint(const Ref<Image>& image, bool on) {
    if (Image* i = image.Get()) i->SetColor(on ? Color::White() : Global::halfOpacityColor);
}
}  // namespace

void CameraSet::Apply() const {
    if (Camera* c = camera.Get()) c->SetFieldOfView(overYFov);
}

void CameraSet::Declare(Declaration<CameraSet>& d) {
    // The declared range keeps the angle strictly between 0 and 180 degrees, where a perspective
    // projection is defined.
    d.Field("Camera", &CameraSet::camera).Field("OverYFov", &CameraSet::overYFov).Range(1, 179);
}

void Maintainer::OnSingletonAwake() {
    // Comes first because the camera step below reads Global::isOverYPhone.
    Global::Initialise();
    Device::SetTargetFrameRate(60);
    Device::SetRunInBackground(true);
    Device::SetMultiTouchEnabled(true);
    Device::SetScreenNeverSleeps(true);
    if (_useOverYFovAdapter && Global::isOverYPhone) {
        for (const CameraSet& set : _selectedCameras) set.Apply();
    }
    isVibrationSupporting = Device::hasVibrator();
}

void Maintainer::Start() {
    if (removed()) return;
    // An id of 0 means not registered, which keeps a second Start from adding another listener.
    // The callback holds a Ref and asks it for the object on each call, so a warning that arrives
    // after this component is gone does nothing.
    if (_lowMemoryListener == 0) {
        Ref<Maintainer> self(this);
        _lowMemoryListener = Device::AddLowMemoryListener([self] {
            if (Maintainer* m = self.Get()) m->OnLowMemory();
        });
    }
    UpdateSwitchVibration();
    // Without a sound image the global volume is left alone here, since UpdateSwitchSound sets
    // both.
    if (_soundImage) UpdateSwitchSound();
    Loading(false);
}

void Maintainer::OnSingletonDestroy() {
    StopAllRoutines();
    if (_lowMemoryListener != 0) Device::RemoveLowMemoryListener(_lowMemoryListener);
    _lowMemoryListener = 0;
}

void Maintainer::SwitchSound() {
    if (ManagerSound* sound = ManagerSound::Instance()) {
        sound->ChangeSoundState();
    } else {
        // No sound manager in the scene: the switch still turns over and is drawn.
        Global::SetSound(Global::sound() == 1 ? 0 : 1);
    }
}

void Maintainer::SwitchVibrate() { Global::SetVibration(Global::vibration() == 0 ? 1 : 0); }

void Maintainer::UpdateSwitchSound() {
    const bool on = Global::sound() == 1;
    Tint(_soundImage, on);
    AudioListener::SetVolume(on ? 1.0f : 0.0f);
}

void Maintainer::UpdateSwitchVibration() {
    const bool on = Global::vibration() == 1;
    Tint(_vibrationImage, on);
    isVibrationON = on;
    // Switching off also ends a running loop. VibrateLoop does not look at isVibrationON itself,
    // so it would go on pulsing without this call.
    if (!on && _vibrateCoroutine) VibrateContinuous(false);
}

void Maintainer::Vibrate(bool isLow) {
    if (isVibrationSupporting && isVibrationON) Device::Vibrate(isLow ? kLowPulseMs : kPulseMs);
}

// Has no exit of its own and runs until its routine is stopped. The interval is used as seconds
// despite its name and is read again on each turn; the first pulse comes after one full wait, not
// at once.
Routine Maintainer::VibrateLoop() {
    for (;;) {
        co_await WaitForSeconds(Global::continuousVibrateMS);
        Device::Vibrate(kLowPulseMs);
    }
}

void Maintainer::VibrateContinuous(bool setActive) {
    // A stop request passes even when the switch is off, because UpdateSwitchVibration clears
    // isVibrationON before it asks for the stop. Only a start needs the switch on.
    if (!isVibrationSupporting || (!isVibrationON && setActive)) return;
    // The old loop is stopped before a new one starts, so two never pulse together. Clearing the
    // handle is what makes vibratingContinuously report false.
    if (_vibrateCoroutine) StopRoutine(_vibrateCoroutine);
    _vibrateCoroutine = {};
    if (setActive) _vibrateCoroutine = StartRoutine(VibrateLoop());
}

void Maintainer::Loading(bool willOpen) {
    if (GameObject* popup = _loadingPopup.Get()) popup->SetActive(willOpen);
}

// Each path that runs to its end calls the callback once. The callback is taken by value so that
// it lives in the coroutine's frame across the wait; a reference could outlive the caller's
// object.
Routine Maintainer::CheckConnection(std::function<void(bool)> callback) {
    if (Device::internetReachability() == NetworkReachability::NotReachable) {
        callback(false);
        co_return;
    }
    if (Global::netCheckURLs.empty()) {
        UtilScript::LogError(logTag, "no connectivity endpoint is set (netCheckURLs in ServiceSettings)");
        callback(false);
        co_return;
    }
    // Only the first endpoint is asked. The shared pointer, also copied into the wait's condition,
    // keeps the request alive until it is done. A sign-in page that answers 200 therefore counts
    // as no connection.
    const std::shared_ptr<const WebRequest> request = WebRequest::Get(Global::netCheckURLs.front());
    co_await WaitUntil([request] { return request->isDone(); });
    // Only the empty 204 proves the internet: a portal or a proxy answers other statuses itself.
    callback(request->error().empty() && request->status() == 204);
}

void Maintainer::IsConnectedToInternet(std::function<void(bool)> callback) {
    // Calling an empty std::function throws, so a request without a callback is dropped before any
    // routine starts.
    if (!callback) return;
    StartRoutine(CheckConnection(std::move(callback)));
}

void Maintainer::LanguageChanged(const std::string& changedLanguage) {
    UtilScript::Log(logTag, fmt::format("Language Changed To: {}", changedLanguage));
    // The table changes before the elements are set, so lookups made during the redraw find the
    // new language. It also changes when there is no scene to redraw.
    Localisation::SetLanguage(changedLanguage);
    Scene* s = scene();
    if (!s) return;
    for (LanguageSetterText* text : s->FindObjectsOfType<LanguageSetterText>(true)) text->Set();
    for (LanguageSetterImage* image : s->FindObjectsOfType<LanguageSetterImage>(true)) image->Set();
}

void Maintainer::OnLowMemory() {
    UtilScript::Log(logTag, "Low Memory Detected");
    UtilScript::ClearRAM();
    // Level 0 is the floor, so repeated warnings do not set it again. Nothing in this class raises
    // the level afterwards.
    if (Global::lowerQualityOnLowMemory && Device::qualityLevel() != 0) UtilScript::SetQualityLevel(0);
}

void Maintainer::Declare(Declaration<Maintainer>& d) {
    d.Field("vibrationImage", &Maintainer::_vibrationImage)
        .Field("soundImage", &Maintainer::_soundImage)
        .Field("loadingPopup", &Maintainer::_loadingPopup)
        .Field("UseOverYFovAdapter", &Maintainer::_useOverYFovAdapter)
        .Field("SelectedCameras", &Maintainer::_selectedCameras)
        .Operation("SwitchSound", &Maintainer::SwitchSound)
        .Operation("SwitchVibrate", &Maintainer::SwitchVibrate);
}

}  // namespace ik
