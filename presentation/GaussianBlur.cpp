/*
 * Filters the camera's picture by blitting it back and forth between the source and a temporary
 * image, then copies the result to the destination.
 */
#include "presentation/GaussianBlur.h"

#include "engine/graphics/Material.h"

namespace ik {

void GaussianBlur::Declare(Declaration<GaussianBlur>& d) {
    d.Field("shader", &GaussianBlur::shader)
        .Field("blurTimes", &GaussianBlur::blurTimes)
        .Range(0, 32)
        .Field("blurSize", &GaussianBlur::blurSize)
        .Range(0.0, 64.0)
        .Operation("BlurOn", &GaussianBlur::BlurOn)
        .Operation("BlurOff", &GaussianBlur::BlurOff);
}

void GaussianBlur::Start() { _material = std::make_unique<Material>(shader); }

void GaussianBlur::OnRenderImage(ImageBlitter& blitter, RenderImage source, RenderImage destination) {
    // A picture may be asked for before Start has run, so the material is made on demand.
    if (!_material) Start();
    _material->SetFloat("_BlurSize", blurSize);
    const RenderImage temporary = blitter.GetTemporary(blitter.Width(source), blitter.Height(source), 24);
    for (int i = 0; i < blurTimes; ++i) {
        blitter.Blit(source, temporary, _material.get(), 0);
        // Each round ends back in source, which is overwritten; the final copy therefore reads the
        // right image after any number of rounds.
        blitter.Blit(temporary, source, _material.get(), 1);
    }
    blitter.Blit(source, destination);
    blitter.ReleaseTemporary(temporary);
}

}  // namespace ik
