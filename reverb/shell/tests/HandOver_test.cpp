// The host's setParameter never waits for the parameter lock: the value is posted and applied
// by whoever holds the lock when it lets go; the editor learns of changes through flags it
// takes on its own thread. Runs under ThreadSanitizer as well.
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "EffectFixture.h"

using namespace shelltest;
using namespace Kelmora;

namespace {

class HandOver : public EffectTest {
protected:
    HandOver() {
        effect.setBlockSizeAndSampleRate(256, 48000.0f);
        effect.resume();
        effect.EditorChanges().TakeAll([](int) {});
    }
    std::set<int> TakeEditorChanges() {
        std::set<int> changed;
        effect.EditorChanges().TakeAll([&](int index) { changed.insert(index); });
        return changed;
    }
    TestEffect effect{true, false};
};

TEST_F(HandOver, SetParameterReturnsWhileAProgramChangeHoldsTheLockAndIsAppliedAfterIt) {
    std::promise<void> inside, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    effect.Editor()->onNotify = [&](int) {
        if (first.exchange(false)) {
            inside.set_value();
            released.wait();
        }
    };
    std::thread ui([&] { effect.setProgram(3); });
    inside.get_future().wait();

    // The UI thread is inside the program push, holding the parameter lock.
    auto posted = std::async(std::launch::async, [&] {
        effect.setParameterAutomated(kDecay, 0.25f);
        return effect.getParameter(kDecay);
    });
    ASSERT_EQ(posted.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "setParameter waited for the parameter lock";
    EXPECT_EQ(posted.get(), 0.25f);  // the posted value is what the host reads back

    release.set_value();
    ui.join();
    effect.Editor()->onNotify = nullptr;
    // Applied after the program's own values, by the thread that held the lock.
    EXPECT_FLOAT_EQ(effect.GetCurrentPreset()->GetNormalized(kDecay), 0.25f);
    EXPECT_FLOAT_EQ(effect.getParameter(kDecay), 0.25f);
    const std::set<int> changed = TakeEditorChanges();
    EXPECT_TRUE(changed.count(kDecay));
    EXPECT_TRUE(changed.count(kPresetNameIndex));
    EXPECT_TRUE(TakeEditorChanges().empty());  // taken once
}

TEST_F(HandOver, EditorFlagsNameEachChangeOnceAndNothingForUnchangedValues) {
    effect.setParameter(kRoomSize, 0.5f);
    effect.setParameter(kRoomSize, 0.6f);
    effect.setParameter(kLoCut, 0.5f);  // also switches the low cut on (39)
    effect.SetPresetName("Renamed");
    EXPECT_EQ(TakeEditorChanges(), (std::set<int>{kRoomSize, kLoCut, kLoCutOnOff, kPresetNameIndex}));
    effect.setParameter(kRoomSize, 0.6f);
    effect.SetPresetName("Renamed");
    EXPECT_TRUE(TakeEditorChanges().empty());
    // Indexes that no program holds are refused without a trace.
    effect.setParameter(30, 0.5f);
    effect.setParameter(-1, 0.5f);
    effect.setParameter(1000, 0.5f);
    EXPECT_TRUE(TakeEditorChanges().empty());
    EXPECT_EQ(effect.getParameter(30), 0.0f);
}

TEST_F(HandOver, PrecisionSwitchWhileAudioRunsNeverPassesABlockThroughDry) {
    // Dry off, wet on: a block that passed through would equal the input.
    effect.setParameter(kDryLevel, 0.0f);
    std::atomic<bool> stop{false};
    std::atomic<int> dry{0}, blocks{0};
    std::thread audio([&] {
        StereoBlock block(256, 0.5f);
        while (!stop) {
            effect.processReplacing(block.in, block.out, 256);
            if (block.outLeft == block.left) ++dry;
            ++blocks;
        }
    });
    for (int i = 0; i < 6; ++i) {
        effect.SetParameterValue(kBitDepth, float((i + 1) % 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(dry.load(), 0);
    EXPECT_TRUE(effect.HasEngine());
}

}  // namespace
