// The device classes, the saved switches on a fresh install, and the Maintainer's switches: sound off mutes
// the global volume and half-tints its image, vibration does nothing until switched on.
#include "foundation/Global.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "foundation/Maintainer.h"
#include "foundation/ManagerSound.h"
#include "foundation/SecuredPrefs.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

TEST_F(ServicesTest, TallPhonesTabletsAndLowMemoryDevicesAreToldApart) {
    EXPECT_TRUE(UtilScript::IsOverYPhone(1080, 2340));
    EXPECT_FALSE(UtilScript::IsOverYPhone(1080, 1920));
    struct Tablet {
        int w, h;
        float dpi;
        bool tablet;
    };
    for (const Tablet& t :
         {Tablet{1536, 2048, 264, true}, Tablet{1440, 3040, 550, false}, Tablet{1080, 2400, 200, false}}) {
        EXPECT_EQ(UtilScript::IsTablet(t.w, t.h, t.dpi), t.tablet) << t.w << "x" << t.h << " at " << t.dpi;
    }
    EXPECT_TRUE(UtilScript::IsLowMemory(1256));
    EXPECT_FALSE(UtilScript::IsLowMemory(1257));

    // The class initialisation reads the same facts from the screen and the device, and logs them.
    Screen::SetSize(1080, 2340);
    Screen::SetDpi(420);
    Device::SetSystemMemoryMB(1256);
    Device::SetSystemLanguage("tr");
    LogCapture log;
    Global::Initialise();
    EXPECT_TRUE(Global::isOverYPhone);
    EXPECT_FALSE(Global::isTablet);
    EXPECT_TRUE(Global::isLowMemoryDevice);
    EXPECT_EQ(Global::defaultLanguage, "tr");
    EXPECT_TRUE(log.Contains("#UtilScript: Device Memory: 1256"));
    EXPECT_TRUE(log.Contains(
        "#Global: Width: 1080, Height: 2340, isOverYPhone: True, isTablet: False, isLowMemoryDevice: True"));
    // The endpoints and languages come from the settings asset.
    ASSERT_FALSE(Global::netCheckURLs.empty());
    EXPECT_EQ(Global::netCheckURLs.front().rfind("http", 0), 0u);
    EXPECT_EQ(Global::languages, (std::vector<std::string>{"en", "tr"}));
}

TEST_F(ServicesTest, AFreshInstallHasSoundOnAndVibrationOffAndVibratesOnlyOnceSwitchedOn) {
    EXPECT_EQ(Global::sound(), 1);
    EXPECT_EQ(Global::vibration(), 0);
    EXPECT_EQ(Global::language(), "en");
    std::vector<int> pulses;
    Device::SetVibrator([&](int ms) { pulses.push_back(ms); });
    Load(R"([{"name": "Services", "components": [{"type": "Maintainer"}]}])");
    Maintainer* m = Maintainer::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVibrationSupporting);
    m->Vibrate(true);
    EXPECT_TRUE(pulses.empty()) << "vibration is off on a fresh install";

    m->SwitchVibrate();
    EXPECT_EQ(SecuredPrefs::GetInt(Global::kVibrationKey, 0), 1);
    EXPECT_TRUE(m->isVibrationON);
    m->Vibrate(true);
    m->Vibrate(false);
    EXPECT_EQ(pulses, (std::vector<int>{100, 200}));

    // Continuous: the first pulse after the first quarter second, then one every quarter second.
    pulses.clear();
    m->VibrateContinuous(true);
    Step(10, 0.02f);
    EXPECT_TRUE(pulses.empty());
    Step(3, 0.02f);
    EXPECT_EQ(pulses.size(), 1u);
    Step(13, 0.02f);
    EXPECT_EQ(pulses.size(), 2u);
    m->VibrateContinuous(false);
    Step(30, 0.02f);
    EXPECT_EQ(pulses.size(), 2u) << "stopped";
}

TEST_F(ServicesTest, SoundOffMutesTheMixAndHalfTintsTheSwitchAndIsSavedForTheNextStart) {
    const char* scene = R"([
        {"name": "Services", "components": [{"type": "Maintainer", "soundImage": "#sound"}, {"type": "AudioSource"},
            {"type": "ManagerSound", "clipClick": "sounds/ui_click.sound.json"},
            {"type": "SoundEffects", "coin": "sounds/coin.sound.json"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Sound", "id": "sound", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}])";
    const std::string text = scene;
    auto switchImage = [&] { return this->scene->Find("Canvas/Sound")->GetComponent<Image>(); };
    Load(text);
    output->Clear();
    ManagerSound::Instance()->PlaySoundClick();
    EXPECT_EQ(output->CountAudible(), 1u) << "the click plays while sound is on";
    Image* image = switchImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->color(), Color::White());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    Maintainer::Instance()->SwitchSound();
    EXPECT_EQ(Global::sound(), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(image->color(), Global::halfOpacityColor);
    EXPECT_FALSE(SoundEffects::Instance()->soundOn()) << "the game's effects follow the switch";
    output->Clear();
    SoundEffects::Play(SoundEffect::Coin);
    EXPECT_EQ(output->CountAudible(), 0u);

    // The next start reads the saved switch: silent from the first frame, the click does not play.
    Load(text);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(switchImage()->color(), Global::halfOpacityColor);
    output->Clear();
    ManagerSound::Instance()->PlaySoundClick();
    EXPECT_EQ(output->CountAudible(), 0u);

    // And on again: the switch, the effects and the volume come back together.
    Maintainer::Instance()->SwitchSound();
    EXPECT_EQ(SecuredPrefs::GetInt(SoundEffects::kSoundKey, 1), 1) << "the same saved switch as the effects read";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(switchImage()->color(), Color::White());
    output->Clear();
    SoundEffects::Play(SoundEffect::Coin);
    EXPECT_EQ(output->CountAudible(), 1u);
}

}  // namespace
}  // namespace ik::test
