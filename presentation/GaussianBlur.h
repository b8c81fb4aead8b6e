#pragma once
// A blur of the camera's picture: blurTimes rounds of the two-pass blur shader (pass 0 across, pass 1 down)
// at a spread of blurSize texels; with 0 rounds the picture passes through unchanged. It sits on a camera's
// object; the windowed renderer runs it.
#include <memory>
#include <string>

#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The repeated two-pass blur.
class GaussianBlur : public ImageEffect {
public:
    /// The blur shader of the windowed renderer.
    static constexpr const char* kShader = "GaussianBlur";

    std::string shader = kShader;
    int blurTimes = 2;
    float blurSize = 1.0f;

    /// The material the passes run with (made at start).
    const Material* material() const { return _material.get(); }

    /// Switches the blur on and off (for scene events).
    void BlurOn() { SetEnabled(true); }
    void BlurOff() { SetEnabled(false); }

    void OnRenderImage(ImageBlitter& blitter, RenderImage source, RenderImage destination) override;
    void Start() override;
    static void Declare(Declaration<GaussianBlur>& d);

private:
    std::unique_ptr<Material> _material;
};

}  // namespace ik
