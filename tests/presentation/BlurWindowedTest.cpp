// The blur on the graphics card (Mesa's software renderer under xvfb): pictures are uploaded into render
// textures, run through GaussianBlur by the renderer's image-effect chain and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "presentation/GaussianBlur.h"
#include "tests/support/WindowedSuite.h"

namespace ik::test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class BlurWindowedTest : public WindowedSuite<160, 120> {
protected:
    void SetUp() override { ASSERT_NE(renderer, nullptr); }

    /// Blocks of colour with hard edges, and a few single bright pixels.
    static std::vector<std::uint8_t> Pattern() {
        std::vector<std::uint8_t> p(kWidth * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* px = &p[static_cast<std::size_t>((y * kWidth + x) * 4)];
                px[0] = static_cast<std::uint8_t>((x / 8) % 2 ? 230 : 20);
                px[1] = static_cast<std::uint8_t>((y / 6) % 2 ? 200 : 40);
                px[2] = static_cast<std::uint8_t>((x * 7 + y * 3) % 256);
                px[3] = 255;
            }
        }
        return p;
    }
    /// Runs the blur on a picture of the pattern; returns the destination's pixels.
    std::vector<std::uint8_t> Blurred(int times, float size) {
        ImageEffectChain& chain = renderer->imageEffects();
        const std::vector<std::uint8_t> pattern = Pattern();
        const RenderImage source = chain.CreateImage(kWidth, kHeight, pattern.data());
        const RenderImage destination = chain.GetTemporary(kWidth, kHeight, 0);
        EXPECT_TRUE(source && destination);
        GameObject& o = scene.CreateObject("Camera");
        auto& blur = o.AddComponent<GaussianBlur>();
        blur.blurTimes = times;
        blur.blurSize = size;
        scene.Step(1.0f / 60.0f);
        blur.OnRenderImage(chain, source, destination);
        std::vector<std::uint8_t> out = chain.ReadImage(destination);
        chain.ReleaseTemporary(source);
        chain.ReleaseTemporary(destination);
        return out;
    }
    static long Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        long sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
        return sum;
    }

    Scene scene{"blur"};
};

TEST_F(BlurWindowedTest, UploadedPictureReadsBackAsItWas) {
    ImageEffectChain& chain = renderer->imageEffects();
    const std::vector<std::uint8_t> pattern = Pattern();
    const RenderImage image = chain.CreateImage(kWidth, kHeight, pattern.data());
    EXPECT_EQ(chain.ReadImage(image), pattern);
    chain.ReleaseTemporary(image);
}

TEST_F(BlurWindowedTest, ZeroBlurTimesCopiesThePictureUnchanged) {
    const std::vector<std::uint8_t> out = Blurred(0, 4.0f);
    ASSERT_EQ(out.size(), Pattern().size());
    EXPECT_EQ(out, Pattern());
}

TEST_F(BlurWindowedTest, BlurSoftensEdgesMoreWithMoreRoundsAndKeepsAFlatPictureFlat) {
    const std::vector<std::uint8_t> pattern = Pattern();
    const std::vector<std::uint8_t> once = Blurred(1, 1.0f), thrice = Blurred(3, 1.0f);
    const long d1 = Difference(once, pattern), d3 = Difference(thrice, pattern);
    EXPECT_GT(d1, 0);
    EXPECT_GT(d3, d1);
    // Across the red edge at x = 8 (row 2): the blurred values lie strictly between the two sides.
    const auto red = [&](const std::vector<std::uint8_t>& p, int x) {
        return int(p[static_cast<std::size_t>((2 * kWidth + x) * 4)]);
    };
    EXPECT_GT(red(once, 7), 20);
    EXPECT_LT(red(once, 8), 230);
    EXPECT_NEAR(red(once, 3), 20, 1) << "far from an edge nothing changes";
}

}  // namespace
}  // namespace ik::test
