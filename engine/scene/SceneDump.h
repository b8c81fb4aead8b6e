#pragma once
// The debug dump of a scene: every object with its transform and declared fields, and a hash of the same
// state that replays compare.
#include <cstdint>

#include "engine/scene/LoadContext.h"

namespace ik {

class Scene;
class GameObject;

/// Writes one object (and its children) as JSON.
Json DumpObject(const GameObject& object);
/// Writes every root object of the scene as JSON, in hierarchy order.
Json DumpScene(const Scene& scene);
/// A hash of what the dump holds (XXH64 of the exact values, a mesh by the digest of its geometry): two runs
/// with the same seed and input give the same value.
std::uint64_t HashScene(const Scene& scene);

}  // namespace ik
