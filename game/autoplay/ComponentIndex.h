#pragma once
// The components of a few kinds, gathered from a scene in creation order (switched-off ones too) and gathered
// again only after a component joined the scene or left it, so that looking at the level every few frames does
// not walk every component of it each time.
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/scene/Scene.h"

namespace ik {

/// Lists of the scene's components of each of `Kinds`.
template <class... Kinds>
class ComponentIndex {
public:
    /// Gathers the lists again when the scene or its set of components changed since the last call.
    void Refresh(const Scene& scene) {
        if (&scene == _scene && scene.componentSetVersion() == _version) return;
        _scene = &scene;
        _version = scene.componentSetVersion();
        ((std::get<std::vector<Kinds*>>(_lists) = scene.FindObjectsOfType<Kinds>(true)), ...);
    }
    /// Every component of kind T, switched on or off, as FindObjectsOfType<T>(true) gave it at the last change.
    template <class T>
    const std::vector<T*>& All() const {
        return std::get<std::vector<T*>>(_lists);
    }

private:
    const Scene* _scene = nullptr;
    std::uint64_t _version = 0;
    std::tuple<std::vector<Kinds*>...> _lists;
};

}  // namespace ik
