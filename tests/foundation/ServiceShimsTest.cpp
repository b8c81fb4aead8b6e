// Single instances, the advertising shim's pacing, and localisation: tables in PO files, a missing key shown
// as itself and logged once, a language change redrawing every localised text, SetText with eraseKey.
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageSetterText.h"
#include "foundation/Maintainer.h"
#include "foundation/ManagerAds.h"
#include "foundation/ManagerSound.h"
#include "foundation/PoFile.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/SettingsPanel.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

// Both objects come from one scene text, and the one listed first keeps the instance. The later
// ManagerSound takes its whole object away, AudioSource included, so no source without a manager
// stays behind in the scene.
TEST_F(ServicesTest, ASecondSoundManagerRemovesItsWholeObject) {
    Load(R"([{"name": "First", "components": [{"type": "AudioSource"}, {"type": "ManagerSound"}]},
             {"name": "Second", "components": [{"type": "AudioSource"}, {"type": "ManagerSound"}]}])");
    ManagerSound* sound = ManagerSound::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->name(), "First");
    EXPECT_EQ(scene->Find("Second"), nullptr) << "the second object is gone";
    EXPECT_NE(scene->Find("First"), nullptr);
}

TEST_F(ServicesTest, InterstitialsArePacedByGameCountAndBySeconds) {
    Load(R"([{"name": "Ads", "components": [{"type": "ManagerAds"}]}])");
    ManagerAds* ads = ManagerAds::Instance();
    std::vector<bool> requested;
    // The method counts its own calls, so the same question gets different answers: calls 1 and 2
    // are refused, call 3 is granted, and the count starts over, which makes call 6 the next one
    // granted.
    for (int i = 0; i < 6; ++i) requested.push_back(ads->CheckInterstitial(ManagerAds::CheckType::GameCount));
    EXPECT_EQ(requested, (std::vector<bool>{false, false, true, false, false, true}));

    const auto shown = std::chrono::system_clock::now();
    // The date check takes the current time as an argument, so the test moves the clock by hand
    // and needs no waiting. The limit is inclusive: 39 s after the last showing is refused and
    // leaves the stored date alone, while 40 s is granted and stores the time that was passed in.
    Global::lastInterstitialShownDate = shown;
    EXPECT_FALSE(ads->CheckInterstitial(ManagerAds::CheckType::Date, shown + std::chrono::seconds(39)));
    EXPECT_EQ(Global::lastInterstitialShownDate, shown) << "unchanged at 39 s";
    EXPECT_TRUE(ads->CheckInterstitial(ManagerAds::CheckType::Date, shown + std::chrono::seconds(40)));
    EXPECT_EQ(Global::lastInterstitialShownDate, shown + std::chrono::seconds(40)) << "the interval restarts";
    EXPECT_TRUE(ads->CheckInterstitial(ManagerAds::CheckType::EveryTime));
    // Zero overrides the kind of check: EveryTime was granted one call earlier and is refused now.
    Global::adPerGame = 0;  // no ads at all
    EXPECT_FALSE(ads->CheckInterstitial(ManagerAds::CheckType::EveryTime));
}

TEST_F(ServicesTest, PoTablesReadEscapesContinuationsAndReportFaults) {
    const PoTable table = PoTable::Parse(R"(# comment
msgid ""
msgstr "Language: tr\n"

msgid "a"
msgstr "one \"two\"\n"
"three"

msgctxt "menu"
msgid "b"
msgstr "bee"

msgid "untranslated"
msgstr ""

msgid "bad"
msgstr no quotes
)",
                                         "t.po");
    // The line break before "three" comes from the \n escape at the end of the first piece;
    // continuation strings are joined with nothing between them.
    EXPECT_EQ(table.entries.at("a"), "one \"two\"\nthree");
    // An entry with a context is stored under context, byte 4, then msgid. The literal is split
    // because b is a hex digit: written in one piece, "\x04b" would be read as the single
    // character 0x4B.
    EXPECT_EQ(table.entries.at(std::string("menu\x04") + "b"), "bee");
    EXPECT_EQ(table.entries.count(""), 0u) << "the header";
    // An empty msgstr makes no entry, so an untranslated key is as absent from the table as one
    // that was never written.
    EXPECT_EQ(table.entries.count("untranslated"), 0u);
    EXPECT_EQ(table.entries.count("bad"), 0u);
    ASSERT_EQ(table.errors.size(), 1u);
    EXPECT_EQ(table.errors.front(), "t.po:17: expected a quoted string");
}

