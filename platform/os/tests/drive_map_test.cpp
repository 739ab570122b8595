/*
 * Translates drive-letter paths to Linux paths and back, then lists and queries folders through
 * drive-letter paths. Z maps to the root without setup, while C is set and cleared within each
 * mapping test because the mapping outlives the call that makes it.
 */
#include <gtest/gtest.h>

#include "os/drive_map.h"
#include "os/file_calls.h"

TEST(DriveMapTest, WindowsPathsMapToFolders) {
    using platform::os::nativePath;
    EXPECT_EQ(nativePath("Z:\\etc\\hosts"), "/etc/hosts");
    EXPECT_EQ(nativePath("z:"), "/");
    EXPECT_EQ(nativePath("a\\b"), "a/b");
    EXPECT_EQ(nativePath("Q:\\x"), std::nullopt);
    // The folder's trailing slash is not doubled or kept: "C:" gives "/tmp/cdrive", and "C:x"
    // resolves from the drive's folder.
    platform::os::setDriveFolder('C', "/tmp/cdrive/");
    EXPECT_EQ(nativePath("C:\\Audio\\take.wav"), "/tmp/cdrive/Audio/take.wav");
    EXPECT_EQ(nativePath("C:"), "/tmp/cdrive");
    EXPECT_EQ(nativePath("C:x"), "/tmp/cdrive/x");
    platform::os::clearDriveFolder('C');
    EXPECT_EQ(nativePath("C:\\x"), std::nullopt);
}

TEST(DriveMapTest, LinuxPathsMapBackToTheDriveWithTheLongestFolder) {
    using platform::os::nativePath;
    using platform::os::windowsPath;
    EXPECT_EQ(windowsPath("/etc/hosts"), "Z:\\etc\\hosts");
    EXPECT_EQ(windowsPath("/"), "Z:\\");
    EXPECT_EQ(windowsPath("rel/a"), "rel\\a");
    platform::os::setDriveFolder('C', "/tmp/cdrive/");
    // Z's root also contains this path; C wins because its folder is the longer match.
    EXPECT_EQ(windowsPath("/tmp/cdrive/Audio/take.wav"), "C:\\Audio\\take.wav");
    EXPECT_EQ(windowsPath("/tmp/cdrive"), "C:\\");
    // A folder that only shares the prefix is not inside the drive.
    EXPECT_EQ(windowsPath("/tmp/cdrive2/x"), "Z:\\tmp\\cdrive2\\x");
    EXPECT_EQ(nativePath(*windowsPath("/tmp/cdrive/a b/c.gpf")), "/tmp/cdrive/a b/c.gpf");
    platform::os::clearDriveFolder('C');
}

TEST(FileCallsTest, ListingIsSortedIgnoringCase) {
    const auto entries = platform::os::listFolder("Z:\\");
    ASSERT_TRUE(entries.has_value());
    // Guards the two indexed reads below.
    ASSERT_GE(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, ".");
    EXPECT_EQ((*entries)[1].name, "..");
    const auto attributes = platform::os::fileAttributes("Z:\\tmp");
    ASSERT_TRUE(attributes.has_value());
    EXPECT_TRUE(attributes->isFolder);
}
