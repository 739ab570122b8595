#include "platform/os/atomic_file.h"
#include "tools/testsupport/OrdinaryUser.h"
#include "tools/testsupport/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::os::SaveFailure;
using platform::os::SaveResult;

namespace {

long Entries(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

const char* FailureName(SaveFailure failure) {
    switch (failure) {
        case SaveFailure::kNone:
            return "saved";
        case SaveFailure::kFolderMissing:
            return "folder missing";
        case SaveFailure::kFolderNotWritable:
            return "folder not writable";
        case SaveFailure::kFileReadOnly:
            return "file read-only";
        case SaveFailure::kOtherUsersFile:
            return "another user's file";
        case SaveFailure::kLinkNotFollowed:
            return "link not followed";
        case SaveFailure::kNotRegularFile:
            return "not a regular file";
        case SaveFailure::kIoError:
            return "I/O error";
    }
    return "?";
}

// What a file looks like from outside: kind, mode, owner, inode and contents.
std::string Picture(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    std::ostringstream out;
    out << std::oct << st.st_mode << std::dec << " " << st.st_uid << " " << st.st_ino << " ";
    if (S_ISLNK(st.st_mode)) {
        out << "-> " << fs::read_symlink(path).string();
    } else if (S_ISREG(st.st_mode)) {
        out << testsupport::readFile(path);
    }
    return out.str();
}

}  // namespace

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

    // The mode a caller asks for is a new file's: an existing file keeps its own in every save.
    ASSERT_TRUE(platform::os::ReplaceFileContents(file.string(), std::string("private"), 0600));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const fs::path fresh = folder.path() / "new.reg";
    ASSERT_TRUE(platform::os::ReplaceFileContents(fresh.string(), std::string("private"), 0600));
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    testsupport::TempFolder folder("atomic-file");
    const fs::path file = folder.path() / "target";
    fs::create_directory(file);
    const SaveResult onFolder = platform::os::SaveFileContents(file.string(), std::string("data"));
    EXPECT_EQ(onFolder.failure, SaveFailure::kNotRegularFile);
    EXPECT_EQ(onFolder.where, file.string());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(Entries(folder.path()), 1);

    const SaveResult noFolder =
        platform::os::SaveFileContents((folder.path() / "missing" / "f").string(), std::string("x"));
    EXPECT_EQ(noFolder.failure, SaveFailure::kFolderMissing);
    EXPECT_EQ(noFolder.where, (folder.path() / "missing").string());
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
        const char* reason;
    };
    const Case cases[] = {
        {"read-only", 0444, false, "file read-only"},
        {"read-only for its owner, writable by others", 0466, false, "file read-only"},
        {"another user's", 0644, true, "another user's file"},
        {"another user's that everyone may write", 0666, true, "another user's file"},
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
                      const SaveResult saved =
                          platform::os::SaveFileContents(file.string(), std::string("[Config]\n"));
                      return std::string(FailureName(saved.failure)) + " " + saved.where;
                  }),
                  std::string(c.reason) + " " + file.string());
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

