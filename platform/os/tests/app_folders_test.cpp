/*
 * Checks which environment values the two folder lookups accept and which send them to a fallback,
 * setting each variable just before the call that reads it.
 */
#include "platform/os/app_folders.h"
#include "tools/testsupport/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testsupport::ScopedEnv;

TEST(AppFolders, UserFolderFollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/here/");
        EXPECT_EQ(platform::os::UserAppDataFolder(), "/data/here");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(platform::os::UserAppDataFolder(), "/home/tester/.local/share");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(platform::os::UserAppDataFolder(), "/home/tester/.local/share");
    }
}

TEST(AppFolders, CommonFolderIsFirstAbsoluteEntryOfXdgDataDirs) {
    struct Case {
        const char* value;
        const char* expected;
    };
    // In the second row the two empty entries and the relative "rel" are skipped, and "/srv/data/"
    // is taken without its trailing slash.
    const Case cases[] = {
        {"/opt/share:/usr/share", "/opt/share"},
        {"::rel:/srv/data/:/usr/share", "/srv/data"},
        {"", "/usr/local/share"},
        {nullptr, "/usr/local/share"},
    };
    for (const Case& c : cases) {
        // Null stands for an unset variable and must not reach std::string, whose constructor
        // needs a valid pointer.
        ScopedEnv dirs("XDG_DATA_DIRS", c.value ? std::optional<std::string>(c.value) : std::nullopt);
        EXPECT_EQ(platform::os::CommonAppDataFolder(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
