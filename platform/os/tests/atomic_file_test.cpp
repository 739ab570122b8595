#include "platform/os/atomic_file.h"
#include "tools/testsupport/OrdinaryUser.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheWholeFileAndKeepsItsPermissions) {
    testsupport::TempFolder folder("atomic-file");
    const fs::path file = folder.path() / "prefs.xml";
    std::ofstream(file) << "a much longer old content than the new one";
    ::chmod(file.c_str(), 0640);

    ASSERT_TRUE(platform::os::ReplaceFileContents(file.string(), std::string("new")));
    EXPECT_EQ(testsupport::readFile(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    ASSERT_TRUE(platform::os::ReplaceFileContents(file.string(), std::string("private"), 0600));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    testsupport::TempFolder folder("atomic-file");
    const fs::path file = folder.path() / "target";
    fs::create_directory(file);  // renaming a file over a folder fails after the data was written
    EXPECT_FALSE(platform::os::ReplaceFileContents(file.string(), std::string("data")));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    EXPECT_FALSE(
        platform::os::ReplaceFileContents((folder.path() / "missing" / "f").string(), std::string("x")));
    EXPECT_FALSE(platform::os::ReplaceFileContents("", std::string("x")));
}

// Replacing renames a new file over the old one, which the old file's mode and owner would not
// stop: those are checked first, as the user the save runs as (root may write anything).
TEST(AtomicFile, AFileTheUserMayNotWriteIsKeptByteForByte) {
    testsupport::TempFolder folder("atomic-file");
    testsupport::shareWithOrdinaryUser(folder.path());
    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;  // owned by root while the save runs as the ordinary user
    };
    const Case cases[] = {
        {"read-only", 0444, false},
        {"read-only for its owner, writable by others", 0466, false},
        {"another user's", 0644, true},
        {"another user's that everyone may write", 0666, true},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && !testsupport::runningAsRoot()) continue;  // no other user to own it
        SCOPED_TRACE(c.what);
        const fs::path file = folder.path() / "UserConfig_1.ini";
        testsupport::writeFile(file, "[Config]\nMonitorVolume=12\n");
        if (!c.otherOwner && testsupport::runningAsRoot()) {
            ASSERT_EQ(::chown(file.c_str(), testsupport::kOrdinaryUserId, testsupport::kOrdinaryUserId), 0);
        }
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);

        EXPECT_EQ(testsupport::asOrdinaryUser([&] {
                      return platform::os::ReplaceFileContents(file.string(), std::string("[Config]\n"))
                                 ? std::string("reported success")
                                 : std::string();
                  }),
                  "");
        EXPECT_EQ(testsupport::readFile(file), "[Config]\nMonitorVolume=12\n");
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
        fs::remove(file);
    }
}

TEST(AtomicFile, RootKeepsTheOwnerGroupAndModeOfTheFileItReplaces) {
    if (!testsupport::runningAsRoot()) GTEST_SKIP() << "only root can write another user's file";
    testsupport::TempFolder folder("atomic-file");
    const fs::path file = folder.path() / "prefs.xml";
    testsupport::writeFile(file, "old");
    ASSERT_EQ(::chown(file.c_str(), testsupport::kOrdinaryUserId, testsupport::kOrdinaryUserId), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(platform::os::ReplaceFileContents(file.string(), std::string("new")));
    EXPECT_EQ(testsupport::readFile(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testsupport::kOrdinaryUserId);
    EXPECT_EQ(st.st_gid, testsupport::kOrdinaryUserId);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A linked configuration or preset is shared on purpose: the save goes to the file the link names.
TEST(AtomicFile, ALinkStaysAndItsTargetTakesTheContents) {
    testsupport::TempFolder folder("atomic-file");
    const fs::path shared = folder.path() / "shared";
    struct Case {
        const char* what;
        std::string linkText;  // what the link holds
        fs::path target;       // the file it ends at
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute", (shared / "preset.ini").string(), shared / "preset.ini", true},
        {"relative", "shared/preset.ini", shared / "preset.ini", true},
        {"through a second link", "hop", shared / "preset.ini", true},
        {"to a file not yet there", "shared/new.ini", shared / "new.ini", false},
    };
    fs::create_symlink("shared/preset.ini", folder.path() / "hop");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = folder.path() / "UserConfig_1.ini";
        fs::remove(link);
        fs::remove_all(shared);
        fs::create_directory(shared);
        if (c.targetExists) {
            testsupport::writeFile(c.target, "old contents");
            ::chmod(c.target.c_str(), 0640);
        }
        fs::create_symlink(c.linkText, link);

        ASSERT_TRUE(platform::os::ReplaceFileContents(link.string(), std::string("new contents")));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.linkText);
        EXPECT_EQ(testsupport::readFile(c.target), "new contents");
        struct stat st {};
        ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.targetExists ? 0640u : 0644u);
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
    }
}

TEST(AtomicFile, ALinkLoopOrALinkIntoNoFolderFails) {
    testsupport::TempFolder folder("atomic-file");
    fs::create_symlink("b", folder.path() / "a");
    fs::create_symlink("a", folder.path() / "b");
    fs::create_symlink("missing/file", folder.path() / "c");
    for (const char* name : {"a", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::os::ReplaceFileContents((folder.path() / name).string(), std::string("x")));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}