// The kernel follows a link in a sticky folder that everyone may write (as /tmp) only for the
// link's owner or the folder's owner (fs.protected_symlinks), root included. A save follows links
// the same way, to a file that is there and to one that is not yet: another user's link there is
// neither followed nor replaced, and nothing is created.
TEST(AtomicFile, ALinkAnotherUserPlantedInASharedStickyFolderIsNotFollowed) {
    if (!testsupport::runningAsRoot()) GTEST_SKIP() << "only root can give a link to another user";
    testsupport::TempFolder base("atomic-file");
    const fs::path shared = base.path() / "shared";
    const fs::path privateFolder = base.path() / "root-only";
    struct Case {
        const char* what;
        mode_t sharedMode;
        bool sharedOwnedByTheLinksOwner;
        bool targetExists;
        bool followed;
    };
    const Case cases[] = {
        {"sticky, everyone writes, to an existing file", 01777, false, true, false},
        {"sticky, everyone writes, to a missing file", 01777, false, false, false},
        {"sticky, everyone writes, the folder's owner made the link", 01777, true, true, true},
        {"not sticky, everyone writes", 0777, false, false, true},
        {"sticky, only its owner writes", 01755, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(shared);
        fs::remove_all(privateFolder);
        fs::create_directory(shared);
        fs::create_directory(privateFolder);
        ASSERT_EQ(::chmod(privateFolder.c_str(), 0755), 0);
        const fs::path target = privateFolder / "written-by-root.ini";
        if (c.targetExists) testsupport::writeFile(target, "root's own");
        const fs::path link = shared / "UserConfig_1.ini";
        fs::create_symlink(target, link);
        const uid_t other = testsupport::kOrdinaryUserId;
        ASSERT_EQ(::lchown(link.c_str(), other, other), 0);
        if (c.sharedOwnedByTheLinksOwner) {
            ASSERT_EQ(::chown(shared.c_str(), other, other), 0);
        }
        ASSERT_EQ(::chmod(shared.c_str(), c.sharedMode), 0);
        const std::string linkBefore = Picture(link), targetBefore = Picture(target);

        const SaveResult saved = platform::os::SaveFileContents(link.string(), std::string("[Config]\n"));
        EXPECT_EQ(Picture(link), linkBefore);
        if (c.followed) {
            EXPECT_TRUE(saved.ok()) << FailureName(saved.failure);
            EXPECT_EQ(testsupport::readFile(target), "[Config]\n");
        } else {
            EXPECT_EQ(saved.failure, SaveFailure::kLinkNotFollowed);
            EXPECT_EQ(saved.where, link.string());
            EXPECT_EQ(Picture(target), targetBefore);
        }
        EXPECT_EQ(Entries(shared), 1);
        EXPECT_EQ(Entries(privateFolder), c.targetExists || c.followed ? 1 : 0);
    }
}

// The same rule for an ordinary user: a third user's link in a shared sticky folder of root's (as
// /tmp) is not followed.
TEST(AtomicFile, AnOrdinaryUserDoesNotFollowAnotherUsersLinkInASharedStickyFolder) {
    if (!testsupport::runningAsRoot()) GTEST_SKIP() << "the link must belong to another user";
    testsupport::TempFolder base("atomic-file");
    testsupport::shareWithOrdinaryUser(base.path());
    const fs::path shared = base.path() / "shared";
    const fs::path mine = base.path() / "mine";
    fs::create_directory(shared);
    fs::create_directory(mine);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(mine.c_str(), testsupport::kOrdinaryUserId, testsupport::kOrdinaryUserId), 0);
    const fs::path link = shared / "prefs.xml";
    fs::create_symlink(mine / "prefs.xml", link);  // into a folder the user may write
    ASSERT_EQ(::lchown(link.c_str(), 12345, 12345), 0);
    EXPECT_EQ(testsupport::asOrdinaryUser([&] {
                  return FailureName(platform::os::SaveFileContents(link.string(), std::string("x")).failure);
              }),
              std::string("link not followed"));
    EXPECT_FALSE(fs::exists(mine / "prefs.xml"));
    EXPECT_TRUE(fs::is_symlink(link));
}

