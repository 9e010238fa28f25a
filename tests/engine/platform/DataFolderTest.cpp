/*
 * Checks how the data folder is chosen and with which permissions it is created. The folder
 * override, the application identifier and the environment variables are all process-wide, so the
 * tests put them back when they finish. For the variables ScopedEnv does this in its destructor.
 */
#include "engine/platform/DataFolder.h"

#include "engine/platform/AppInfo.h"
#include "tests/engine/platform/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using engine::AppInfo;
using engine::DataFolder;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied before the variable changes, because the text getenv points to
        // may be overwritten by setenv.
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object.
    const char* name;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // text; the destructor then unsets it again.
    std::optional<std::string> previous;
};

} // namespace

TEST(DataFolder, ResolvesInPriorityOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> explicitFolder;
        std::optional<std::string> crestlineDataDir;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    // Explicit and environment folders are used as they stand, while the XDG and home folders get
    // the application identifier appended. An empty variable counts as unset: the last case sets
    // both to "" and falls through to the home folder.
    const Case cases[] = {
        {"explicit folder wins", "/explicit", "/env", "/xdg", "/explicit"},
        {"environment next", std::nullopt, "/env", "/xdg", "/env"},
        {"XDG data home", std::nullopt, std::nullopt, "/xdg", "/xdg/com.test.bike"},
        {"relative XDG is ignored", std::nullopt, std::nullopt, "relative",
         "/home/rider/.local/share/com.test.bike"},
        {"empty XDG is ignored", std::nullopt, "", "", "/home/rider/.local/share/com.test.bike"},
    };
    // Fixes the last path part of the expected folders, so the cases do not depend on the build's
    // identifier.
    ASSERT_TRUE(AppInfo::SetIdentifier("com.test.bike"));
    ScopedEnv home("HOME", "/home/rider");
    for (const auto& c : cases) {
        ScopedEnv env(DataFolder::EnvironmentVariable, c.crestlineDataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        if (c.explicitFolder)
            DataFolder::SetOverride(*c.explicitFolder);
        else
            DataFolder::ClearOverride();
        EXPECT_EQ(DataFolder::Path(), std::filesystem::path(c.expected)) << c.name;
    }
    DataFolder::ClearOverride();
    AppInfo::ResetToBuild();
}

TEST(DataFolder, EnsureCreatesThePrivateFolder) {
    test::TempFolder dir;
    // Neither "share" nor the folder below it exists yet, so Ensure has to create the parent as
    // well.
    DataFolder::SetOverride(dir / "share" / "com.test.bike");

    ASSERT_TRUE(DataFolder::Ensure().Ok());

    struct stat st {};
    ASSERT_EQ(::stat(DataFolder::Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    DataFolder::ClearOverride();
}
