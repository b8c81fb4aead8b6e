// The Maintainer's start on tall phones, its low-memory handling, and the pictures it and the utility
// script make: localised images and copies of render targets.
#include "foundation/Maintainer.h"

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "foundation/LanguageSetterImage.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

TEST_F(ServicesTest, TallPhonesGetTheChosenFieldOfViewAndOthersKeepTheirs) {
    // The scene text below names a Camera, so the graphics component types are registered before
    // it is loaded.
    RegisterGraphicsComponents();
    // At a width of 1080 a height of 2340 counts as tall and takes the 75 from the list; 1920 does
    // not and keeps the camera's own 60.
    for (const auto& [height, expected] : {std::pair{2340, 75.0f}, std::pair{1920, 60.0f}}) {
        // Global's values are static and would carry over from the previous pass; the screen size
        // is set before Load because the Maintainer picks the field of view as it starts.
        Global::Reset();
        Screen::SetSize(1080, height);
        // The second list entry names no camera: it has to be passed over without stopping the
        // start.
        Load(R"([{"name": "Services", "components": [{"type": "Maintainer", "UseOverYFovAdapter": true,
                   "SelectedCameras": [{"Camera": "#cam", "OverYFov": 75}, {"OverYFov": 90}]}]},
                 {"name": "Cam", "id": "cam", "components": [{"type": "Camera", "fieldOfView": 60}]}])");
        EXPECT_FLOAT_EQ(scene->Find("Cam")->GetComponent<Camera>()->fieldOfView(), expected) << height;
        EXPECT_EQ(Device::targetFrameRate(), 60);
        EXPECT_TRUE(Device::screenNeverSleeps());
    }
}

TEST_F(ServicesTest, ALowMemoryWarningFreesMemoryAndLowersTheQualityWhenAsked) {
    Load(R"([{"name": "Services", "components": [{"type": "Maintainer"}]}])");
    Step(1);
    {
        LogCapture log;
        Device::RaiseLowMemory();
        EXPECT_TRUE(log.Contains("#Maintainer: Low Memory Detected"));
        EXPECT_TRUE(log.Contains("#UtilScript: Clearing RAM. Collecting Garbage, unloading unused assets"));
        EXPECT_EQ(Device::qualityLevel(), 1) << "the quality stays unless asked";
    }
    Global::lowerQualityOnLowMemory = true;
    Device::RaiseLowMemory();
    EXPECT_EQ(Device::qualityLevel(), 0);

    scene.reset();  // a Maintainer that is gone no longer listens
    // Opened after the scene is gone, so it holds nothing from the two earlier warnings.
    LogCapture log;
    Device::RaiseLowMemory();
    EXPECT_FALSE(log.Contains("Low Memory Detected"));
}

TEST_F(ServicesTest, ALocalisedImageShowsThePictureOfItsKeyWithALowerLeftPivot) {
    // Without a table entry the key itself is the text, here a picture path inside the asset folder.
    Load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
               {"name": "Flag", "components": [{"type": "RectTransform"}, {"type": "Image"},
                   {"type": "LanguageSetterImage", "key": "sprites/icon_iron.png"}]},
               {"name": "Escape", "components": [{"type": "RectTransform"}, {"type": "Image"},
                   {"type": "LanguageSetterImage", "key": "../../etc/passwd"}]}]}])");
    auto* flag = scene->Find("Canvas/Flag")->GetComponent<LanguageSetterImage>();
    ASSERT_NE(flag->sp(), nullptr);
    EXPECT_EQ(flag->sp()->pivot(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(flag->sp()->size(), Vector2(static_cast<float>(flag->sp()->texture()->width()),
                                          static_cast<float>(flag->sp()->texture()->height())));
    // The Image must point at the very sprite the setter holds, not at a second one made from the
    // same picture.
    EXPECT_EQ(scene->Find("Canvas/Flag")->GetComponent<Image>()->sprite(), flag->sp().get());
    EXPECT_EQ(scene->Find("Canvas/Escape")->GetComponent<LanguageSetterImage>()->sp(), nullptr) << "refused";
}

TEST_F(ServicesTest, ARenderTargetIsCopiedFromItsLowerLeftCorner) {
    RenderTexture target(4, 4);
    RenderTexture::SetActive(&target);
    RenderTexture::ClearActive(false, true, Color::Red());
    // Made inactive so that the check below on the active target shows the effect of the copying
    // call itself.
    RenderTexture::SetActive(nullptr);
    auto sprite = UtilScript::GetSpriteFromRenderTexture(target, 2, 3);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(RenderTexture::active(), &target);
    EXPECT_EQ(sprite->texture()->width(), 2);
    EXPECT_EQ(sprite->texture()->height(), 3);
    // In a copy 2 wide and 3 high, (1, 2) is the last column and row, so the copy was filled to
    // its far corner.
    EXPECT_EQ(sprite->texture()->GetPixel(1, 2), Color::Red());
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    // The active target is a static pointer to a local object; left set, it would dangle once the
    // test returns.
    RenderTexture::SetActive(nullptr);
}

}  // namespace
}  // namespace ik::test
