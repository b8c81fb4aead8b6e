/*
 * Covers how the settings record gets from a JSON asset into memory and what is reported when it
 * cannot. Two paths are exercised: the cached record that Get loads on demand and Set replaces,
 * and Parse, which turns a text straight into a record. The cache and the asset root are static
 * and outlive a test, so the fixture resets the cache afterwards and the missing-file test sets
 * the root again. Error messages are compared as whole texts, so changing their wording means
 * changing the tables here.
 */
#include "foundation/GlobalData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Asset.h"

namespace ik {
namespace {

namespace fs = std::filesystem;

class GlobalDataTest : public ::testing::Test {
protected:
    // The missing-file test only reaches the disk if no record is cached, so whatever a test
    // loaded or set has to be dropped here.
    void TearDown() override { GlobalData::Reset(); }

    // The message of the error that parsing `text` raises; empty when it parses.
    static std::string ErrorOf(std::string_view text) {
        // Only GlobalData::Error is caught: another exception type escapes and fails the calling
        // test, so a wrong error class cannot pass for an expected message.
        try {
            GlobalData::Parse(text, "test.json");
        } catch (const GlobalData::Error& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(GlobalDataTest, ShippedAssetLoadsByNameAtFirstUse) {
    const GlobalScriptableObject& record = GlobalData::Get();
    EXPECT_FALSE(record.securePrefPassword.empty());
    ASSERT_EQ(record.securePrefSalt.size(), 15u);
    // The cast is needed because isalpha is undefined for negative values, which a plain char can
    // hold.
    for (char c : record.securePrefSalt) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(record.pushServiceProjectId.size(), 36u);
    EXPECT_EQ(record.attributionSdkKey.size(), 32u);
    EXPECT_EQ(record.android.secondNetwork.gameId.size(), 7u);
    EXPECT_EQ(record.ios.secondNetwork.rewardedPlacement, "rewarded");
    // Cached: the same record comes back without loading again.
    EXPECT_EQ(&GlobalData::Get(), &record);
}

TEST_F(GlobalDataTest, SetReplacesTheCachedRecord) {
    GlobalScriptableObject record;
    record.securePrefPassword = "reef";
    GlobalData::Set(record);
    EXPECT_EQ(GlobalData::Get().securePrefPassword, "reef");
}

TEST_F(GlobalDataTest, RecordDefaultPassPhraseIsAFourLetterLowerCaseWord) {
    GlobalScriptableObject record;
    ASSERT_EQ(record.securePrefPassword.size(), 4u);
    for (char c : record.securePrefPassword) EXPECT_TRUE(c >= 'a' && c <= 'z') << c;
}

TEST_F(GlobalDataTest, ReadsEveryField) {
    // Some fields are left out of the text, among them the whole ios firstNetwork object, so this
    // also covers what happens to absent optional fields.
    GlobalScriptableObject record = GlobalData::Parse(R"({
        "securePrefPassword": "reef", "securePrefSalt": "DeepRiverStones",
        "pushServiceProjectId": "p", "attributionSdkKey": "a",
        "android": {"firstNetwork": {"appId": "aa", "bannerId": "ab", "interstitialId": "ai", "rewardedId": "ar"},
                    "secondNetwork": {"gameId": "1234567", "bannerPlacement": "b2"}},
        "ios": {"secondNetwork": {"interstitialPlacement": "i2", "rewardedPlacement": "r2"}}
    })",
                                                      "inline");
    EXPECT_EQ(record.securePrefPassword, "reef");
    EXPECT_EQ(record.securePrefSalt, "DeepRiverStones");
    EXPECT_EQ(record.pushServiceProjectId, "p");
    EXPECT_EQ(record.attributionSdkKey, "a");
    EXPECT_EQ(record.android.firstNetwork.appId, "aa");
    EXPECT_EQ(record.android.firstNetwork.bannerId, "ab");
    EXPECT_EQ(record.android.firstNetwork.interstitialId, "ai");
    EXPECT_EQ(record.android.firstNetwork.rewardedId, "ar");
    EXPECT_EQ(record.android.secondNetwork.gameId, "1234567");
    EXPECT_EQ(record.android.secondNetwork.bannerPlacement, "b2");
    // Not in the text above, so the value is the record's own default, which parsing must leave in
    // place.
    EXPECT_EQ(record.android.secondNetwork.interstitialPlacement, "interstitial");
    EXPECT_EQ(record.ios.secondNetwork.interstitialPlacement, "i2");
    EXPECT_EQ(record.ios.secondNetwork.rewardedPlacement, "r2");
    EXPECT_EQ(record.ios.firstNetwork.appId, "");
}

TEST_F(GlobalDataTest, BrokenAssetsGiveErrorsNamingFileFieldAndExpectation) {
    struct Case {
        std::string_view text;
        std::string_view message;
    };
    // The 15-letter rule has two messages: "Short" fails on its length of 5, while "Deep River
    // Ston" has the right length and fails on its two spaces. In the last row the colon is
    // missing, and column 36 is the closing quote of the string found in its place.
    const Case cases[] = {
        {R"({"securePrefSalt": "DeepRiverStones"})",
         R"(settings asset test.json: field "securePrefPassword": missing (expected a text))"},
        {R"({"securePrefPassword": 1234, "securePrefSalt": "DeepRiverStones"})",
         R"(settings asset test.json: field "securePrefPassword": expected a text, found a number)"},
        {R"({"securePrefPassword": "", "securePrefSalt": "DeepRiverStones"})",
         R"(settings asset test.json: field "securePrefPassword": expected a non-empty text)"},
        {R"({"securePrefPassword": "reef"})",
         R"(settings asset test.json: field "securePrefSalt": missing (expected a text))"},
        {R"({"securePrefPassword": "reef", "securePrefSalt": "Short"})",
         R"(settings asset test.json: field "securePrefSalt": expected 15 ASCII letters, found 5 characters)"},
        {R"({"securePrefPassword": "reef", "securePrefSalt": "Deep River Ston"})",
         "settings asset test.json: field \"securePrefSalt\": expected 15 ASCII letters, found 15 characters "
         "that are not all letters"},
        {R"({"securePrefPassword": "reef", "securePrefSalt": "DeepRiverStones", "ios": []})",
         R"(settings asset test.json: field "ios": expected an object, found an array)"},
        {R"({"securePrefPassword": "reef", "securePrefSalt": "DeepRiverStones",
             "android": {"secondNetwork": {"gameId": 1234567}}})",
         R"(settings asset test.json: field "android.secondNetwork.gameId": expected a text, found a number)"},
        {R"(["reef"])", "settings asset test.json: expected a JSON object, found an array"},
        {"{\n  \"securePrefPassword\": \"reef\",\n  \"securePrefSalt\" \"DeepRiverStones\"}",
         "settings asset test.json: not valid JSON (line 3, column 36)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST_F(GlobalDataTest, ErrorsNeverQuoteThePassPhrase) {
    const std::string_view broken[] = {
        R"({"securePrefPassword": "sesame-xyzzy", "securePrefSalt": 5})",
        R"({"securePrefPassword": "sesame-xyzzy)",
        R"({"securePrefPassword": "sesame-xyzzy" "securePrefSalt": "DeepRiverStones"})",
        R"({"securePrefPassword": "sesame-xyzzy", "securePrefSalt": "sesame-xyzzy"})",
    };
    for (std::string_view text : broken) {
        std::string message = ErrorOf(text);
        // Checked first because a text that parsed would give no message, and the search below
        // would then succeed without having looked at an error.
        EXPECT_FALSE(message.empty()) << text;
        // Searching for the first half of the phrase also catches a message that quotes just its
        // start.
        EXPECT_EQ(message.find("sesame"), std::string::npos) << message;
    }
}

TEST_F(GlobalDataTest, MissingAssetFileIsAClearError) {
    // The settings file is found through the asset root, like every other asset.
    Assets::SetRoot("/nonexistent/ironkeep-assets");
    EXPECT_EQ(GlobalData::AssetFile(), fs::path("/nonexistent/ironkeep-assets/resources/GlobalData.json"));
    try {
        GlobalData::Get();
        // Without this, a Get that returned normally would leave the test green.
        ADD_FAILURE() << "loading a missing asset succeeded";
    } catch (const GlobalData::Error& e) {
        EXPECT_STREQ(e.what(),
                     "settings asset /nonexistent/ironkeep-assets/resources/GlobalData.json: cannot be read "
                     "(No such file or directory)");
    }
    // The EXPECT and ADD_FAILURE checks above do not leave the function, so the root is changed
    // again even after one of them fails.
    Assets::SetRoot("");
}

}  // namespace
}  // namespace ik
