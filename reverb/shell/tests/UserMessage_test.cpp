#include "reverb/shell/UserMessage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "reverb/shell/VersionInfo.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

TEST(ReplaceStringPlaceholder, FillsOnlyTheFirstPlaceholder) {
    struct Case {
        std::string text, value, expected;
    };
    const Case cases[] = {
        {"Open %STRING% and %STRING%", "a.fxp", "Open a.fxp and %STRING%"},
        {"%STRING%", "", ""},
        {"%STRING", "x", "%STRING"},  // 7 characters: too short
        {"no placeholder here", "x", "no placeholder here"},
        {"[%STRING%]", "%STRING%", "[%STRING%]"},  // the value is not expanded again
        {"%string% is case-sensitive", "x", "%string% is case-sensitive"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceStringPlaceholder(c.value, &text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    ReplaceStringPlaceholder("x", nullptr);  // no crash
}

TEST(MessageTable, HoldsThirtyFourTextsWithPlaceholdersWhereAFileIsNamed) {
    for (int i = 0; i < kMessageCount; ++i) EXPECT_FALSE(GetMessageText(i).empty()) << i;
    EXPECT_EQ(GetMessageText(-1), "");
    EXPECT_EQ(GetMessageText(kMessageCount), "");
    for (int i : {18, 19, 20, 22, 24, 27, 28, 29}) {
        EXPECT_NE(GetMessageText(i).find("%STRING%"), std::string::npos) << i;
    }
}

TEST(UserMessage, ShowsATaskModalBoxWithTextAndCaptionWhateverItsType) {
    testsupport::RecordingMessages messages;
    int window = 0;
    UserMessage shown(&window, "body", "title", 7, true);
    UserMessage kept(nullptr, "later", "t", 0, false);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].owner, &window);
    EXPECT_EQ(messages.shown[0].text, "body");
    EXPECT_EQ(messages.shown[0].caption, "title");
    EXPECT_EQ(messages.shown[0].style, platform::os::kMessageBoxTaskModal);
    EXPECT_EQ(shown.GetType(), 7);

    ShowTableMessage(nullptr, kMsgPresetMissing, kMsgPresetReadCaption, "a.fxp");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].owner, nullptr);
    EXPECT_NE(messages.shown[1].text.find("a.fxp"), std::string::npos);
    EXPECT_EQ(messages.shown[1].caption, GetMessageText(kMsgPresetReadCaption));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A report from a host thread with no editor (a chunk load that fails) is shown by the desktop's
// dialog program and the thread goes on at once: it never waits for the box to be dismissed.
// The stand-in zenity stays open until the test lets it go, which the test does only after the
// report returned; had the report waited, the stand-in would have given up instead.
TEST(UserMessage, AReportDoesNotHoldItsThreadWhileItsBoxIsOpen) {
    testsupport::TempFolder temp{"kelmora-notice"};
    const std::string bin = temp.makeFolder("bin");
    const std::string log = temp.file("zenity.log");
    const std::string letGo = temp.file("let-go");
    const std::string zenity = bin + "/zenity";
    testsupport::writeFile(zenity, "#!/bin/sh\necho open >> '" + log + "'\nn=0\nwhile [ ! -e '" + letGo +
                                       "' ]; do\n  n=$((n+1)); [ $n -gt 100 ] && { echo 'gave up' >> '" +
                                       log + "'; exit 0; }\n  sleep 0.05\ndone\necho 'let go' >> '" + log +
                                       "'\n");
    chmod(zenity.c_str(), 0755);
    testsupport::ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
    testsupport::ScopedEnv display("DISPLAY", std::string(":404"));
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);

    ShowTableMessage(nullptr, kMsgPresetMissing, kMsgPresetReadCaption, "a.fxp");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ReadAll(log).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadAll(log), "open\n");  // the box is up, the report has returned
    testsupport::writeFile(letGo, "");
    while (ReadAll(log) == "open\n" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadAll(log), "open\nlet go\n");
}

TEST(VersionString, ReadsFileVersionThroughTheTranslationOrFallsBack) {
    EXPECT_EQ(GetVersionString(), "Version: 1.5.0.005");
    EXPECT_EQ(GetVersionString(nullptr), "");

    const VersionResource::Value values[] = {{"\\StringFileInfo\\040904e4\\FileVersion", "2.0"}};
    const VersionResource noTranslation{nullptr, 0, values, 1};
    EXPECT_EQ(GetVersionString(&noTranslation), "Version: 2.0");
    const std::uint32_t other[] = {0x04B00409u};
    const VersionResource otherTranslation{other, 1, values, 1};
    EXPECT_EQ(GetVersionString(&otherTranslation), "");
    // Two translations are not the one the record must name: the fallback applies, and the
    // sub-block matches whatever the case of its hex digits.
    const std::uint32_t two[] = {0x04B00407u, 0x04E40407u};
    const VersionResource::Value upper[] = {{"\\StringFileInfo\\040904E4\\FileVersion", "3.0"}};
    const VersionResource twoTranslations{two, 2, upper, 1};
    EXPECT_EQ(GetVersionString(&twoTranslations), "Version: 3.0");

    std::string text = "unchanged";
    GetVersionString(text);
    EXPECT_EQ(text, "Version: 1.5.0.005");
}

}  // namespace
