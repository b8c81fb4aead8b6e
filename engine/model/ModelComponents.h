#pragma once
#include <string_view>

#include "engine/scene/LoadContext.h"

namespace ik {

/// Makes models known to the loaders: the "model" object key of scene and template files, `ironkeep validate`
/// for .glb files, and clip motions ("models/hero.glb#Walk") in animator controllers.
void RegisterModelComponents();

/// Checks a model file as `ironkeep validate` does: loadable, skins and clips consistent, every animated node
/// name naming exactly one node. Faults go to ctx.
void ValidateModelFile(std::string_view path, LoadContext& ctx);

}  // namespace ik
