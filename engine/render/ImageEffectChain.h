#pragma once
// Runs the cameras' image effects (engine/graphics/ImageEffect.h). When an enabled effect sits on a camera of
// the scene, Begin points drawing at an off-screen picture of the window's size; End hands that picture
// through every such effect in turn and draws the result onto the screen. Effects reach the pictures through
// this class's ImageBlitter side: scratch pictures are pooled by size, and Blit runs the plain copy or the
// two-pass blur ("GaussianBlur": pass 0 across, pass 1 down, spread "_BlurSize" texels).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/render/GlProgram.h"
#include "engine/render/RenderTarget.h"

namespace ik {

class Scene;

/// The post-processing of the scene's picture.
class ImageEffectChain : public ImageBlitter {
public:
    ImageEffectChain() = default;
    ~ImageEffectChain() override;
    ImageEffectChain(const ImageEffectChain&) = delete;
    ImageEffectChain& operator=(const ImageEffectChain&) = delete;

    /// Builds the programs; false with a reason when the driver refuses them.
    bool Init(std::string& error);
    /// True (and drawing goes off screen) when an effect of the scene will run this frame.
    bool Begin(Scene& scene, const Vector2& size);
    /// Runs the effects and draws the result into the screen's framebuffer.
    void End();

    /// A picture with these pixels (tests): width x height x 4 bytes, bottom row first.
    RenderImage CreateImage(int width, int height, const std::uint8_t* rgba);
    /// The pixels of a picture, bottom row first.
    std::vector<std::uint8_t> ReadImage(RenderImage image) const;

    int Width(RenderImage image) const override;
    int Height(RenderImage image) const override;
    RenderImage GetTemporary(int width, int height, int depthBits) override;
    void ReleaseTemporary(RenderImage image) override;
    void Blit(RenderImage source, RenderImage destination, const Material* material = nullptr, int pass = 0) override;

private:
    struct Slot {
        std::unique_ptr<RenderTarget> target;
        bool inUse = false;
    };
    RenderTarget* Find(RenderImage image) const;
    void DrawQuad(unsigned sourceTexture, const Vector2& sourceSize, const Vector2& destinationSize,
                  const Material* material, int pass);

    GlProgram _copy;
    GlProgram _blur;
    unsigned _vertexArray = 0;
    std::vector<Slot> _slots;  // picture id = index + 1
    RenderImage _scenePicture;
    std::vector<ImageEffect*> _effects;
    int _screenFramebuffer = 0;
    bool _reportedUnknownShader = false;
};

}  // namespace ik
