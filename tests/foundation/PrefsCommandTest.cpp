// The ironkeep prefs command, run as a separate process on a temporary data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

namespace ik {
namespace {

namespace fs = std::filesystem;

using Outcome = test::CommandResult;

// Runs `ironkeep <args>` with `extraEnv` ("NAME=value") added to this process's environment.
Outcome RunIronkeep(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    // The folder stays empty here; callers that need a store name it themselves, by flag or by
    // environment variable.
    return test::RunIronkeep(args, {.folder = {}, .env = extraEnv});
}

// Each command is a process of its own, so what one test command leaves for the next passes
// through the files in the scratch folder.
class PrefsCommandTest : public ::testing::Test {
protected:
    // `ironkeep prefs --data-dir <folder> <args>`
    Outcome Prefs(std::vector<std::string> args) {
        // The prefix goes in front, so callers pass only the subcommand and what follows it.
        args.insert(args.begin(), {"prefs", "--data-dir", _folder.string()});
        return RunIronkeep(args);
    }

    // Must be declared before `_folder`, which refers to the path inside it: members are
    // initialised in the order of declaration.
    test::ScratchFolder _scratch{"prefs-cmd"};
    const fs::path& _folder = _scratch.Path();
};

// Here the options follow the subcommand, while Prefs puts the folder option before it, so both
// positions are covered.
TEST_F(PrefsCommandTest, SetThenGetOfAnIntPrintsIt) {
    Outcome set = RunIronkeep({"prefs", "set", "CurrentMoney", "120", "--type", "int", "--data-dir", _folder.string()});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(set.out, "");
    Outcome get = RunIronkeep({"prefs", "get", "CurrentMoney", "--type", "int", "--data-dir", _folder.string()});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "120\n");
    // What reached the disk is enciphered: neither the key nor the value appears as such.
    auto entries = PlayerPrefs::Open(_folder)->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first.find("CurrentMoney"), std::string::npos);
    // The 12 bytes of the key are padded to two cipher blocks of eight, the 3 bytes of the value
    // to one. With the salt in front, Base64 makes 44 and 32 characters of them.
    EXPECT_EQ(entries[0].first.size(), 44u);
    EXPECT_EQ(entries[0].second.size(), 32u);
}

