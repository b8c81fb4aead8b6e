#pragma once
// Assets: templates, settings, controllers, materials... loaded once from JSON files under the asset folder
// and kept for the life of the program. Game code refers to them with Ref<T> like to any engine object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/scene/Declaration.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Object.h"

namespace ik {

/// Base of every asset.
class Asset : public EngineObject {
public:
    /// The path it was loaded from, relative to the asset folder ("templates/hero.template.json").
    std::string path;
};

/// A settings asset: a record of designer values, loaded by name from resources/<name>.json.
class SettingsAsset : public Asset {};

template <class T>
concept LoadableAsset = requires(const Json& j, LoadContext& ctx) {
    { T::LoadAsset(j, ctx) } -> std::convertible_to<std::unique_ptr<T>>;
};

/// The asset cache.
class Assets {
public:
    /// The asset folder: IRONKEEP_ASSETS, else the one set with SetRoot, else the source tree's assets/.
    static const std::string& Root();
    static void SetRoot(std::string root);
    /// A path relative to the asset folder as an absolute file path (absolute paths stay as they are).
    static std::string Resolve(std::string_view path);
    /// Reads and parses a JSON file; errors go to ctx (file and line). Only a regular file of at most
    /// kMaxFileBytes is read, nested at most kMaxJsonDepth deep.
    static bool ReadJson(std::string_view path, Json& out, LoadContext& ctx);

    /// Parses JSON text as ReadJson does (depth limit, numbers beyond the double range reported); errors go to ctx.
    static bool ParseJson(std::string_view text, Json& out, LoadContext& ctx);

    /// The largest asset file read.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
    /// The deepest nesting of arrays and objects in an asset file.
    static constexpr int kMaxJsonDepth = 96;

    /// Checks a path that a data file names (a template, an asset field): relative to the asset folder and inside
    /// it once links are followed, or absolute inside a folder given to TrustFolder. False with an error in ctx.
    static bool CheckReference(std::string_view path, LoadContext& ctx);
    /// Lets data files name files under `folder` by absolute path (tests write their templates there).
    static void TrustFolder(const std::string& folder);

    /// Load for a path named by a data file: CheckReference, then Load.
    template <class T>
    static T* LoadReferenced(std::string_view path, LoadContext& ctx) {
        if (!CheckReference(path, ctx)) return nullptr;
        return Load<T>(path, ctx);
    }

    /// Loads (once) the asset at `path`; null with errors in ctx when it cannot. T either has
    /// `static std::unique_ptr<T> LoadAsset(const Json&, LoadContext&)` or is a record with a Declare.
    template <class T>
    static T* Load(std::string_view path, LoadContext& ctx) {
        static_assert(std::is_base_of_v<Asset, T>);
        std::string key = Normalise(path);
        if (auto it = Cache().find(key); it != Cache().end()) {
            if (auto* typed = dynamic_cast<T*>(it->second.get())) return typed;
            ctx.Fail("asset '" + key + "' is not of the expected kind");
            return nullptr;
        }
        if (Loading().count(key)) {
            ctx.Fail("asset '" + key + "' includes itself");
            return nullptr;
        }
        LoadContext inner(key);
        Json j;
        if (!ReadJson(key, j, inner)) {
            PassOn(inner, ctx);
            return nullptr;
        }
        Loading().insert(key);
        std::unique_ptr<T> asset;
        if constexpr (LoadableAsset<T>) {
            asset = T::LoadAsset(j, inner);
        } else {
            asset = std::make_unique<T>();
            RecordInfo<T>().ReadFields(asset.get(), j, inner, {"type"});
        }
        Loading().erase(key);
        if (!inner.ok() || !asset) {
            PassOn(inner, ctx);
            return nullptr;
        }
        asset->path = key;
        T* raw = asset.get();
        Cache()[key] = std::move(asset);
        return raw;
    }
    /// Forgets every cached asset (tests; references to them go none).
    static void Clear();

private:
    /// The asset's own errors, each prefixed with where it was referenced from.
    static void PassOn(const LoadContext& inner, LoadContext& outer);
    static std::string Normalise(std::string_view path);
    static std::unordered_map<std::string, std::unique_ptr<Asset>>& Cache();
    static std::unordered_set<std::string>& Loading();
};

/// Settings assets by name, from the resources/ folder.
class Resources {
public:
    /// Loads resources/<name>.json as T; null and a logged error when it is missing or broken.
    template <class T>
    static T* Load(std::string_view name) {
        LoadContext ctx;
        T* asset = Assets::Load<T>("resources/" + std::string(name) + ".json", ctx);
        if (!asset) LogErrors(ctx);
        return asset;
    }
    /// Same, with the errors handed back.
    template <class T>
    static T* Load(std::string_view name, LoadContext& ctx) {
        return Assets::Load<T>("resources/" + std::string(name) + ".json", ctx);
    }

private:
    static void LogErrors(const LoadContext& ctx);
};

/// References to assets are their paths relative to the asset folder.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) return v.Reset();
        if (!j.is_string()) return ctx.Expected("an asset path or null", j);
        T* asset = Assets::LoadReferenced<T>(j.get<std::string>(), ctx);
        if (asset) v = asset;
    }
    static Json Write(const Ref<T>& v) { return v ? Json(v->path) : Json(); }
    static void Remap(Ref<T>&, const CloneMap&) {}
};

}  // namespace ik
