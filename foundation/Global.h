#pragma once
// Process-wide state every scene relies on: the device classes (tall phone, tablet, low memory), the screen
// size, the saved sound, vibration, language and level switches, and the values of the advertising shim.
//
// `Initialise` computes the device facts once (at the first scene's Maintainer, or when a test asks); the
// connectivity endpoints and the language list come from the settings asset resources/ServiceSettings.json.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace ik {

/// Static global state.
class Global {
public:
    static constexpr const char* logTag = "Global";
    /// Preference keys of the switches.
    static constexpr const char* kLevelKey = "level";
    static constexpr const char* kSoundKey = "sound";
    static constexpr const char* kVibrationKey = "vibration";
    static constexpr const char* kLanguageKey = "lang";

    inline static bool isOverYPhone = false;
    inline static bool isTablet = false;
    /// "tr" when the system language is Turkish, else "en".
    inline static std::string defaultLanguage = "en";
    /// The last language set in this run.
    inline static std::string tempLanguage;
    inline static float overYResolutionIncreaseRatio = 0.47f;
    static constexpr int overYMaxMemoryLimit = 1256;
    inline static bool isLowMemoryDevice = false;
    inline static bool lowerResolutionOnLowMemoryDevice = false;
    inline static bool lowerQualityOnLowMemory = false;
    inline static int screenWidth = 0;
    inline static int screenHeight = 0;
    static constexpr float lowMemoryDeviceNegMultiplier = 1.4f;
    static constexpr int rcHardcodeWait = 8;
    inline static std::string platform = "android";
    inline static std::vector<std::string> adKeywords;
    inline static std::vector<std::string> adTestDevices;
    inline static std::string rcCrossPromote;
    inline static int adPerGame = 3;
    inline static int minInterstitialAdSeconds = 40;
    inline static std::chrono::system_clock::time_point lastInterstitialShownDate{};
    inline static int gameCount = 0;
    /// Supported languages; the first is the fallback.
    inline static std::vector<std::string> languages{"en", "tr"};
    static constexpr float continuousVibrateMS = 0.25f;
    /// Connectivity endpoints; the first answers an empty 204 when the internet is reachable.
    inline static std::vector<std::string> netCheckURLs;
    static constexpr Color halfOpacityColor{1.0f, 1.0f, 1.0f, 0.5f};
    inline static float popScaleDown = 0.85f;

    /// Computes the device facts and reads the settings asset; later calls do nothing until Reset.
    static void Initialise();
    /// Whether Initialise has run.
    static bool initialised();
    /// Back to the values before initialisation (tests).
    static void Reset();

    /// The saved level (0 when never saved).
    static int level();
    static void SetLevel(int value);
    /// The saved sound switch: 1 on (also when never saved), anything else off. Setting it redraws the switch.
    static int sound();
    static void SetSound(int value);
    /// The saved vibration switch: 1 on, 0 off (also when never saved). Setting it redraws the switch.
    static int vibration();
    static void SetVibration(int value);
    /// The saved language, `defaultLanguage` when never saved; a saved code that is not in `languages`
    /// reads as the fallback (and stays saved as it is).
    static std::string language();
    static void SetLanguage(const std::string& value);
    /// Whether ads may be shown at all.
    static bool canShowAd() { return adPerGame != 0; }
};

}  // namespace ik
