#include "foundation/ExtensionsRendering.h"

#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik::Extensions {

Bounds GetWorldBound(const Transform& t) {
    const std::vector<MeshRenderer*> renderers = t.gameObject().GetComponentsInChildren<MeshRenderer>(true);
    if (renderers.empty()) return {t.position(), Vector3(0.0f)};
    const Bounds first = renderers.front()->bounds();
    Vector3 lo = first.center - first.extents;
    Vector3 hi = first.center + first.extents;
    for (const MeshRenderer* r : renderers) {
        if (r == renderers.front()) continue;
        const Bounds b = r->bounds();
        lo = glm::min(lo, b.center - b.extents);
        hi = glm::max(hi, b.center + b.extents);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace ik::Extensions
