// The utility script: log line forms, colours, typed JSON fields, the byte-file cache and its confinement,
// and delayed calls in sequence.
#include "foundation/UtilScript.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/Sprite.h"
#include "foundation/ConfinedName.h"
#include "foundation/ManagerAnalytics.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

// Passing a colour changes the whole form, not just the wrapper: the line gains a colour tag and
// opens with three hash marks instead of one.
TEST_F(ServicesTest, LogLinesCarryTheTagInTheirFixedForm) {
    LogCapture log;
    UtilScript::Log("Global", "hello");
    UtilScript::Log("Global", "red", Color::Blue());
    UtilScript::LogError("Global", "bad");
    // Stops the test on a wrong count, because the lines below index the captured list directly.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "#Global: hello");
    EXPECT_EQ(log.Lines()[1].text, "<color=#FF0000>###Global: red</color>");
    // An error has the same text form as a plain line, so only its level tells the two apart.
    EXPECT_EQ(log.Lines()[2].text, "#Global: bad");
    EXPECT_EQ(log.Lines()[2].level, LogLevel::Error);
}

// Green weighs most in luminance and blue least, so a full green needs black on it and a full blue
// needs white.
TEST_F(ServicesTest, ColoursConvertBothWaysAndContrastFollowsLuminance) {
    EXPECT_EQ(UtilScript::ContrastColor(Color::Green()), Color::Black());
    EXPECT_EQ(UtilScript::ContrastColor(Color::Blue()), Color::White());
    // The hex text has six digits and drops alpha, so reading it back has to supply an alpha of 1.
    // The middle pair 80 is 128, which comes back as 128 / 255.
    EXPECT_EQ(UtilScript::ColorToHex(Color32{255, 128, 0, 255}), "FF8000");
    const Color c = UtilScript::HexToColor("FF8000");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(UtilScript::HexToColor("zz"), Color::Black()) << "a malformed text";
}

TEST_F(ServicesTest, JsonFieldsReadByType) {
    // Each field stands for one kind of input: the same value as a number and as text, a null, a
    // zero, and a number too large for 32 bits.
    const Json data = Json::parse(R"({"cap": "True", "low": "true", "yes": true, "n": 5, "ns": "5", "word": "x",
                                      "f": 2.5, "big": 12345678901.9, "nul": null, "zero": 0})");
    EXPECT_FALSE(UtilScript::GetBool("cap", data)) << "only the exact text true";
    EXPECT_TRUE(UtilScript::GetBool("low", data));
    EXPECT_TRUE(UtilScript::GetBool("yes", data));
    EXPECT_FALSE(UtilScript::GetBool("missing", data));
    EXPECT_EQ(UtilScript::GetInt("n", data), 5);
    EXPECT_EQ(UtilScript::GetInt("ns", data), 5) << "a number written as text";
    // The third argument turns off the conversion from text: "ns" holds "5", which reads as 5
    // without it and as 0 with it.
    EXPECT_EQ(UtilScript::GetInt("ns", data, true), 0) << "the catcher gives up on text";
    EXPECT_EQ(UtilScript::GetInt("word", data), 0);
    EXPECT_EQ(UtilScript::GetInt("nul", data), 0);
    EXPECT_EQ(UtilScript::GetString("word", data), "x");
    // Here the flag works the other way round in type: true refuses a number and gives an empty
    // text, false writes the number out as text.
    EXPECT_EQ(UtilScript::GetString("n", data, true), "");
    EXPECT_EQ(UtilScript::GetString("n", data, false), "5");
    EXPECT_EQ(UtilScript::GetString("nul", data), "");
    EXPECT_TRUE(UtilScript::GetIntAsBool("ns", data));
    EXPECT_FALSE(UtilScript::GetIntAsBool("zero", data));
    EXPECT_FALSE(UtilScript::GetIntAsBool("missing", data));
    EXPECT_FLOAT_EQ(UtilScript::GetFloat("f", data), 2.5f);
    EXPECT_FLOAT_EQ(UtilScript::GetFloat("nul", data), 0.0f);
    // The fraction is cut off, not rounded: rounding 12345678901.9 would give 12345678902.
    EXPECT_EQ(UtilScript::GetLong("big", data), 12345678901);
}

