/*
 * Judges names and paths that come from data by their text alone and never looks at the disk. The
 * fault functions return a reason or nothing, and ConfinedPath joins a name to its folder only
 * when no reason came back.
 */
#include "foundation/ConfinedName.h"

#include <fmt/format.h>

#include <algorithm>

namespace ik {

std::optional<std::string> ConfinedNameFault(std::string_view name) {
    if (name.empty()) return "the name is empty";
    // The colon test catches a drive prefix such as "C:x", which holds no slash and would pass the
    // next check.
    if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
        return "an absolute path is not a file name of the folder";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return "a slash would leave the folder";
    // Two dots are refused anywhere, so "a..b" fails here although AssetPathFault accepts it as a
    // folder name.
    if (name == "." || name.find("..") != std::string_view::npos) return "\"..\" would leave the folder";
    if (name.find('\0') != std::string_view::npos) return "a NUL character is not allowed";
    return std::nullopt;
}

std::optional<std::string> AssetPathFault(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return "an absolute path would leave the asset folder";
    std::size_t at = 0;
    // The <= keeps the last part in the check. Without a further slash, end is the path's size and
    // at moves one past it, which ends the loop.
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", at), path.size());
        if (path.substr(at, end - at) == "..") return "\"..\" would leave the asset folder";
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& folder, std::string_view name,
                                                  std::string_view what, std::string& error) {
    if (auto fault = ConfinedNameFault(name)) {
        error = fmt::format("{} \"{}\" refused: {} ({})", what, name, *fault, folder.string());
        return std::nullopt;
    }
    return folder / std::filesystem::path(std::string(name));
}

}  // namespace ik
