// A host drives plug-ins from two threads: audio on one, parameters, automation and the host-call log
// on another. vsthost_core must stay race-free so that other modules' threaded tests can use it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tools/testplugin/TestGain.h"
#include "tools/vsthost/Plugin.h"

namespace vsthost {
namespace {

TEST(VsthostThreads, AudioAndUserInterfaceThreadsTogether) {
    auto plugin = Plugin::load(TESTPLUGIN_PATH);
    plugin->setBlockSize(64);
    plugin->resume();
    std::atomic<bool> userDone{false};

    std::thread audio([&] {
        std::vector<float> inL(64, 0.5f), inR(64, 0.5f), outL(64), outR(64);
        float* in[] = {inL.data(), inR.data()};
        float* out[] = {outL.data(), outR.data()};
        // Keeps processing for as long as the other thread works, so that the two always overlap.
        for (int block = 0; block < 200 || !userDone; ++block) {
            plugin->process(in, out, 64);
            ASSERT_GE(outL[0], 0.0f);
            ASSERT_LE(outL[0], 1.0f);
        }
    });
    for (int round = 0; round < 500; ++round) {
        plugin->setParameter(testplugin::kGain, (round % 10) / 10.0f);
        plugin->dispatch(effVendorSpecific, testplugin::kPokeIndex, 0, nullptr, 0.25f);
        (void)plugin->calls();
        (void)plugin->getParameter(testplugin::kGain);
    }
    userDone = true;
    audio.join();
    EXPECT_EQ(plugin->countCalls(audioMasterAutomate), 500u);
}

}  // namespace
}  // namespace vsthost
