#pragma once
// What the game learns of the device it runs on, beside the screen (ik::Screen): installed memory, the
// system language, the vibrator, network reachability, the quality level and frame-rate options, and the
// requests to quit or to open an address. Headless runs read memory and language from the operating system;
// the windowed build installs SDL's answers and SDL's haptics (SdlDevice); tests set every fact themselves.
#include <functional>
#include <string>

namespace ik {

/// Whether the device has any network at all.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// Device facts and services, process wide, used from the game thread.
class Device {
public:
    /// Vibrates for a number of milliseconds.
    using Vibrator = std::function<void(int milliseconds)>;

    /// Installed memory in megabytes.
    static int systemMemoryMB();
    static void SetSystemMemoryMB(int megabytes);
    /// The user's language as a two-letter lower-case code ("en" when unknown).
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string language);

    /// Whether a vibrator is installed.
    static bool hasVibrator();
    /// Vibrates for `milliseconds` (nothing without a vibrator).
    static void Vibrate(int milliseconds);
    /// Installs the vibrator (an empty one: the device has none).
    static void SetVibrator(Vibrator vibrator);

    /// Network reachability: a network interface other than the loopback one is up.
    static NetworkReachability internetReachability();
    /// Fixes the reachability (tests), until Reset.
    static void SetInternetReachability(NetworkReachability reachability);

    /// The rendering quality level (0 lowest).
    static int qualityLevel();
    static void SetQualityLevel(int level);
    /// The frame rate the game asks for (-1: the platform's default).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Power options the game asks for: running while in the background, several fingers, a screen that
    /// never dims.
    static bool runInBackground();
    static void SetRunInBackground(bool on);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);
    static bool screenNeverSleeps();
    static void SetScreenNeverSleeps(bool on);

    /// Asks the application to end after the current frame.
    static void RequestQuit();
    static bool quitRequested();
    /// Hands an address to the system (logged when no opener is installed).
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    /// Listens to the operating system's low-memory warning; the id removes the listener.
    static int AddLowMemoryListener(std::function<void()> listener);
    static void RemoveLowMemoryListener(int id);
    /// Tells every listener that memory is low (the platform layer, and tests).
    static void RaiseLowMemory();

    /// Back to what the operating system reports, with no vibrator and no request pending.
    static void Reset();
};

}  // namespace ik