// All cases use the one key "k", so each also overwrites an entry of an earlier type. Numbers and
// booleans come back in their normal form, without blanks, plus sign or spare zeros, while a
// string is kept character for character.
TEST_F(PrefsCommandTest, EachTypeIsWrittenInItsStoredForm) {
    struct Case {
        std::string type, given, printed;
    };
    const Case cases[] = {
        {"int", "-7", "-7"},
        {"int", " +42 ", "42"},
        {"long", "9223372036854775807", "9223372036854775807"},
        {"float", "0.10", "0.1"},
        {"float", "1e-5", "1E-05"},
        {"bool", " true ", "True"},
        {"bool", "FALSE", "False"},
        {"string", "a b=c", "a b=c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.given);
        Outcome set = Prefs({"set", "k", c.given, "--type", c.type});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        Outcome get = Prefs({"get", "k", "--type", c.type});
        EXPECT_EQ(get.exitCode, 0) << get.err;
        EXPECT_EQ(get.out, c.printed + "\n");
    }
}

// Exit code 2 stands for a given value that does not fit its type, 1 for a request that fails on
// the stored data or the cipher. The message goes to the error stream and the normal output stays
// empty, so a script cannot take an error for a value.
TEST_F(PrefsCommandTest, MistakesGiveOneLineErrorsAndExitCodes) {
    // This entry has to exist, or the float case below would fail on a missing key instead of on
    // the value "de".
    ASSERT_EQ(Prefs({"set", "lang", "de"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"get", "nothing"}, 1, "ironkeep: no entry for key 'nothing'\n"},
        {{"delete", "nothing"}, 1, "ironkeep: no entry for key 'nothing'\n"},
        {{"set", "x", "abc", "--type", "int"}, 2, "ironkeep: 'abc' is not an int\n"},
        {{"set", "x", "yes", "--type", "bool"}, 2, "ironkeep: 'yes' is not a bool\n"},
        {{"get", "lang", "--type", "float"},
         1,
         "ironkeep: the value under 'lang' is not a float: 'de' (the game reads its default)\n"},
        {{"decrypt", "hello"}, 1, "ironkeep: the text does not decipher under the configured pass phrase\n"},
    };
    for (const Case& c : cases) {
        Outcome outcome = Prefs(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
}

// A missing key is an ordinary answer for `has`, printed as False, whereas `get` and `delete`
// treat it as an error.
TEST_F(PrefsCommandTest, HasAndDeleteWorkOnTheGamesKeyNames) {
    ASSERT_EQ(Prefs({"set", "Tutorial3", "True", "--type", "bool"}).exitCode, 0);
    EXPECT_EQ(Prefs({"has", "Tutorial3"}).out, "True\n");
    EXPECT_EQ(Prefs({"has", "Tutorial4"}).out, "False\n");
    EXPECT_EQ(Prefs({"delete", "Tutorial3"}).exitCode, 0);
    EXPECT_EQ(Prefs({"has", "Tutorial3"}).out, "False\n");
}

// Lines are sorted by the name as shown, in byte order: capitals come first, then the bracket of
// "[raw:", then small letters. That is why the foreign key stands between LevelIndex and lang.
TEST_F(PrefsCommandTest, DumpDeciphersSortsAndMarksWhatDoesNotDecipher) {
    ASSERT_EQ(Prefs({"set", "lang", "de"}).exitCode, 0);
    ASSERT_EQ(Prefs({"set", "CurrentIron", "5", "--type", "int"}).exitCode, 0);
    // The line break in this value must come out as a backslash and an n, so that each entry keeps
    // to one line.
    ASSERT_EQ(Prefs({"set", "note", "two\nlines"}).exitCode, 0);
    Outcome key = Prefs({"encrypt", "LevelIndex"});
    ASSERT_EQ(key.exitCode, 0);
    {
        // Entries written past the cipher: one with an enciphered key and a foreign value, one wholly foreign.
        auto store = PlayerPrefs::Open(_folder);
        // The command's output ends in a line break, which is cut off so that the key is exactly
        // the enciphered name. The store goes out of scope before the dump runs in its own
        // process.
        store->SetString(key.out.substr(0, key.out.size() - 1), "edited by hand");
        store->SetString("plain key", "plain value");
    }
    Outcome dump = Prefs({"dump"});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out,
              "CurrentIron=5\n"
              "LevelIndex=[raw:edited by hand]\n"
              "[raw:plain key]=[raw:plain value]\n"
              "lang=de\n"
              "note=two\\nlines\n");
}

TEST_F(PrefsCommandTest, EncryptAndDecryptAreEachOthersInverse) {
    // The word has five letters but seven bytes in UTF-8, which still fit one cipher block after
    // padding and so give 32 characters. The literal is split because a hex escape would take in
    // the following "e" as one more digit.
    Outcome stored = RunIronkeep({"prefs", "encrypt",
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    ASSERT_EQ(stored.out.size(), 33u);  // 32 characters and the line break
    Outcome plain = RunIronkeep({"prefs", "decrypt", stored.out.substr(0, 32)});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out,
              "Gr\xC3\xBC\xC3\x9F"
              "e\n");
}

// Writes through the variable and reads through the flag, so the value is found only if both lead
// to the same folder.
TEST_F(PrefsCommandTest, TheEnvironmentVariableNamesTheFolderWhenNoFlagDoes) {
    std::string env = "IRONKEEP_DATA_DIR=" + _folder.string();
    ASSERT_EQ(RunIronkeep({"prefs", "set", "LevelIndex", "2", "--type", "int"}, {env}).exitCode, 0);
    EXPECT_EQ(Prefs({"get", "LevelIndex", "--type", "int"}).out, "2\n");
}

// Damage to the store is not fatal: the command goes on with an empty store, ends with 0 and
// prints nothing, and the notice goes to the error stream.
TEST_F(PrefsCommandTest, ADamagedStoreIsMovedAsideAndReported) {
    fs::path file = _folder / "prefs.sqlite3";
    {
        // The inner block closes the stream, so the bytes are in the file before the command opens
        // it.
        std::ofstream out(file, std::ios::binary);
        out << "not a database at all";
    }
    Outcome dump = Prefs({"dump"});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out, "");
    // The message carries the resolved path, so the expected one is resolved too; a temporary
    // folder may lie behind a symbolic link.
    EXPECT_NE(dump.err.find("#PlayerPrefs: cannot use " + fs::weakly_canonical(file).string()), std::string::npos)
        << dump.err;
    EXPECT_NE(dump.err.find("moved it aside to"), std::string::npos) << dump.err;
}

// A full disk, played by a limit on the size of the files the command may write: the store's log cannot grow,
// so the change is not saved, and the command says so instead of ending as if it had been.
TEST_F(PrefsCommandTest, AChangeThatCannotBeWrittenIsAnError) {
    // Stored before the limit applies, so the last step can check that the failed change left the
    // old value in place.
    ASSERT_EQ(Prefs({"set", "CurrentMoney", "120", "--type", "int"}).exitCode, 0);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the process raise
    // the soft one again afterwards.
    rlimit small = before;
    small.rlim_cur = 40000;  // the store opens (its index takes 32 KB), but a long value does not fit in its log
    auto previous = signal(SIGXFSZ, SIG_IGN);  // the child inherits the ignored signal: writes fail with EFBIG
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Enciphered and in Base64, 100,000 digits grow to more than 133,000 characters, far beyond
    // the 40,000 bytes allowed.
    Outcome set = Prefs({"set", "CurrentMoney", std::string(100000, '9')});
    // The limit and the ignored signal hold for the test process as well, so both are put back
    // before anything else runs, including the final `get`.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(set.exitCode, 1) << set.err;
    EXPECT_NE(set.err.find("could not be written"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("cannot commit"), std::string::npos) << set.err;
    Outcome get = Prefs({"get", "CurrentMoney", "--type", "int"});
    EXPECT_EQ(get.out, "120\n") << get.err;
}

// The pass phrase is valid and only the salt has the wrong type. Comparing the whole error text
// proves that the phrase does not slip into it. One command would open a store and the other only
// enciphers, yet both must stop at the settings.
TEST_F(PrefsCommandTest, ABrokenSettingsAssetStopsTheCommandWithoutShowingThePassPhrase) {
    fs::path resources = _folder / "assets" / "resources";
    fs::create_directories(resources);
    {
        std::ofstream out(resources / "GlobalData.json");
        out << R"({"securePrefPassword": "sesame-xyzzy", "securePrefSalt": 5})";
    }
    std::string env = "IRONKEEP_ASSETS=" + (_folder / "assets").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"prefs", "--data-dir", _folder.string(), "get", "CurrentMoney"},
          std::vector<std::string>{"prefs", "encrypt", "x"}}) {
        Outcome outcome = RunIronkeep(args, {env});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "ironkeep: settings asset " + (resources / "GlobalData.json").string() +
                                   ": field \"securePrefSalt\": expected a text, found a number\n");
    }
}

}  // namespace
}  // namespace ik
