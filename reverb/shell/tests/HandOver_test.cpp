// The host's setParameter never waits for the parameter lock: the value is posted and applied
// by whoever holds the lock when it lets go; the editor learns of changes through flags it
// takes on its own thread. Runs under ThreadSanitizer as well.
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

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

TEST_F(HandOver, OnTheAudioThreadSetParameterOnlyPostsAndTheNextBlockAppliesIt) {
    StereoBlock block(256, 0.5f);
    effect.processReplacing(block.in, block.out, 256);  // this thread is now the audio thread
    const float before = effect.GetCurrentPreset()->GetNormalized(kRoomSize);
    effect.setParameter(kRoomSize, 0.125f);
    EXPECT_EQ(effect.getParameter(kRoomSize), 0.125f);  // the host reads back what it set
    EXPECT_EQ(effect.GetCurrentPreset()->GetNormalized(kRoomSize), before);
    EXPECT_TRUE(TakeEditorChanges().empty());
    effect.processReplacing(block.in, block.out, 256);
    EXPECT_FLOAT_EQ(effect.GetCurrentPreset()->GetNormalized(kRoomSize), 0.125f);
    EXPECT_EQ(TakeEditorChanges(), std::set<int>{kRoomSize});

    // Quality automated on the audio thread retargets the running engine instead of building
    // a new one there.
    TestEffect counted(false, false);
    counted.setBlockSizeAndSampleRate(256, 48000.0f);
    counted.resume();
    counted.processReplacing(block.in, block.out, 256);
    const int built = counted.enginesBuilt;
    counted.setParameter(kQuality, 0.0f);
    counted.processReplacing(block.in, block.out, 256);
    EXPECT_EQ(counted.GetCurrentPreset()->GetValue(kQuality).ToInt(), 0);
    EXPECT_EQ(counted.enginesBuilt, built);
    std::thread([&] { counted.SetParameterValue(kQuality, 1.0f); }).join();
    EXPECT_EQ(counted.enginesBuilt, built + 1);  // from another thread: built aside

    // Repeatable: the same automation on the same thread gives the same audio.
    auto render = [](TestEffect& e) {
        e.setBlockSizeAndSampleRate(256, 48000.0f);
        e.resume();
        std::vector<float> all;
        StereoBlock b(256, 0.25f);
        for (int i = 0; i < 20; ++i) {
            e.setParameter(kRoomWidth, float(i) / 20.0f);
            e.processReplacing(b.in, b.out, 256);
            all.insert(all.end(), b.outLeft.begin(), b.outLeft.end());
        }
        return all;
    };
    TestEffect first(false, false), second(false, false);
    EXPECT_EQ(render(first), render(second));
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
