/*
 * Fades materials, images and texts to a given opacity with tweens, and lets a trigger start those
 * fades on what enters or leaves it. The trigger looks for the interface, so a component with its
 * own way of going see-through can answer as well.
 */
#include "presentation/TransparentOnClose.h"

#include <algorithm>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Extensions.h"

namespace ik {

void AbstractTranparentOnClose::Declare(Declaration<AbstractTranparentOnClose>& d) {
    d.Field("RenderersToMakeTransparent", &AbstractTranparentOnClose::RenderersToMakeTransparent)
        .Field("ImagesToMakeTransparent", &AbstractTranparentOnClose::ImagesToMakeTransparent)
        .Field("TextToMakeTransparent", &AbstractTranparentOnClose::TextToMakeTransparent)
        .Field("TMPTextToMakeTransparent", &AbstractTranparentOnClose::TMPTextToMakeTransparent)
        .Field("AlphaTransitionDuration", &AbstractTranparentOnClose::AlphaTransitionDuration)
        .Min(0.0)
        .Operation("SetTransparent", &AbstractTranparentOnClose::SetTransparent)
        .Operation("ResetDefaults", &AbstractTranparentOnClose::ResetDefaults);
}

// The value is the opacity to reach, not a factor applied to the present one. Empty references in
// the lists are skipped.
void AbstractTranparentOnClose::FadeTo(float alpha) {
    for (const Ref<MeshRenderer>& ref : RenderersToMakeTransparent) {
        MeshRenderer* r = ref.Get();
        if (!r) continue;
        const Mesh* mesh = r->sharedMesh();
        // The largest count wins: one material on a mesh with three submeshes gives 3 slots, and a
        // renderer without a mesh or materials still gives 1.
        const int slots = std::max({1, static_cast<int>(r->sharedMaterials().size()), mesh ? mesh->subMeshCount() : 0});
        for (int s = 0; s < slots; ++s) {
            // The tween reads and writes through this raw pointer, so the material must stay alive
            // while the tween runs.
            Material* m = &r->GetMaterial(s);
            // The end colour is worked out now, from the colour the material has as the fade
            // starts.
            Tween::To([m] { return m->color(); }, [m](const Color& c) { m->SetColor(c); },
                      Extensions::SetAlpha(m->color(), alpha), AlphaTransitionDuration)
                .SetTarget(*r);
        }
    }
    // Generic because the lists hold different element types; each needs just a color() and a
    // matching Tween::Color.
    const auto fade = [&](auto& list) {
        for (const auto& ref : list) {
            if (auto* g = ref.Get()) Tween::Color(*g, Extensions::SetAlpha(g->color(), alpha), AlphaTransitionDuration);
        }
    };
    fade(ImagesToMakeTransparent);
    fade(TextToMakeTransparent);
    fade(TMPTextToMakeTransparent);
}

void TransperentTrigger::OnTriggerEnter(Collider& other) {
    if (auto* t = other.gameObject().GetComponent<ITranparentOnClose>()) t->SetTransparent();
}

void TransperentTrigger::OnTriggerExit(Collider& other) {
    if (auto* t = other.gameObject().GetComponent<ITranparentOnClose>()) t->ResetDefaults();
}

}  // namespace ik
