// vsthost against a plug-in whose answers are broken on purpose (tools/testplugin/Hostile.cpp): every
// command goes on or stops with a message; none of them crashes.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/vsthost/Session.h"
#include "tools/testsupport/Command.h"

namespace vsthost {
namespace {

TEST(HostilePlugin, BrokenAnswersNeverCrashTheHost) {
    // Its entry calls back with a record whose host field holds rubbish: still answered and recorded.
    auto plugin = Plugin::load(HOSTILEPLUGIN_PATH);
    EXPECT_EQ(plugin->countCalls(audioMasterGetVendorString), 1u);
    ASSERT_EQ(plugin->countCalls(audioMasterCanDo), 1u);
    EXPECT_EQ(plugin->calls().back().text, "");

    std::ostringstream info;
    describe(*plugin, info);
    for (const char* expected : {"parameters: 2\n", "    1   = 0.000000", "programs: -1",
                                 "category: 1234 (?)", "canDo yes: sendVstEvents"})
        EXPECT_NE(info.str().find(expected), std::string::npos) << expected << "\n" << info.str();
    applySettings(*plugin, {"", false, -1, {{"1", 0.5f}}});
    ERect rect{};
    EXPECT_FALSE(plugin->editorRect(rect));

    EXPECT_THROW(plugin->getChunk(true), Error);   // 2 GB claimed behind 16 bytes
    EXPECT_TRUE(plugin->getChunk(false).empty());  // a size without data
    EXPECT_EQ(plugin->setChunk({}, true), 0);      // it would take anything, but is never handed nothing
    EXPECT_EQ(plugin->setChunk({1, 2, 3}, true), 1);

    // No audio entry at all: silence, at the plug-in's channel count.
    const AudioBuffer output = render(*plugin, generateSignal("noise", 44100.0, 0.01, 2));
    ASSERT_EQ(output.numChannels(), 2);
    EXPECT_EQ(peak(output.channels[0]), 0.0f);

    const auto saved =
        testsupport::run(testsupport::quote(VSTHOST_PATH) + " chunk save " +
                         testsupport::quote(HOSTILEPLUGIN_PATH) + " /nonexistent/never-written.chunk");
    EXPECT_EQ(saved.status, 1) << saved.output;
    EXPECT_NE(saved.output.find("implausible"), std::string::npos) << saved.output;
}

}  // namespace
}  // namespace vsthost
