#pragma once
// Loading and caching of the settings record "GlobalData" (assets/resources/GlobalData.json).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "foundation/GlobalScriptableObject.h"

namespace ik {

/// The cached settings record, loaded by name at first use.
class GlobalData {
public:
    /// A missing or broken settings asset; the message names the file, the field and what was expected, and
    /// never quotes the pass phrase.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The resource name of the settings record.
    static constexpr std::string_view kResourceName = "GlobalData";

    /// The cached record; loads resources/GlobalData.json when the cache is empty. Throws Error.
    static const GlobalScriptableObject& Get();

    /// Replaces the cached record.
    static void Set(GlobalScriptableObject record);

    /// Empties the cache: the next Get loads the asset again.
    static void Reset();

    /// The settings asset's file: resources/GlobalData.json under the asset root (`Assets::Root`).
    static std::filesystem::path AssetFile();

    /// Reads a settings record from a JSON file. Throws Error.
    static GlobalScriptableObject LoadFile(const std::filesystem::path& file);

    /// Reads a settings record from JSON text; `source` names it in errors. Throws Error.
    static GlobalScriptableObject Parse(std::string_view text, std::string_view source);
};

}  // namespace ik
