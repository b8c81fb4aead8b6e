#pragma once
// Small services the foundation components share: tagged log lines, the device checks, a byte-file cache in
// the data folder, picture and colour conversions, a time stamp, restart and quit, a runner of delayed calls
// in sequence, and typed readers of the fields of a parsed JSON value.
//
// A log line is "#" + tag + ": " + text. Cache names are file names inside the cache folder: a name with
// "..", a slash or an absolute path is refused with an error line and nothing is read or written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Routine.h"

namespace ik {

class RenderTexture;
class Sprite;
class Texture2D;

/// Static helpers of the foundation layer.
class UtilScript {
public:
    static constexpr const char* logTag = "UtilScript";
    /// Below this many megabytes of memory a device is of the low-memory class.
    static constexpr int kLowMemoryBelowMB = 1257;

    /// One entry of ChainMethod: wait `delay` seconds, then call `action`.
    struct ChainableMethod {
        float delay = 0.0f;
        std::function<void()> action;
    };

    // Logging.
    /// An information line "#tag: text".
    static void Log(std::string_view gameObjectName, std::string_view log);
    /// An information line in red rich text: "<color=#FF0000>###tag: text</color>" (`col` is not used: the
    /// line is always red).
    static void Log(std::string_view gameObjectName, std::string_view log, const Color& col);
    /// An error line "#tag: text".
    static void LogError(std::string_view gameObjectName, std::string_view log);

    // Device checks.
    /// Logs the memory size and tells whether it is below 1257 MB.
    static bool IsLowMemoryDevice();
    static bool IsLowMemory(int memoryMB) { return memoryMB < kLowMemoryBelowMB; }
    /// Logs the change and sets the rendering quality level.
    static void SetQualityLevel(int level);
    /// `Global`'s screen is taller than 1 : 0.47.
    static bool IsOverYPhone();
    static bool IsOverYPhone(int width, int height);
    /// `Global`'s screen at the screen's dpi is a tablet: a diagonal above 6.5 inches and sides in a ratio
    /// below 2 (integer division).
    static bool IsTablet();
    static bool IsTablet(int width, int height, float dpi);
    /// Logs and gives the heap's free memory back to the system.
    static void ClearRAM();

    // The byte-file cache.
    /// The cache folder: "CachedData" in the data folder (or the one set for tests).
    static std::filesystem::path CacheFolder();
    /// Replaces the cache folder (an empty path: back to the data folder's).
    static void SetCacheFolder(std::filesystem::path folder);
    /// Writes `data` to the named file, creating the folder; nothing for an empty or refused name.
    static void CacheCreate(std::string_view fileName, std::span<const std::uint8_t> data);
    /// The named file's bytes, or nothing.
    static std::optional<std::vector<std::uint8_t>> CacheRead(std::string_view fileName);
    /// Whether the named file is in the cache.
    static bool IsCached(std::string_view fileName);
    /// Deletes the named file when it exists.
    static void CacheDelete(std::string_view fileName);

    // Pictures.
    /// A texture decoded from PNG or JPEG bytes (a 1 x 1 white one when they are no picture).
    static std::shared_ptr<Texture2D> GetTextureFromByte(std::span<const std::uint8_t> data);
    /// A sprite over the whole texture with its pivot at the centre.
    static std::shared_ptr<Sprite> GetSpriteFromTexture(std::shared_ptr<Texture2D> texture);
    /// The centre-pivot sprite of a cached picture file; null when it is not cached.
    static std::shared_ptr<Sprite> GetSpriteFromTexture(std::string_view fileName);
    /// A width x height copy of the render target's colour from (0, 0); it becomes the active target.
    static std::shared_ptr<Texture2D> ToTexture2D(RenderTexture& rTex, int width, int height);
    /// The centre-pivot sprite of ToTexture2D.
    static std::shared_ptr<Sprite> GetSpriteFromRenderTexture(RenderTexture& rTex, int width, int height);

    // Colours.
    /// Six upper-case hexadecimal digits of red, green and blue.
    static std::string ColorToHex(const Color32& color);
    /// Red, green and blue from "RRGGBB" (a leading "#" is skipped), alpha 1; black for a malformed text.
    static Color HexToColor(std::string_view hex);
    /// Black on a light colour (luminance above 0.5), white on a dark one.
    static Color ContrastColor(const Color& c);

    // Time and application.
    /// Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t Timestamp();
    /// Loads the active scene again.
    static void RestartGame();
    /// Ends the application after this frame.
    static void QuitGame();
    /// Hands an address to the system.
    static void OpenURL(const std::string& url);
    /// No effect in the game.
    static void ClearEditorLog() {}

    /// Waits each entry's delay (game time) and calls its action, in order; a throwing action ends the run.
    /// Start it with Component::StartRoutine.
    static Routine ChainMethod(std::vector<ChainableMethod> actions);

    // Fields of a parsed JSON value.
    /// The text of a string field; "" when missing or null; a number field gives "" when `catcher`, else the
    /// integer in decimal.
    static std::string GetString(std::string_view key, const nlohmann::json& data, bool catcher = true);
    /// A number field, or a number written as text ("5"); 0 when missing, null or not a whole number.
    static std::int32_t GetInt(std::string_view key, const nlohmann::json& data, bool catcher = false);
    /// Present, not null and GetInt is not 0.
    static bool GetIntAsBool(std::string_view key, const nlohmann::json& data);
    /// A boolean field's value, true for the exact text "true"; false otherwise.
    static bool GetBool(std::string_view key, const nlohmann::json& data);
    /// A number field's value; 0 when missing, null or not a number.
    static float GetFloat(std::string_view key, const nlohmann::json& data);
    /// A number field truncated to 64 bits; 0 when missing, null or not a number.
    static std::int64_t GetLong(std::string_view key, const nlohmann::json& data);
};

}  // namespace ik
