/*
 * Checks the reading, writing and copying of INI files on real files in a temporary folder. The
 * tests write raw text, call the functions and compare either the value returned or the whole
 * file, so line ends and untouched lines are checked too. A missing file, section or key yields
 * the caller's default.
 */
#include "panel/core/PrivateProfile.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace panel::core {
namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    void write(const std::string& text) { testsupport::writeFile(file_, text); }
    std::string content() { return testsupport::readFile(file_); }
    std::string get(const char* section, const char* key, size_t size = 128) {
        return getPrivateProfileString(file_, section, key, "dflt", size);
    }
    // Must stay the first member: folder_ refers into it and file_ is built from folder_, in order
    // of declaration.
    testsupport::TempFolder temp_{"profile-test"};
    const std::filesystem::path& folder_ = temp_.path();
    std::filesystem::path file_ = folder_ / "setting.ini";
};

TEST_F(PrivateProfileTest, LookupIgnoresCaseAndTrimsValues) {
    write(
        "; comment\r\n[Other]\r\nkey=other\r\n[SETTING]\r\n  CurrentConfig =  2  \r\npost=\"  quoted \"\r\n");
    EXPECT_EQ(get("setting", "currentconfig"), "2");
    // Blanks around a value are dropped, but those inside quotes stay, and the quotes go.
    EXPECT_EQ(get("setting", "post"), "  quoted ");
    EXPECT_EQ(get("setting", "key"), "dflt");
    EXPECT_EQ(get("other", "KEY"), "other");
    EXPECT_EQ(get("missing", "key"), "dflt");
    std::filesystem::remove(file_);
    EXPECT_EQ(get("setting", "post"), "dflt");
}

TEST_F(PrivateProfileTest, ByteOrderMarkBeforeTheFirstSectionIsKept) {
    // The mark stands before the bracket; unless it is skipped, the section would not be
    // recognised.
    write("\xEF\xBB\xBF[setting]\npost=今晚八点\n");
    EXPECT_EQ(get("setting", "post"), "今晚八点");
    ASSERT_TRUE(writePrivateProfileString(file_, "setting", "CurrentConfig", "2"));
    EXPECT_EQ(content(), "\xEF\xBB\xBF[setting]\npost=今晚八点\nCurrentConfig=2\n");
}

TEST_F(PrivateProfileTest, ReadsAreCutToTheBufferWithoutSplittingACharacter) {
    write("[setting]\npost=公告公告\nn=0123456789\n");
    // The size includes the terminator, so 5 leaves four characters.
    EXPECT_EQ(get("setting", "n", 5), "0123");
    EXPECT_EQ(get("setting", "post", 8), "公告");  // 7 bytes allowed: the third character would be split
    EXPECT_EQ(get("setting", "n", 0), "");
}

TEST_F(PrivateProfileTest, WritesReplaceInPlaceAddKeysAndSections) {
    write("[setting]\r\npost=hello\r\nCURRENTCONFIG=1\r\n\r\n[moshi]\r\nx=1\r\n");
    ASSERT_TRUE(writePrivateProfileString(file_, "Setting", "CurrentConfig", "3"));
    ASSERT_TRUE(writePrivateProfileString(file_, "setting", "notice", "hi"));
    ASSERT_TRUE(writePrivateProfileString(file_, "new", "k", "v"));
    // The key takes the caller's spelling, the section keeps its own. A new key goes before the
    // blank line that ends its section, and added lines use the file's CR LF.
    EXPECT_EQ(
        content(),
        "[setting]\r\npost=hello\r\nCurrentConfig=3\r\nnotice=hi\r\n\r\n[moshi]\r\nx=1\r\n[new]\r\nk=v\r\n");
}

TEST_F(PrivateProfileTest, WriteCreatesTheFile) {
    ASSERT_TRUE(writePrivateProfileString(file_, "setting", "CurrentConfig", "1"));
    EXPECT_EQ(content(), "[setting]\nCurrentConfig=1\n");
    EXPECT_TRUE(fileExists(file_));
    EXPECT_FALSE(fileExists(folder_ / "other.ini"));
    EXPECT_TRUE(copyFileReplacing(file_, folder_ / "copy.ini"));
    EXPECT_EQ(getPrivateProfileString(folder_ / "copy.ini", "setting", "CurrentConfig", "", 128), "1");
    EXPECT_FALSE(copyFileReplacing(folder_ / "none.ini", folder_ / "copy.ini"));
}

}  // namespace
}  // namespace panel::core
