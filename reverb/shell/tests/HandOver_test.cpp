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
#include "tools/testsupport/AllocationCount.h"
#include "tools/testsupport/HostOrder.h"

using namespace shelltest;
using namespace Kelmora;

namespace {

// Polls for up to five seconds: for work the engine builder does on its own thread.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The current program's value read as the product reads it, under the parameter lock: the engine
// builder applies values on its own thread.
float Normalized(Naldor_vst& effect, int index) {
    const Naldor_vst::PresetReader program(effect);
    return program->GetNormalized(index);
}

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

    // Quality automated on the audio thread: the block only asks, the engine builder builds
    // the new engine aside and hands it over.
    TestEffect counted(false, false);
    counted.setBlockSizeAndSampleRate(256, 48000.0f);
    counted.resume();
    counted.processReplacing(block.in, block.out, 256);
    const int built = counted.enginesBuilt;
    counted.setParameter(kQuality, 0.0f);
    counted.processReplacing(block.in, block.out, 256);
    EXPECT_EQ(Naldor_vst::PresetReader(counted)->GetValue(kQuality).ToInt(), 0);
    EXPECT_TRUE(Eventually([&] { return counted.enginesBuilt == built + 1; }));
    std::thread([&] { counted.SetParameterValue(kQuality, 1.0f); }).join();
    EXPECT_EQ(counted.enginesBuilt, built + 2);  // from another thread: built there, aside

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

// Hosts poll getParameter from their GUI threads all the time: a value another control thread sets
// shows at once in that thread's display text and program chunk.
TEST_F(HandOver, AValueSetOnAControlThreadShowsInItsNextDisplayAndChunkWhileAnotherPolls) {
    const testsupport::StrandedReads missed =
        testsupport::CountStrandedReads(effect.getAeffect(), kDecay, 0.2f, 0.8f, 2000);
    EXPECT_EQ(missed.displays, 0);
    EXPECT_EQ(missed.chunks, 0);
}

// A host reads back what it set even while its other threads redraw that parameter's display
// (each of which applies what waits): the value a display read is taking is not yet in effect,
// yet getParameter gives it.
TEST_F(HandOver, GetParameterGivesWhatThisThreadSetWhileThreeOthersReadItsDisplay) {
    const int pairs = testsupport::ReadBackPairs(200000);
    EXPECT_EQ(testsupport::CountStaleReadBacks(effect.getAeffect(), kDecay, 0.2f, 0.8f, pairs), 0);
}

// Hosts load programs and projects while automation runs: what a load brings stands over a value
// posted on the audio thread before it, and a value posted after it applies.
TEST_F(HandOver, AChunkOrProgramLoadedOnAControlThreadWinsOverAValuePostedBeforeIt) {
    const testsupport::LoadsOverPostedValue seen =
        testsupport::LoadOverPostedValue(effect.getAeffect(), kDecay, 0.9f, 0.5f, 3);
    ASSERT_NE(seen.programValue, 0.5f);
    EXPECT_FLOAT_EQ(seen.afterChunk, seen.chunkValue);
    EXPECT_FLOAT_EQ(seen.afterProgram, seen.programValue);
    EXPECT_FLOAT_EQ(seen.afterLater, seen.later);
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

// What the audio thread does between two blocks and in the block after it: the calls and the
// block allocate nothing and never enter a lock that another thread could hold.
class AudioThreadBlock {
public:
    explicit AudioThreadBlock(TestEffect& effect) : effect(effect) {
        effect.processReplacing(block.in, block.out, 256);  // this thread is the audio thread
    }
    struct Counts {
        long allocations;
        unsigned long waitingEntries;
    };
    template <typename Calls>
    Counts Run(Calls calls) {
        const unsigned long before = CCriticalSection::WaitingEntriesOnThisThread();
        testsupport::AllocationCount allocations;
        calls();
        effect.processReplacing(block.in, block.out, 256);
        return {allocations.count(), CCriticalSection::WaitingEntriesOnThisThread() - before};
    }

private:
    TestEffect& effect;
    StereoBlock block{256, 0.5f};
};

TEST_F(HandOver, HostCallsOnTheAudioThreadAllocateNothingAndNeverWait) {
    TestEffect audio(false, false);
    audio.setBlockSizeAndSampleRate(256, 48000.0f);
    audio.resume();
    AudioThreadBlock blocks(audio);
    const float precision = Normalized(audio, kBitDepth);
    const int built = audio.enginesBuilt;
    int qualityChanges = 0;
    // Every index of the mailbox and beyond, each to both ends and a middle value: the host
    // parameters (Quality among them) are applied in the block, the others refused.
    for (int index = -1; index <= 64; ++index) {
        for (float value : {1.0f, 0.0f, 0.37f}) {
            const float before = Normalized(audio, kQuality);
            const AudioThreadBlock::Counts counts = blocks.Run([&] {
                audio.setParameter(index, value);
                audio.getParameter(index);
            });
            EXPECT_EQ(counts.allocations, 0) << "index " << index << " value " << value;
            EXPECT_EQ(counts.waitingEntries, 0u) << "index " << index << " value " << value;
            if (index == kQuality && Normalized(audio, kQuality) != before) {
                ++qualityChanges;
            }
        }
    }
    EXPECT_EQ(Normalized(audio, kBitDepth), precision);  // 24 refused
    // The Quality changes were built aside, by the engine builder.
    EXPECT_GE(qualityChanges, 1);
    EXPECT_TRUE(Eventually([&] { return audio.enginesBuilt > built; }));

    // A Quality change alone, and the blocks that follow while the new engine is built.
    const int before = audio.enginesBuilt;
    const float quality = Normalized(audio, kQuality);
    for (int i = 0; i < 20; ++i) {
        const AudioThreadBlock::Counts counts = blocks.Run([&] {
            if (i == 0) audio.setParameter(kQuality, quality > 0.5f ? 0.0f : 1.0f);
        });
        EXPECT_EQ(counts.allocations, 0) << "block " << i;
        EXPECT_EQ(counts.waitingEntries, 0u) << "block " << i;
    }
    EXPECT_TRUE(Eventually([&] { return audio.enginesBuilt == before + 1; }));

    // A precision change reaching the audio thread (the editor's entry, which takes the
    // parameter lock like every editor entry, called there): the block allocates nothing.
    const int beforePrecision = audio.enginesBuilt;
    const AudioThreadBlock::Counts counts = blocks.Run([&] { audio.SetPrecision(precision > 0.5f ? 0 : 1); });
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_TRUE(Eventually([&] { return audio.enginesBuilt == beforePrecision + 1; }));
    EXPECT_TRUE(audio.HasEngine());
}
