#pragma once
// A file name that comes from data (a cache entry, a language table) names a file inside one folder and
// nothing else: "..", a slash (either way round) and absolute paths are refused, so data can neither read nor
// write outside its folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ik {

/// Why `name` is not a plain file name of a folder, or nothing when it is one.
std::optional<std::string> ConfinedNameFault(std::string_view name);

/// Why `path` is not a path inside the asset folder (absolute, or with a ".." part), or nothing. Slashes
/// between folder names are allowed here.
std::optional<std::string> AssetPathFault(std::string_view path);

/// `folder` / `name` when `name` is a plain file name; otherwise nothing, with `error` naming the fault and
/// `what` (the kind of name, for the message).
std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& folder, std::string_view name,
                                                  std::string_view what, std::string& error);

}  // namespace ik