// Only a regular file is replaced: a FIFO (and, for root, a device) at the end of a link, or
// named directly, fails the save and stays the node it was.
TEST(AtomicFile, AFifoOrADeviceStaysAsItIs) {
    testsupport::TempFolder folder("atomic-file");
    const fs::path fifo = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<fs::path> nodes = {fifo};
    if (testsupport::runningAsRoot()) {
        const fs::path device = folder.path() / "null";  // a character device like /dev/null
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        nodes.push_back(device);
    }
    for (const fs::path& node : nodes) {
        SCOPED_TRACE(node.filename().string());
        const fs::path link = folder.path() / ("link-to-" + node.filename().string());
        fs::create_symlink(node.filename(), link);
        const std::string before = Picture(node);
        for (const fs::path& saved : {link, node}) {
            const SaveResult result = platform::os::SaveFileContents(saved.string(), std::string("settings"));
            EXPECT_EQ(result.failure, SaveFailure::kNotRegularFile) << saved;
            EXPECT_EQ(result.where, node.string());
        }
        EXPECT_EQ(Picture(node), before);
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_EQ(Entries(folder.path()), 2 * static_cast<long>(nodes.size()));
}

// Every name the folder accepts saves, up to the 255-byte limit and in characters of several
// bytes: the temporary file's name stays short whatever the final name's length.
TEST(AtomicFile, EveryNameTheFolderAcceptsSaves) {
    testsupport::TempFolder folder("atomic-file");
    std::string chinese;
    for (int i = 0; i < 85; ++i) chinese += "\xe9\x9f\xb3";  // 音, 3 bytes: 255 in all
    const std::string names[] = {std::string(245, 'L') + ".fxp", std::string(246, 'L') + ".fxp",
                                 std::string(251, 'L') + ".fxp", chinese, "." + std::string(254, 'h')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const fs::path file = folder.path() / name;
        const SaveResult created = platform::os::SaveFileContents(file.string(), std::string("first"));
        EXPECT_TRUE(created.ok()) << FailureName(created.failure) << " " << created.error;
        EXPECT_TRUE(platform::os::ReplaceFileContents(file.string(), std::string("second")));
        EXPECT_EQ(testsupport::readFile(file), "second");
        EXPECT_EQ(Entries(folder.path()), 1);
        fs::remove(file);
    }
}

// The save happened once the file is renamed: a folder the user may write but not read (so it
// cannot be opened to sync it) does not turn it into a failure.
TEST(AtomicFile, ASaveIntoAFolderThatCannotBeReadSucceeds) {
    testsupport::TempFolder base("atomic-file");
    testsupport::shareWithOrdinaryUser(base.path());
    const fs::path folder = base.path() / "drop-box";
    fs::create_directory(folder);
    if (testsupport::runningAsRoot()) {
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kOrdinaryUserId, testsupport::kOrdinaryUserId), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
    const fs::path file = folder / "UserConfig_1.ini";
    EXPECT_EQ(
        testsupport::asOrdinaryUser([&] {
            return FailureName(platform::os::SaveFileContents(file.string(), std::string("new")).failure);
        }),
        std::string("saved"));
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(testsupport::readFile(file), "new");
}

// A folder the user may not write is named as the reason; nothing is created in it.
TEST(AtomicFile, AFolderTheUserMayNotWriteIsTheReason) {
    testsupport::TempFolder base("atomic-file");
    testsupport::shareWithOrdinaryUser(base.path());
    const fs::path folder = base.path() / "closed";
    fs::create_directory(folder);
    if (testsupport::runningAsRoot()) {
        ASSERT_EQ(::chown(folder.c_str(), testsupport::kOrdinaryUserId, testsupport::kOrdinaryUserId), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(testsupport::asOrdinaryUser([&] {
                  const SaveResult saved =
                      platform::os::SaveFileContents((folder / "setting.ini").string(), std::string("x"));
                  return std::string(FailureName(saved.failure)) + " " + saved.where;
              }),
              "folder not writable " + folder.string());
    EXPECT_EQ(Entries(folder), 0);
    ::chmod(folder.c_str(), 0755);
}

// The temporary file is close-on-exec: a program another thread starts meanwhile (a dialog)
// does not inherit it. A watcher looks at the process's open files while saves run.
TEST(AtomicFile, TheTemporaryFileIsCloseOnExec) {
    testsupport::TempFolder folder("atomic-file");
    const std::string data(8u << 20, 'x');
    const std::string finalPath = (folder.path() / "probe.ini").string();
    std::atomic<bool> done{false};
    std::atomic<int> seen{0}, inherited{0};
    std::thread watcher([&] {
        while (!done) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
                std::error_code linkError;
                const std::string target = fs::read_symlink(entry.path(), linkError).string();
                // The temporary file beside probe.ini (whatever its name), never probe.ini itself.
                if (linkError || target.find("probe.ini") == std::string::npos || target == finalPath)
                    continue;
                std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
                std::string key;
                unsigned long flags = 0;
                while (info >> key) {
                    if (key == "flags:") {
                        info >> std::oct >> flags;
                        ++seen;
                        if ((flags & O_CLOEXEC) == 0) ++inherited;
                        break;
                    }
                }
            }
        }
    });
    for (int i = 0; i < 50 && seen == 0; ++i) {
        ASSERT_TRUE(platform::os::ReplaceFileContents(finalPath, data));
    }
    done = true;
    watcher.join();
    if (seen == 0) GTEST_SKIP() << "the watcher never saw the temporary file open";
    EXPECT_EQ(inherited, 0);
}
