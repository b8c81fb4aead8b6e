/*
 * Loads models into a process-wide cache keyed by path and answers name lookups on their node
 * trees and clips. Load returns the cached model, or reads and parses the file and hands ownership
 * to the cache; callers get a raw pointer that stays good until ClearCache. The lookups follow the
 * index links between nodes, with -1 meaning no node.
 */
#include "engine/model/ModelAsset.h"

#include <fstream>
#include <iterator>
#include <map>

namespace ik {
namespace {

std::map<std::string, std::unique_ptr<ModelAsset>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<ModelAsset>, std::less<>> cache;
    return cache;
}

}  // namespace

// Matches one name per level and commits to the first match without backing up: with two roots
// called A, only the first is searched for A/B.
int ModelAsset::FindNode(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    int current = -1;
    for (int r : roots) {
        if (nodes[static_cast<std::size_t>(r)].name == first) {
            current = r;
            break;
        }
    }
    while (current >= 0 && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        int next = -1;
        for (int c : nodes[static_cast<std::size_t>(current)].children) {
            if (nodes[static_cast<std::size_t>(c)].name == part) {
                next = c;
                break;
            }
        }
        current = next;
    }
    return current;
}

std::shared_ptr<const PoseClip> ModelAsset::FindClip(std::string_view clipName) const {
    for (const auto& c : clips) {
        if (c->name == clipName) return c;
    }
    return nullptr;
}

std::string ModelAsset::NodePath(int node) const {
    std::string out;
    for (int n = node; n >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
        out =
            out.empty() ? nodes[static_cast<std::size_t>(n)].name : nodes[static_cast<std::size_t>(n)].name + "/" + out;
    }
    return out;
}

ModelAsset* ModelAsset::Load(std::string_view path, LoadContext& ctx) {
    std::string key(path);
    // The key is the path as given, before Assets::Resolve, so two spellings of one file make two
    // entries.
    if (auto it = Cache().find(key); it != Cache().end()) return it->second.get();
    std::ifstream in(Assets::Resolve(key), std::ios::binary);
    if (!in) {
        ctx.Fail("cannot open model file '" + key + "'");
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadContext inner(key);
    std::unique_ptr<ModelAsset> model = Read(bytes, key, inner);
    // Failures are not cached, so a later Load of the path tries the file again.
    if (!model) {
        ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
        ctx.Fail("the model '" + key + "' cannot be loaded");
        return nullptr;
    }
    model->path = key;
    ModelAsset* raw = model.get();
    Cache()[key] = std::move(model);
    return raw;
}

// Destroys the models, so pointers from Load dangle afterwards; meshes and clips held elsewhere
// through shared_ptr live on.
void ModelAsset::ClearCache() { Cache().clear(); }

}  // namespace ik