TEST_F(ServicesTest, TheCacheKeepsBytesAndAMissingFileGivesNothing) {
    EXPECT_FALSE(UtilScript::CacheRead("absent.bin").has_value());
    EXPECT_FALSE(UtilScript::IsCached("absent.bin"));
    EXPECT_FALSE(UtilScript::IsCached(""));
    // The 0 in the middle and the 255 would expose a cache that treats the content as text or
    // stops at a zero byte.
    const std::vector<std::uint8_t> bytes{1, 2, 3, 0, 255};
    UtilScript::CacheCreate("picture.bin", bytes);
    EXPECT_TRUE(UtilScript::IsCached("picture.bin"));
    EXPECT_EQ(UtilScript::CacheRead("picture.bin"), bytes);
    // The second content is shorter than the first, so leftover bytes of the old file would show
    // up in the comparison.
    UtilScript::CacheCreate("picture.bin", std::vector<std::uint8_t>{9});
    EXPECT_EQ(UtilScript::CacheRead("picture.bin"), std::vector<std::uint8_t>{9}) << "replaced";
    UtilScript::CacheDelete("picture.bin");
    EXPECT_FALSE(UtilScript::IsCached("picture.bin"));
    // Bytes that are no picture give the 1 x 1 texture and its centre-pivot sprite.
    UtilScript::CacheCreate("broken.png", bytes);
    auto sprite = UtilScript::GetSpriteFromTexture(std::string_view("broken.png"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
    // A missing file gives null, unlike an unreadable picture, which still gives a usable sprite.
    // Callers have to tell these two cases apart.
    EXPECT_EQ(UtilScript::GetSpriteFromTexture(std::string_view("absent.png")), nullptr);
}

TEST_F(ServicesTest, NamesFromDataCannotLeaveTheirFolder) {
    // A file beside the cache folder that a bad name would reach.
    std::filesystem::create_directories(folder / "CachedData");
    { std::ofstream(folder / "outside.bin") << "secret"; }
    // The names cover a parent step, a subfolder, an absolute path, the bare parent, a backslash,
    // and a path that enters a folder before climbing out twice.
    for (const char* name : {"../outside.bin", "sub/file.bin", "/etc/passwd", "..", "a\\b", "x/../../outside.bin"}) {
        // A fresh capture for each name, so that the first line examined below belongs to this
        // name and not to an earlier one.
        LogCapture log;
        EXPECT_FALSE(UtilScript::CacheRead(name).has_value()) << name;
        UtilScript::CacheCreate(name, std::vector<std::uint8_t>{1});
        UtilScript::CacheDelete(name);
        ASSERT_FALSE(log.Lines().empty()) << name;
        EXPECT_NE(log.Lines().front().text.find("refused"), std::string::npos) << log.Lines().front().text;
        EXPECT_TRUE(ConfinedNameFault(name).has_value()) << name;
    }
    // The delete call was also given this name, so the file surviving shows that the refusal came
    // before the disk was touched.
    EXPECT_TRUE(std::filesystem::exists(folder / "outside.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder / "sub"));
    EXPECT_FALSE(ConfinedNameFault("plain-name_1.bin").has_value());
    // Asset paths may contain folders, which cache names may not, but a parent step is refused in
    // both.
    EXPECT_TRUE(AssetPathFault("sprites/../../x.png").has_value());
    EXPECT_FALSE(AssetPathFault("sprites/flag.png").has_value());
}

TEST_F(ServicesTest, ChainedCallsRunAfterTheirDelaysInOrder) {
    Load(R"([{"name": "Runner", "components": [{"type": "ManagerAnalytics"}]}])");
    std::vector<double> calls;
    // The component only serves as the owner that runs the routine; nothing of its own behaviour
    // is tested.
    Component* owner = scene->Find("Runner")->GetComponent<ManagerAnalytics>();
    const double start = scene->time().time;
    // Each delay counts from the call before it, so the first two calls are due at 1.0 and 1.0 +
    // 0.5 = 1.5 seconds. The actions capture locals by reference, so the routine must not run
    // after this test returns.
    owner->StartRoutine(UtilScript::ChainMethod({{1.0f, [&] { calls.push_back(scene->time().time - start); }},
                                                 {0.5f, [&] { calls.push_back(scene->time().time - start); }},
                                                 {0.5f, [] { throw std::runtime_error("broken"); }},
                                                 {0.1f, [&] { calls.push_back(-1.0); }}}));
    Step(200, 0.01f);
    ASSERT_EQ(calls.size(), 2u) << "a throwing action ends the run";
    // A call can only run on a frame, so it may come up to one step of 0.01 late; the tolerance is
    // just above that.
    EXPECT_NEAR(calls[0], 1.0, 0.011);
    EXPECT_NEAR(calls[1], 1.5, 0.011);
}

}  // namespace
}  // namespace ik::test
