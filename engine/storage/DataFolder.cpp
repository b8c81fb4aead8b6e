#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ik {
namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::filesystem::path HomeFolder() {
    if (auto home = Env("HOME"); !home.empty()) return std::filesystem::path(home);
    // A service or a stripped environment may lack HOME; the password database still knows.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return std::filesystem::path(entry->pw_dir);
    }
    return {};
}

}  // namespace

std::filesystem::path DataFolder::Resolve(std::string_view flagValue) {
    if (!flagValue.empty()) return std::filesystem::path(flagValue);
    if (auto fromEnv = Env(std::string(kEnvVariable).c_str()); !fromEnv.empty()) {
        return std::filesystem::path(fromEnv);
    }
    // The base-directory convention ignores a relative XDG_DATA_HOME.
    if (std::filesystem::path xdg(Env("XDG_DATA_HOME")); !xdg.empty() && xdg.is_absolute()) {
        return xdg / "ironkeep";
    }
    std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / "ironkeep";
}

}  // namespace ik
