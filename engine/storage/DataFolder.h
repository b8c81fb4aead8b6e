#pragma once
// Where the game keeps what it writes on this device (the preference database, caches).
#include <filesystem>
#include <string>
#include <string_view>

namespace ik {

/// Resolves the user's data folder for ironkeep.
class DataFolder {
public:
    /// Name of the environment variable that points the data folder elsewhere.
    static constexpr std::string_view kEnvVariable = "IRONKEEP_DATA_DIR";

    /// The data folder: `flagValue` when not empty (the --data-dir flag), else $IRONKEEP_DATA_DIR, else
    /// $XDG_DATA_HOME/ironkeep, else ~/.local/share/ironkeep. Empty when no home folder can be found.
    static std::filesystem::path Resolve(std::string_view flagValue = {});
};

}  // namespace ik
