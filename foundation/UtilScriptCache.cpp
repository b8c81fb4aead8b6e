// The byte-file cache: whole files in the CachedData folder of the data folder. File-system errors are
// swallowed (a missing file reads as nothing); a name that would leave the folder is refused and logged.
#include <fstream>
#include <iterator>

#include "engine/storage/PlayerPrefs.h"
#include "foundation/ConfinedName.h"
#include "foundation/UtilScript.h"

namespace ik {
namespace {

std::filesystem::path& CacheFolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

// The cache file of `fileName`, or nothing (logged) when the name is refused.
std::optional<std::filesystem::path> CacheFile(std::string_view fileName) {
    std::string error;
    auto file = ConfinedPath(UtilScript::CacheFolder(), fileName, "cache name", error);
    if (!file) UtilScript::LogError(UtilScript::logTag, error);
    return file;
}

}  // namespace

std::filesystem::path UtilScript::CacheFolder() {
    if (!CacheFolderOverride().empty()) return CacheFolderOverride();
    return PlayerPrefs::Default().DatabasePath().parent_path() / "CachedData";
}

void UtilScript::SetCacheFolder(std::filesystem::path folder) { CacheFolderOverride() = std::move(folder); }

void UtilScript::CacheCreate(std::string_view fileName, std::span<const std::uint8_t> data) {
    if (fileName.empty()) return;
    const auto file = CacheFile(fileName);
    if (!file) return;
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    if (ec) return;
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::optional<std::vector<std::uint8_t>> UtilScript::CacheRead(std::string_view fileName) {
    if (fileName.empty()) return std::nullopt;
    const auto file = CacheFile(fileName);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool UtilScript::IsCached(std::string_view fileName) {
    if (fileName.empty()) return false;
    const auto file = CacheFile(fileName);
    std::error_code ec;
    return file && std::filesystem::is_regular_file(*file, ec);
}

void UtilScript::CacheDelete(std::string_view fileName) {
    if (fileName.empty()) return;
    const auto file = CacheFile(fileName);
    std::error_code ec;
    if (file) std::filesystem::remove(*file, ec);
}

}  // namespace ik
