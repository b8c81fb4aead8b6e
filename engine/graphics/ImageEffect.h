#pragma once
// Effects on the picture a camera renders. A component on a camera's object derives from ImageEffect; the
// windowed renderer then draws that camera's frame into an off-screen picture, hands it to every enabled
// effect in the order they were enabled (each effect's destination is the next one's source), and shows the
// last result. The pictures are the renderer's; effects reach them only through an ImageBlitter, so this
// header needs no graphics library and headless builds simply never call OnRenderImage.
#include <vector>

#include "engine/scene/Component.h"

namespace ik {

class Material;

/// A picture of the renderer's, by number (0 is none).
struct RenderImage {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RenderImage&, const RenderImage&) = default;
};

/// What an effect may do with pictures.
class ImageBlitter {
public:
    virtual ~ImageBlitter() = default;
    /// The size of a picture in pixels.
    virtual int Width(RenderImage image) const = 0;
    virtual int Height(RenderImage image) const = 0;
    /// A scratch picture of the given size (with a depth buffer when depthBits > 0), kept until released.
    virtual RenderImage GetTemporary(int width, int height, int depthBits) = 0;
    /// Gives a scratch picture back.
    virtual void ReleaseTemporary(RenderImage image) = 0;
    /// Draws `source` over the whole of `destination`: a plain copy without a material, else through pass
    /// `pass` of the material's shader with its values.
    virtual void Blit(RenderImage source, RenderImage destination, const Material* material = nullptr,
                      int pass = 0) = 0;
};

/// Base of the components that change a camera's picture.
class ImageEffect : public Component {
public:
    /// Called once per frame with the camera's picture; must fill `destination`.
    virtual void OnRenderImage(ImageBlitter& blitter, RenderImage source, RenderImage destination) = 0;

    /// Every active and enabled effect, in the order they were enabled.
    static const std::vector<ImageEffect*>& enabledEffects();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ik
