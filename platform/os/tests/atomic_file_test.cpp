#include "platform/os/atomic_file.h"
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