TEST_F(ServicesTest, EveryShippedLanguageHasEveryEnglishKey) {
    Localisation::SetLanguage("en");
    // Guards the loop below: with an empty English table there would be no keys to compare, and
    // each language would pass without being tested.
    ASSERT_TRUE(Localisation::Has("panel.free"));
    for (const std::string& code : Global::languages) {
        std::string error;
        const auto file = Localisation::TableFile(code, error);
        // Opening is not checked here. A file that cannot be read leaves the text empty, and the
        // language then fails below for each English key it lacks.
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const PoTable table = PoTable::Parse(text.str(), file.string());
        EXPECT_TRUE(table.errors.empty()) << code;
        std::ifstream enIn(Localisation::TableFile("en", error));
        std::stringstream en;
        en << enIn.rdbuf();
        // The loop may walk a temporary table because entries is a data member, which keeps the
        // whole table alive until the loop ends. The comparison goes one way: keys that English
        // does not have are not reported.
        for (const auto& [key, value] : PoTable::Parse(en.str(), "en").entries) {
            EXPECT_EQ(table.entries.count(key), 1u) << code << " lacks " << key;
        }
    }
    std::string error;
    // A code that contains a path is answered with an empty path and a reason in error, not with
    // an exception.
    EXPECT_TRUE(Localisation::TableFile("../secret", error).empty());
    EXPECT_NE(error.find("refused"), std::string::npos);
}

TEST_F(ServicesTest, ALanguageChangeRedrawsEveryLocalisedTextButNotOnesWhoseKeyWasErased) {
    Load(R"([{"name": "Services", "components": [{"type": "Maintainer"},
                 {"type": "SettingsPanel", "_languageName": "#code"}]},
             {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
               {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"},
                   {"type": "LanguageSetterText", "key": "settings.sound"}]},
               {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"},
                   {"type": "LanguageSetterText", "key": "panel.max"}]},
               {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text"},
                   {"type": "LanguageSetterText", "key": "panel.free"}]},
               {"name": "Missing", "components": [{"type": "RectTransform"}, {"type": "Text"},
                   {"type": "LanguageSetterText", "key": "no.such.key"}]},
               {"name": "Code", "id": "code", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}])");
    // Looks the object up anew at each call and reads what its Text holds at that moment. Find
    // also reaches inactive objects, which the checks on Hidden rely on.
    auto text = [&](const char* path) {
        return scene->Find(std::string("Canvas/") + path)->GetComponent<Text>()->text();
    };
    EXPECT_EQ(text("Title"), "Sound");
    EXPECT_EQ(text("Hidden"), "") << "an inactive object is not created yet";
    EXPECT_EQ(text("Missing"), "no.such.key");
    EXPECT_EQ(text("Code"), "EN");
    // The second argument erases the key, so the setter has nothing to look up when the language
    // changes and the price stays as written.
    scene->Find("Canvas/Price")->GetComponent<LanguageSetterText>()->SetText("$50", true);

    // Capture starts after the scene has loaded, so the lines logged for the missing key in
    // English are not among those examined.
    LogCapture log;
    scene->Find("Services")->GetComponent<SettingsPanel>()->NextLanguage();
    EXPECT_EQ(Global::language(), "tr") << "saved";
    EXPECT_EQ(Global::tempLanguage, "tr");
    EXPECT_TRUE(log.Contains("#Maintainer: Language Changed To: tr"));
    EXPECT_EQ(text("Title"), "Ses");
    EXPECT_EQ(text("Hidden"), "Maks") << "inactive texts too";
    EXPECT_EQ(text("Price"), "$50") << "its key was erased";
    EXPECT_EQ(text("Code"), "TR");
    EXPECT_EQ(text("Missing"), "no.such.key");

    // A missing key is logged once per language, however often it is asked for.
    log.Clear();
    // The redraw in Turkish has already asked for this key and used up its one log line. The key
    // after it is new, so its three lookups add exactly one line.
    for (int i = 0; i < 3; ++i) Localisation::Text("no.such.key");
    EXPECT_EQ(log.Lines().size(), 0u) << "already logged when the language changed";
    for (int i = 0; i < 3; ++i) Localisation::Text("another.missing");
    EXPECT_EQ(log.Lines().size(), 1u);

    // The list wraps round: from en the first call went to tr, and this one goes back to en.
    scene->Find("Services")->GetComponent<SettingsPanel>()->NextLanguage();
    EXPECT_EQ(text("Title"), "Sound") << "back to the first language";
}

TEST_F(ServicesTest, ASavedLanguageThatIsNotSupportedReadsAsTheFallbackAndStaysSaved) {
    // The value is written straight to the store, past any check on setting a language. Reading it
    // gives the fallback without writing that back, so "xx" is still there afterwards.
    SecuredPrefs::SetString(Global::kLanguageKey, "xx");
    EXPECT_EQ(Global::language(), "en");
    EXPECT_EQ(SecuredPrefs::GetString(Global::kLanguageKey), "xx");
}

}  // namespace
}  // namespace ik::test
