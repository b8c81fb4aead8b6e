#pragma once
// The depth picture of the scene seen from the sun, which the lit shader compares against to darken what the
// sun does not reach. Casters are drawn with a slope-scaled depth offset and the lookup steps out along the
// surface normal by about a texel, which together keep lit faces free of self-shadowing stripes; the box the
// map covers moves in whole texels (ShadowFrustum), so edges stay still while the camera follows the hero.
namespace ik {

/// A depth texture with its framebuffer.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Creates the texture (`resolution` texels a side); false when the driver refuses the framebuffer.
    bool Init(int resolution);
    /// Directs drawing into the map and clears it.
    void Begin() const;
    /// Goes back to the window's picture of `width` × `height` pixels.
    void End(int width, int height) const;

    int resolution() const { return _resolution; }
    /// The depth texture, set up for comparison (sampler2DShadow).
    unsigned texture() const { return _texture; }

private:
    int _resolution = 0;
    unsigned _framebuffer = 0;
    mutable int _previousFramebuffer = 0;  // the target drawing returns to after the map
    unsigned _texture = 0;
};

}  // namespace ik
