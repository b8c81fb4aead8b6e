/*
 * Checks which folder DataFolder::Resolve picks from its argument and three environment variables,
 * and that it still finds one when none of these is given. The variables are set through ScopedEnv
 * guards, which put the old values back when their scope ends, so neither the table's cases nor
 * the tests see each other's settings.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

namespace ik {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        // Copied before the change, since setenv and unsetenv may invalidate the pointer that
        // getenv returned. A variable that was not set leaves _old without a value, which is not
        // the same as one set to an empty string.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer, so the name must outlive the guard; the tests pass string literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolderTest, TheFlagThenTheVariableThenTheBaseDirectoryConventionDecide) {
    struct Case {
        const char* what;
        std::string_view flag;
        std::optional<std::string> dataDir, xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"flag wins", "/flag/dir", "/env/dir", "/xdg", "/home/u", "/flag/dir"},
        {"variable next", "", "/env/dir", "/xdg", "/home/u", "/env/dir"},
        {"empty variable is ignored", "", "", "/xdg", "/home/u", "/xdg/ironkeep"},
        {"XDG_DATA_HOME", "", std::nullopt, "/xdg", "/home/u", "/xdg/ironkeep"},
        {"relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel/xdg", "/home/u", "/home/u/.local/share/ironkeep"},
        {"home", "", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/ironkeep"},
        {"relative flag stays relative", "saves", std::nullopt, std::nullopt, "/home/u", "saves"},
    };
    for (const Case& c : cases) {
        // The guards last for one pass of the loop. A case with nullopt unsets the variable, while
        // one with "" sets it to an empty string, and Resolve must skip both.
        ScopedEnv dataDir("IRONKEEP_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::Resolve(c.flag), std::filesystem::path(c.expected)) << c.what;
    }
}

TEST(DataFolderTest, WithoutHomeThePasswordDatabaseGivesTheHomeFolder) {
    ScopedEnv dataDir("IRONKEEP_DATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    std::filesystem::path folder = DataFolder::Resolve();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "ironkeep");
    // Only the end of the path can be compared, since the home folder depends on the account that
    // runs the test.
    EXPECT_EQ(folder.parent_path().filename(), "share");
}

}  // namespace
}  // namespace ik
