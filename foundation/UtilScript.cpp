/*
 * Wraps the engine's log, device, screen and scene services in stateless static calls, and adds
 * colour conversions and a routine that runs delayed calls in sequence. The screen checks come in
 * pairs: the form without arguments reads the current screen values and passes them to a form that
 * works on its arguments alone.
 */
#include "foundation/UtilScript.h"

#include <fmt/format.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "foundation/Global.h"

namespace ik {

void UtilScript::Log(std::string_view gameObjectName, std::string_view log) {
    // Inside the class a plain Log names this method, so the engine's logger has to be qualified
    // with its namespace.
    ik::Log::Write(LogLevel::Info, fmt::format("#{}: {}", gameObjectName, log));
}

void UtilScript::Log(std::string_view gameObjectName, std::string_view log, const Color&) {
    const std::string red = ColorToHex(Color32{255, 0, 0, 255});
    ik::Log::Write(LogLevel::Info, fmt::format("<color=#{}>###{}: {}</color>", red, gameObjectName, log));
}

void UtilScript::LogError(std::string_view gameObjectName, std::string_view log) {
    ik::Log::Write(LogLevel::Error, fmt::format("#{}: {}", gameObjectName, log));
}

bool UtilScript::IsLowMemoryDevice() {
    const int memory = Device::systemMemoryMB();
    Log(logTag, fmt::format("Device Memory: {}", memory));
    return IsLowMemory(memory);
}

void UtilScript::SetQualityLevel(int level) {
    // Logged before the change, because afterwards the old level could no longer be read.
    Log(logTag, fmt::format("Current Quality Level: {}, Setting to: {}", Device::qualityLevel(), level));
    Device::SetQualityLevel(level);
}

bool UtilScript::IsOverYPhone() { return IsOverYPhone(Global::screenWidth, Global::screenHeight); }

bool UtilScript::IsOverYPhone(int width, int height) {
    if (height <= 0) return false;
    // The ratio is width over height, so orientation matters: 1080 x 2400 gives 0.45, the same
    // screen turned gives 2.22.
    return static_cast<float>(width) / static_cast<float>(height) < Global::overYResolutionIncreaseRatio;
}

bool UtilScript::IsTablet() { return IsTablet(Global::screenWidth, Global::screenHeight, Screen::dpi()); }

bool UtilScript::IsTablet(int width, int height, float dpi) {
    if (dpi <= 0.0f) return false;  // no density, no size in inches
    const float w = static_cast<float>(width) / dpi;
    const float h = static_cast<float>(height) / dpi;
    // Written as a negated comparison so that a NaN diagonal also counts as no tablet.
    if (!(std::sqrt(w * w + h * h) > 6.5f)) return false;
    const int larger = std::max(width, height);
    const int smaller = std::min(width, height);
    // The division drops the fraction: 2048 x 1536 gives 1 and passes, 2400 x 1080 gives 2 and
    // fails.
    const int ratio = smaller == 0 ? 0 : larger / smaller;
    return ratio < 2;
}

void UtilScript::ClearRAM() {
    Log(logTag, "Clearing RAM. Collecting Garbage, unloading unused assets");
    // Assets stay loaded while the scene holds them; what the heap holds free goes back to the system.
    malloc_trim(0);
}

std::string UtilScript::ColorToHex(const Color32& color) {
    return fmt::format("{:02X}{:02X}{:02X}", color.r, color.g, color.b);
}

Color UtilScript::HexToColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // Reads two digits at an offset, "1F" as 1 * 16 + 15 = 31, and returns -1 for a missing or
    // non-hexadecimal digit. Characters after the sixth are not looked at, so an alpha pair is
    // ignored.
    auto channel = [&](std::size_t at) -> int {
        if (hex.size() < at + 2) return -1;
        int value = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            const char c = hex[i];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    const int r = channel(0), g = channel(2), b = channel(4);
    if (r < 0 || g < 0 || b < 0) return Color::Black();
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

Color UtilScript::ContrastColor(const Color& c) {
    // The weights add up to 1, so white gives 1. Pure green gives 0.7152 and gets black, pure red
    // gives 0.2126 and gets white.
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance > 0.5f ? Color::Black() : Color::White();
}

std::int64_t UtilScript::Timestamp() {
    using namespace std::chrono;
    // This is the wall clock, which can be set back or forward, so differences between two stamps
    // are not reliable durations.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void UtilScript::RestartGame() { SceneManager::ReloadActiveScene(); }
void UtilScript::QuitGame() { Device::RequestQuit(); }
void UtilScript::OpenURL(const std::string& url) { Device::OpenURL(url); }

// Each call is due at the sum of the delays so far from the start, so frame steps do not add up along the
// chain: delays 1 and 0.5 call at 1 s and at 1.5 s.
Routine UtilScript::ChainMethod(std::vector<ChainableMethod> actions) {
    double due = Time::timeAsDouble();
    // The list is a by-value parameter and so lives in the coroutine's frame; a reference could
    // dangle once the caller has moved on during a wait.
    for (ChainableMethod& entry : actions) {
        due += entry.delay;
        // The small slack keeps rounding in the summed delays from costing an extra frame.
        co_await WaitUntil([due] { return Time::timeAsDouble() >= due - 1e-9; });
        try {
            // An entry with an empty action is a plain pause.
            if (entry.action) entry.action();
        } catch (const std::exception& e) {
            // Only exceptions derived from std::exception are caught here; the entries after the
            // failing one are dropped.
            LogError(logTag, fmt::format("ChainMethod stopped: {}", e.what()));
            co_return;
        }
    }
}

}  // namespace ik
