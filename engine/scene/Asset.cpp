#include "engine/scene/Asset.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace ik {
namespace {
std::string& RootStorage() {
    static std::string root;
    return root;
}
}  // namespace

const std::string& Assets::Root() {
    std::string& root = RootStorage();
    if (root.empty()) {
        const char* env = std::getenv("IRONKEEP_ASSETS");
        if (env && *env) {
            root = env;
        } else {
#ifdef IRONKEEP_SOURCE_ASSETS
            root = IRONKEEP_SOURCE_ASSETS;
#else
            root = "assets";
#endif
        }
    }
    return root;
}

void Assets::SetRoot(std::string root) { RootStorage() = std::move(root); }

std::string Assets::Normalise(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    fs::path root = fs::weakly_canonical(Root(), ec);
    if (p.is_absolute() || fs::exists(p, ec)) {
        // A file path given on the command line: inside the asset folder it is named relative to it.
        fs::path full = fs::weakly_canonical(p, ec);
        if (ec) return p.lexically_normal().generic_string();
        auto rel = full.lexically_relative(root);
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
        return full.generic_string();
    }
    return p.lexically_normal().generic_string();
}

std::string Assets::Resolve(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (p.is_absolute()) return p.string();
    // Paths inside asset files are relative to the asset folder; a path given on the command line may
    // also be relative to the working folder.
    fs::path underRoot = fs::path(Root()) / p;
    if (fs::exists(underRoot, ec) || !fs::exists(p, ec)) return underRoot.string();
    return p.string();
}

namespace {

std::vector<std::string>& TrustedFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// Whether `file` (canonical) lies inside `folder` (canonical).
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto rel = file.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

}  // namespace

void Assets::TrustFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    if (!ec) TrustedFolders().push_back(canonical.string());
}

bool Assets::CheckReference(std::string_view path, LoadContext& ctx) {
    namespace fs = std::filesystem;
    const fs::path p = fs::path(path).lexically_normal();
    const std::string shown(path);
    if (p.empty()) {
        ctx.Fail("expected a path of an asset file, got an empty one");
        return false;
    }
    // The path's own text decides: a relative path stays below the asset folder, an absolute one must lie in a
    // trusted folder. Links that whoever set up the asset folder put there are theirs to place, and are followed.
    if (p.is_absolute()) {
        bool inside = false;
        for (const std::string& folder : TrustedFolders()) inside = inside || Inside(p, fs::path(folder));
        if (!inside) {
            ctx.Fail("'" + shown + "' lies outside the asset folder; asset paths are relative to it and stay inside");
            return false;
        }
        return true;
    }
    if (*p.begin() == "..") {
        ctx.Fail("'" + shown + "' leads out of the asset folder; asset paths are relative to it and stay inside");
        return false;
    }
    return true;
}

bool Assets::ReadJson(std::string_view path, Json& out, LoadContext& ctx) {
    namespace fs = std::filesystem;
    std::string file = Resolve(path);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        ctx.Fail("cannot open file '" + file + "'");
        return false;
    }
    if (ec || !fs::exists(status)) {
        ctx.Fail("cannot open file '" + file + "': " + ec.message());  // a loop of links, no permission
        return false;
    }
    // A device or a pipe could be read without end.
    if (!fs::is_regular_file(status)) {
        ctx.Fail("'" + file + "' is not a regular file");
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        ctx.Fail(fmt::format("'{}' is larger than the {} MB an asset file may be", file, kMaxFileBytes >> 20));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ctx.Fail("cannot open file '" + file + "'");
        return false;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseJson(text, out, ctx);
}

bool Assets::ParseJson(std::string_view text, Json& out, LoadContext& ctx) {
    struct TooDeep {};
    try {
        // Nesting is stopped while parsing, before the deep part is built.
        out = Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        ctx.Fail(fmt::format("nested deeper than the {} levels an asset file may have", kMaxJsonDepth));
        return false;
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers beyond the double range ("1e400").
        ctx.Fail(std::string("not valid JSON: ") + e.what());
        return false;
    }
    return true;
}

void Assets::PassOn(const LoadContext& inner, LoadContext& outer) {
    bool referenced = !outer.file.empty() || !outer.objectPath.empty() || !outer.field.empty();
    for (const auto& e : inner.errors) {
        if (referenced) {
            outer.Fail(e);
        } else {
            outer.errors.push_back(e);
        }
    }
}

void Assets::Clear() { Cache().clear(); }

std::unordered_map<std::string, std::unique_ptr<Asset>>& Assets::Cache() {
    static std::unordered_map<std::string, std::unique_ptr<Asset>> cache;
    return cache;
}

std::unordered_set<std::string>& Assets::Loading() {
    static std::unordered_set<std::string> loading;
    return loading;
}

void Resources::LogErrors(const LoadContext& ctx) {
    for (const auto& e : ctx.errors) Log::Error("{}", e);
}

}  // namespace ik
