/*
 * Fills the process-wide state in one pass and gives access to the switches kept in SecuredPrefs.
 * Initialise reads the settings asset, then the device facts, and may shrink the screen before it
 * logs the result. The switches are not cached here: each getter reads the store again, and the
 * sound and vibration setters also notify the Maintainer if there is one. Reset lets Initialise
 * run again but leaves the stored switches alone.
 */
#include "foundation/Global.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/graphics/Screen.h"
#include "engine/platform/Device.h"
#include "engine/scene/Asset.h"
#include "foundation/Maintainer.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/ServiceSettings.h"
#include "foundation/UtilScript.h"

namespace ik {
namespace {

bool g_initialised = false;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// The designer's values, when the asset reads; a broken asset is reported line by line and the defaults stay.
void ReadSettings() {
    LoadContext ctx(ServiceSettings::kPath);
    const ServiceSettings* settings = Assets::Load<ServiceSettings>(ServiceSettings::kPath, ctx);
    if (!settings) {
        for (const std::string& e : ctx.errors) UtilScript::LogError(Global::logTag, e);
        return;
    }
    // The asset's values replace the defaults wholesale, so an empty list in the asset empties the
    // list here too.
    Global::netCheckURLs = settings->netCheckURLs;
    Global::languages = settings->languages;
    Global::adKeywords = settings->adKeywords;
    Global::adTestDevices = settings->adTestDevices;
    Global::adPerGame = settings->adPerGame;
    Global::minInterstitialAdSeconds = settings->minInterstitialAdSeconds;
}

}  // namespace

void Global::Initialise() {
    if (g_initialised) return;
    // Set before the work starts, so a nested call returns at once instead of running the set-up
    // twice.
    g_initialised = true;
    // Starting from the present makes the time since the last interstitial count from start-up
    // rather than from the clock's epoch.
    lastInterstitialShownDate = std::chrono::system_clock::now();
    ReadSettings();
    defaultLanguage = Device::systemLanguage() == "tr" ? "tr" : "en";
    platform = "android";
    screenWidth = Screen::width();
    screenHeight = Screen::height();
    isLowMemoryDevice = UtilScript::IsLowMemoryDevice();
    if (isLowMemoryDevice && lowerResolutionOnLowMemoryDevice) {
        // The casts drop the fraction: 1080 x 1920 divided by 1.4 becomes 771 x 1371. The stored
        // size is updated below so that it matches the size requested from Screen.
        const int width = static_cast<int>(static_cast<float>(screenWidth) / lowMemoryDeviceNegMultiplier);
        const int height = static_cast<int>(static_cast<float>(screenHeight) / lowMemoryDeviceNegMultiplier);
        Screen::SetSize(width, height);
        screenWidth = width;
        screenHeight = height;
        UtilScript::Log(logTag, fmt::format("Low Memory Device Detected. New Resolution Setting. Width: {}, Height: {}",
                                            width, height));
        UtilScript::SetQualityLevel(0);
    } else if (Device::qualityLevel() != 1) {
        UtilScript::SetQualityLevel(1);
    }
    isOverYPhone = UtilScript::IsOverYPhone();
    isTablet = UtilScript::IsTablet();
    UtilScript::Log(
        logTag, fmt::format("Width: {}, Height: {}, isOverYPhone: {}, isTablet: {}, isLowMemoryDevice: {}", screenWidth,
                            screenHeight, TrueFalse(isOverYPhone), TrueFalse(isTablet), TrueFalse(isLowMemoryDevice)));
}

bool Global::initialised() { return g_initialised; }

void Global::Reset() {
    g_initialised = false;
    isOverYPhone = false;
    isTablet = false;
    defaultLanguage = "en";
    tempLanguage.clear();
    isLowMemoryDevice = false;
    lowerResolutionOnLowMemoryDevice = false;
    lowerQualityOnLowMemory = false;
    screenWidth = 0;
    screenHeight = 0;
    adKeywords.clear();
    adTestDevices.clear();
    adPerGame = 3;
    minInterstitialAdSeconds = 40;
    lastInterstitialShownDate = {};
    gameCount = 0;
    languages = {"en", "tr"};
    netCheckURLs.clear();
}

int Global::level() { return SecuredPrefs::GetInt(kLevelKey, 0); }
void Global::SetLevel(int value) { SecuredPrefs::SetInt(kLevelKey, value); }

int Global::sound() { return SecuredPrefs::GetInt(kSoundKey, 1); }
void Global::SetSound(int value) {
    SecuredPrefs::SetInt(kSoundKey, value);
    // Without a Maintainer the value is just stored.
    if (Maintainer* m = Maintainer::Instance()) m->UpdateSwitchSound();
}

int Global::vibration() { return SecuredPrefs::GetInt(kVibrationKey, 0); }
void Global::SetVibration(int value) {
    SecuredPrefs::SetInt(kVibrationKey, value);
    if (Maintainer* m = Maintainer::Instance()) m->UpdateSwitchVibration();
}

std::string Global::language() {
    std::string saved = SecuredPrefs::GetString(kLanguageKey, defaultLanguage);
    // With the languages "en" and "tr", a saved "de" gives "en". The default language passes the
    // same test, so it too gives way to the first entry when the list lacks it.
    if (std::find(languages.begin(), languages.end(), saved) != languages.end()) return saved;
    return languages.empty() ? std::string("en") : languages.front();
}

void Global::SetLanguage(const std::string& value) {
    // The code is stored unchecked; language() does the filtering when it is read.
    SecuredPrefs::SetString(kLanguageKey, value);
    tempLanguage = value;
}

}  // namespace ik
