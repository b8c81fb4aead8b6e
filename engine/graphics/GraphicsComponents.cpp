/*
 * Binds the graphics component types to their scene-file names in the one shared
 * ComponentRegistry. Loading a scene that names these types relies on this having run first.
 */
#include "engine/graphics/GraphicsComponents.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshOutline.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace ik {

void RegisterGraphicsComponents() {
    auto& r = ComponentRegistry::Instance();
    // Scene files refer to these strings, so they must stay stable.
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<MeshOutline>("MeshOutline");
    r.Register<RenderSettings>("RenderSettings");
}

}  // namespace ik
