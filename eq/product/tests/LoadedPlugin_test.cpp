// The built TrevkaEQ.so seen from outside, loaded by vsthost the way a host loads it: the texts a
// host shows in its own controls and the values it reads and sets back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/testsupport/HostEcho.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/vsthost/Plugin.h"

namespace {

// The plug-in keeps its preference store in a test folder, never in the user's own.
class LoadedPluginTest : public ::testing::Test {
protected:
    testsupport::TempFolder config{"trevkaeq-loaded"};
    testsupport::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().string()};
};

TEST_F(LoadedPluginTest, HostTextsArePlainAscii) {
    auto plugin = vsthost::Plugin::load(TREVKAEQ_PATH);
    EXPECT_EQ(testsupport::HostTextsThatAreNotAscii(plugin->effect(), 16), std::vector<std::string>{});
}

// A host reads values and sets them back (on saving, restoring, feeding back its controls): in
// every program, however often, on a control thread or the audio thread, whether the value is a
// program's own or one the host set, nothing moves. The levels at 0 dB were the first to creep.
TEST_F(LoadedPluginTest, EchoedValuesStayAsTheyAre) {
    auto plugin = vsthost::Plugin::load(TREVKAEQ_PATH);
    plugin->resume();
    AEffect* effect = plugin->effect();
    effect->dispatcher(effect, effSetProgram, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(plugin->getParameter(49), 0.75f);  // In Left at 0 dB, a quarter below the top (+6 dB)
    EXPECT_EQ(plugin->parameterDisplay(49), "+0.0");

    using testsupport::EchoThread;
    EXPECT_EQ(testsupport::ValuesMovedByEchoes(effect, 10000, EchoThread::kControl),
              std::vector<std::string>{});
    EXPECT_EQ(testsupport::ValuesMovedByEchoes(effect, 20, EchoThread::kAudio, {0.0f, 0.3f, 1.0f}),
              std::vector<std::string>{});
    std::vector<float> sweep;
    for (int s = 0; s <= 16; ++s) sweep.push_back(float(s) / 16.0f + (s % 2 == 0 ? 0.0f : 1e-4f));
    EXPECT_EQ(testsupport::ValuesMovedByEchoes(effect, 100, EchoThread::kControl, sweep),
              std::vector<std::string>{});
}

}  // namespace
