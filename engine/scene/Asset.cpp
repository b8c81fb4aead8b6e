#include "engine/scene/Asset.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    std::filesystem::path p(path);
    std::filesystem::path root = std::filesystem::weakly_canonical(Root());
    if (p.is_absolute() || std::filesystem::exists(p)) {
        // A file path given on the command line: inside the asset folder it is named relative to it.
        std::filesystem::path full = std::filesystem::weakly_canonical(p);
        auto rel = full.lexically_relative(root);
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
        return full.generic_string();
    }
    return p.lexically_normal().generic_string();
}

std::string Assets::Resolve(std::string_view path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return p.string();
    // Paths inside asset files are relative to the asset folder; a path given on the command line may
    // also be relative to the working folder.
    std::filesystem::path underRoot = std::filesystem::path(Root()) / p;
    if (std::filesystem::exists(underRoot) || !std::filesystem::exists(p)) return underRoot.string();
    return p.string();
}

bool Assets::ReadJson(std::string_view path, Json& out, LoadContext& ctx) {
    std::string file = Resolve(path);
    std::ifstream in(file);
    if (!in) {
        ctx.Fail("cannot open file '" + file + "'");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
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
