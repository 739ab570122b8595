#include "panel/core/PrivateProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace panel::core {
namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("profile-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        file_ = folder_ / "setting.ini";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string content() {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string get(const char* section, const char* key, size_t size = 128) {
        return getPrivateProfileString(file_, section, key, "dflt", size);
    }
    std::filesystem::path folder_, file_;
};

TEST_F(PrivateProfileTest, LookupIgnoresCaseAndTrimsValues) {
    write("; comment\r\n[Other]\r\nkey=other\r\n[SETTING]\r\n  CurrentConfig =  2  \r\npost=\"  quoted \"\r\n");
    EXPECT_EQ(get("setting", "currentconfig"), "2");
    EXPECT_EQ(get("setting", "post"), "  quoted ");
    EXPECT_EQ(get("setting", "key"), "dflt");
    EXPECT_EQ(get("other", "KEY"), "other");
    EXPECT_EQ(get("missing", "key"), "dflt");
    std::filesystem::remove(file_);
    EXPECT_EQ(get("setting", "post"), "dflt");
}

TEST_F(PrivateProfileTest, ByteOrderMarkBeforeTheFirstSectionIsKept) {
    write("\xEF\xBB\xBF[setting]\npost=今晚八点\n");
    EXPECT_EQ(get("setting", "post"), "今晚八点");
    ASSERT_TRUE(writePrivateProfileString(file_, "setting", "CurrentConfig", "2"));
    EXPECT_EQ(content(), "\xEF\xBB\xBF[setting]\npost=今晚八点\nCurrentConfig=2\n");
}

TEST_F(PrivateProfileTest, ReadsAreCutToTheBufferWithoutSplittingACharacter) {
    write("[setting]\npost=公告公告\nn=0123456789\n");
    EXPECT_EQ(get("setting", "n", 5), "0123");
    EXPECT_EQ(get("setting", "post", 8), "公告");  // 7 bytes allowed: the third character would be split
    EXPECT_EQ(get("setting", "n", 0), "");
}

TEST_F(PrivateProfileTest, WritesReplaceInPlaceAddKeysAndSections) {
    write("[setting]\r\npost=hello\r\nCURRENTCONFIG=1\r\n\r\n[moshi]\r\nx=1\r\n");
    ASSERT_TRUE(writePrivateProfileString(file_, "Setting", "CurrentConfig", "3"));
    ASSERT_TRUE(writePrivateProfileString(file_, "setting", "notice", "hi"));
    ASSERT_TRUE(writePrivateProfileString(file_, "new", "k", "v"));
    EXPECT_EQ(content(),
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
