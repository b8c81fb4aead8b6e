/*
 * Measures the world box around a transform's mesh renderers and fills a render texture with one
 * colour.
 */
#include "foundation/ExtensionsRendering.h"

#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik::Extensions {

Bounds GetWorldBound(const Transform& t) {
    const std::vector<MeshRenderer*> renderers = t.gameObject().GetComponentsInChildren<MeshRenderer>(true);
    if (renderers.empty()) return {t.position(), t.position()};
    // Growing from the first renderer's box, not from a default one, keeps unrelated points out of
    // the result.
    Bounds box = renderers.front()->bounds();
    for (const MeshRenderer* r : renderers) {
        if (r == renderers.front()) continue;
        const Bounds b = r->bounds();
        box.Encapsulate(b.min);
        box.Encapsulate(b.max);
    }
    return box;
}

void SetRenderTextureColor(RenderTexture* renderTexture, const Color& color) {
    if (!renderTexture) return;
    // Clearing works on the active target, so the previous one is remembered and put back for
    // whoever was drawing.
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(renderTexture);
    RenderTexture::ClearActive(true, true, color);
    RenderTexture::SetActive(previous);
}

}  // namespace ik::Extensions
