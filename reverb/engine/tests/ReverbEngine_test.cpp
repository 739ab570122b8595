// The engine as the shell drives it: gates, bypass, buffer sharing, decay, factory.
#include "reverb/engine/FloatingPointGuard.h"
#include "reverb/engine/Reverb.h"
#include "StereoSignal.h"
#include "tools/testsupport/AllocationCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

using enginetest::Noise;
using enginetest::Stereo;

// An engine with settings that exercise every path: modulation, echo, cut filters.
std::unique_ptr<CReverbBase> Engine(int bits, float rate = 44100, int block = 512, int quality = 1) {
    CReverbBase* e = nullptr;
    EXPECT_TRUE(CreateReverbEngine(&e, rate, block, quality, bits));
    e->SetRevType(4);
    e->SetRoomSize(0.7f);
    e->SetDecay(1.5f);
    e->SetSpread(0.8f);
    e->SetAttack(0.3f);
    e->SetModulation(0.5f);
    e->SetEcho(0.3f, 200);
    e->SetPredelay(12);
    e->SetRoomWidth(0.9f);
    e->SetCutFrequencies(100, 8000);
    e->SetCutEnable(true, true);
    e->SetDryLevel(0.7f);
    e->SetWetLevel(0.5f);
    return std::unique_ptr<CReverbBase>(e);
}

class EngineBits : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Precision, EngineBits, ::testing::Values(0, 1));

TEST_P(EngineBits, WithoutABlockSizeTheOutputsAreLeftUntouched) {
    auto e = Engine(GetParam(), 44100, 256);
    Stereo in = Noise(257, 1), out(257, 3.0f);
    float* ins[2] = {in.l.data(), in.r.data()};
    float* outs[2] = {out.l.data(), out.r.data()};
    e->Process(ins, outs, 256, true);
    EXPECT_NE(out.l[0], 3.0f);

    e->SetBlockSize(0);
    EXPECT_EQ(e->GetBlockSize(), 0);
    Stereo kept(16, 3.0f);
    float* keptOuts[2] = {kept.l.data(), kept.r.data()};
    e->Process(ins, keptOuts, 16, true);
    EXPECT_EQ(kept.l, std::vector<float>(16, 3.0f));

    std::unique_ptr<CReverbBase> fresh(GetParam() ? static_cast<CReverbBase*>(new CReverb_64)
                                                  : new CReverb_32);
    fresh->Process(ins, keptOuts, 16, false);
    EXPECT_EQ(kept.r, std::vector<float>(16, 3.0f));
}

// Holds a lock on another thread for its lifetime, the way a running reconfiguration does.
class OtherThreadHolds {
public:
    explicit OtherThreadHolds(CCriticalSection& section)
        : holder_([this, &section] {
              CScopedLock guard(section);
              held_ = true;
              while (!release_) std::this_thread::yield();
          }) {
        while (!held_) std::this_thread::yield();
    }
    ~OtherThreadHolds() { Release(); }
    void Release() {
        release_ = true;
        if (holder_.joinable()) holder_.join();
    }

private:
    std::atomic<bool> held_{false}, release_{false};
    std::thread holder_;
};

template <typename S>
void HoldLockAndProcess(CReverb<S>& engine) {
    Stereo in = Noise(64, 2), out(64, 9.0f);
    float* ins[2] = {in.l.data(), nullptr};
    float* outs[2] = {out.l.data(), out.r.data()};
    OtherThreadHolds lock(engine.EngineLockForTesting());
    engine.Process(ins, outs, 64, false);  // accumulating: nothing changes
    EXPECT_EQ(out.l, std::vector<float>(64, 9.0f));
    engine.Process(ins, outs, 64, true);  // replacing: the input, left to both sides
    EXPECT_EQ(out.l, in.l);
    EXPECT_EQ(out.r, in.l);
    // Crossed buffers pass through as the host laid them out.
    Stereo crossed = Noise(64, 3);
    const Stereo original = crossed;
    float* cin[2] = {crossed.l.data(), crossed.r.data()};
    float* cout[2] = {crossed.r.data(), crossed.l.data()};
    engine.Process(cin, cout, 64, true);
    EXPECT_EQ(crossed.r, original.l);
    EXPECT_EQ(crossed.l, original.r);
}

TEST(EngineBypass, BusyLockPassesTheBlockThrough) {
    for (int bits : {0, 1}) {
        auto e = Engine(bits, 44100, 64);
        if (bits)
            HoldLockAndProcess(static_cast<CReverb_64&>(*e));
        else
            HoldLockAndProcess(static_cast<CReverb_32&>(*e));
    }
}

// The editor's readers answer with the values last set, before the engine has applied
// them, and take no engine lock: a reader holding it would make Process pass a block
// through each time the editor redraws while a knob moves.
template <typename S>
void ReadWhileTheLockIsHeld(CReverb<S>& engine) {
    engine.SetRevType(3);
    engine.SetRoomSize(0.8f);
    engine.SetDecay(0.4f);
    engine.SetSpread(0.2f);
    engine.SetDiffusion(0.4f);
    engine.SetCutFrequencies(30000, 2);  // lo cut at most 0.48 x 44100, hi cut at least 5

    EarlyReflectionList read{};
    float lo = 0, hi = 0;
    OtherThreadHolds lock(engine.EngineLockForTesting());
    auto reader = std::async(std::launch::async, [&] {
        engine.GetEarlyReflections(&read);
        engine.GetCutFrequencies(&lo, &hi);
    });
    const bool answered = reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    lock.Release();
    reader.wait();
    EXPECT_TRUE(answered);

    EXPECT_EQ(lo, 21168.0f);
    EXPECT_EQ(hi, 5.0f);
    EarlyReflectionList settled{};
    engine.Pattern().ExportTaps(&settled);  // the engine's own pattern once applied
    ASSERT_EQ(read.count, 34);              // type 3: 17 rows
    ASSERT_EQ(settled.count, read.count);
    for (int i = 0; i < read.count; ++i) {
        EXPECT_EQ(read.reflections[i].timeMs, settled.reflections[i].timeMs) << i;
        EXPECT_EQ(read.reflections[i].level, float(S(settled.reflections[i].level) * engine.EarlyLevel()))
            << i;
    }
}

TEST(EngineReaders, AnswerTheLastSettingsWithoutTheEngineLock) {
    for (int bits : {0, 1}) {
        auto e = Engine(bits, 44100, 64);
        if (bits)
            ReadWhileTheLockIsHeld(static_cast<CReverb_64&>(*e));
        else
            ReadWhileTheLockIsHeld(static_cast<CReverb_32&>(*e));
    }
}

enum class Layout { Separate, InPlace, Crossed, NullRight };

// Runs the same input through a fresh engine in one buffer layout; returns left, right.
Stereo RunLayout(int bits, float rate, Layout layout, bool replacing, const Stereo& input) {
    auto e = Engine(bits, rate, 256);
    const int n = int(input.l.size());
    Stereo result(n);
    for (int at = 0; at + 256 <= n; at += 256) {
        Stereo chunk(256), out(256, 0.25f);
        std::copy_n(input.l.begin() + at, 256, chunk.l.begin());
        std::copy_n((layout == Layout::NullRight ? input.l : input.r).begin() + at, 256, chunk.r.begin());
        float* l = chunk.l.data();
        float* r = chunk.r.data();
        switch (layout) {
            case Layout::Separate: {
                float* ins[2] = {l, r};
                float* outs[2] = {out.l.data(), out.r.data()};
                e->Process(ins, outs, 256, replacing);
                break;
            }
            case Layout::NullRight: {
                float* ins[2] = {l, nullptr};
                float* outs[2] = {out.l.data(), out.r.data()};
                e->Process(ins, outs, 256, replacing);
                break;
            }
            case Layout::InPlace: {
                std::fill(out.l.begin(), out.l.end(), 0.25f);
                std::fill(out.r.begin(), out.r.end(), 0.25f);
                if (!replacing) {  // accumulating in place adds onto the input itself
                    out = chunk;
                }
                std::copy(chunk.l.begin(), chunk.l.end(), out.l.begin());
                std::copy(chunk.r.begin(), chunk.r.end(), out.r.begin());
                float* ins[2] = {out.l.data(), out.r.data()};
                e->Process(ins, ins, 256, replacing);
                if (!replacing) {  // compare as if the host had 0.25 there: remove the input
                    for (int i = 0; i < 256; ++i) {
                        out.l[i] = out.l[i] - chunk.l[i] + 0.25f;
                        out.r[i] = out.r[i] - chunk.r[i] + 0.25f;
                    }
                }
                break;
            }
            case Layout::Crossed: {
                // Input 0 lives in output 1's buffer and input 1 in output 0's.
                Stereo bufs(256);
                bufs.r = chunk.l;
                bufs.l = chunk.r;
                float* ins[2] = {bufs.r.data(), bufs.l.data()};
                float* outs[2] = {bufs.l.data(), bufs.r.data()};
                e->Process(ins, outs, 256, true);
                out = bufs;
                break;
            }
        }
        std::copy(out.l.begin(), out.l.end(), result.l.begin() + at);
        std::copy(out.r.begin(), out.r.end(), result.r.begin() + at);
    }
    return result;
}

TEST_P(EngineBits, SharedBuffersGiveTheSameResultAsSeparateOnes) {
    const int bits = GetParam();
    const Stereo input = Noise(256 * 12, 5);
    for (float rate : {44100.0f, 48000.0f}) {
        const Stereo separate = RunLayout(bits, rate, Layout::Separate, true, input);
        const Stereo inPlace = RunLayout(bits, rate, Layout::InPlace, true, input);
        EXPECT_EQ(separate.l, inPlace.l) << rate;
        EXPECT_EQ(separate.r, inPlace.r) << rate;
        const Stereo crossed = RunLayout(bits, rate, Layout::Crossed, true, input);
        EXPECT_EQ(separate.l, crossed.l) << rate;
        EXPECT_EQ(separate.r, crossed.r) << rate;
    }
    // A null right input equals a right input that is a copy of the left one; the right
    // output then carries the dry left input as well.
    Stereo mono = input;
    mono.r = mono.l;
    const Stereo nullRight = RunLayout(bits, 44100, Layout::NullRight, true, input);
    const Stereo copied = RunLayout(bits, 44100, Layout::Separate, true, mono);
    EXPECT_EQ(nullRight.l, copied.l);
    EXPECT_EQ(nullRight.r, copied.r);
    // Accumulating adds exactly what replacing writes, onto what was there.
    const Stereo replaced = RunLayout(bits, 44100, Layout::Separate, true, input);
    const Stereo added = RunLayout(bits, 44100, Layout::Separate, false, input);
    for (size_t i = 0; i < input.l.size(); i += 97) EXPECT_NEAR(added.l[i], replaced.l[i] + 0.25f, 1e-6) << i;
}

// Energy of the wet tail, in dB relative to its first 100 ms, over consecutive 100 ms windows.
std::vector<double> TailLevels(int bits, int quality, float decay, float rate) {
    CReverbBase* raw = nullptr;
    EXPECT_TRUE(CreateReverbEngine(&raw, rate, 441, quality, bits));
    std::unique_ptr<CReverbBase> e(raw);
    e->SetDecay(decay);
    e->SetDryLevel(0);
    const int windows = int(decay * 10) + 10;
    const int window = int(rate / 10);
    std::vector<double> energy(windows, 0.0);
    Stereo block(441);
    float* ins[2] = {block.l.data(), block.r.data()};
    Stereo out(441);
    float* outs[2] = {out.l.data(), out.r.data()};
    long sample = 0;
    while (sample < long(windows) * window) {
        std::fill(block.l.begin(), block.l.end(), 0.0f);
        std::fill(block.r.begin(), block.r.end(), 0.0f);
        if (sample == 0) block.l[0] = block.r[0] = 1.0f;
        e->Process(ins, outs, 441, true);
        for (int i = 0; i < 441; ++i, ++sample) {
            EXPECT_TRUE(std::isfinite(out.l[i]));
            if (sample / window < windows)
                energy[sample / window] += double(out.l[i]) * out.l[i] + double(out.r[i]) * out.r[i];
        }
    }
    std::vector<double> db;
    for (double v : energy) db.push_back(10 * std::log10(v / energy[0] + 1e-30));
    return db;
}

TEST_P(EngineBits, ImpulseDecaysWithinTheDecayTime) {
    for (int quality : {1, 0}) {
        const float decay = 1.0f;
        const auto db = TailLevels(GetParam(), quality, decay, 44100);
        // Still ringing half way through, 60 dB down once the decay time has passed.
        EXPECT_GT(db[4], -45.0) << "quality " << quality;
        EXPECT_LT(db[11], -60.0) << "quality " << quality;
        EXPECT_LT(db.back(), -90.0) << "quality " << quality;
    }
}

TEST(EngineBits64, BothPrecisionsSoundAlike) {
    const auto a = TailLevels(0, 1, 2.0f, 48000);
    const auto b = TailLevels(1, 1, 2.0f, 48000);
    for (size_t i = 0; i < 15; ++i) EXPECT_NEAR(a[i], b[i], 1.0) << i;
}

// The combs read up to their longest tap behind the sample being written while the whole
// block is written first: a block as large as 8192 frames must read what a small one does.
TEST_P(EngineBits, LargeBlocksReadTheCombRingCorrectly) {
    const Stereo input = Noise(8192 * 2, 9);
    auto run = [&](int block) {
        CReverbBase* raw = nullptr;
        EXPECT_TRUE(CreateReverbEngine(&raw, 44100, block, 1, GetParam()));
        std::unique_ptr<CReverbBase> e(raw);
        e->SetSpread(1.0f);  // the longest taps
        e->SetDensity(1.0f);
        e->SetRoomSize(0.9f);
        Stereo out(int(input.l.size()));
        for (size_t at = 0; at < input.l.size(); at += block) {
            float* ins[2] = {const_cast<float*>(input.l.data()) + at,
                             const_cast<float*>(input.r.data()) + at};
            float* outs[2] = {out.l.data() + at, out.r.data() + at};
            e->Process(ins, outs, block, true);
        }
        return out;
    };
    const Stereo big = run(8192), small = run(512);
    EXPECT_EQ(big.l, small.l);
    EXPECT_EQ(big.r, small.r);
}

TEST_P(EngineBits, ProcessAllocatesNothing) {
    for (float rate : {44100.0f, 96000.0f}) {
        auto e = Engine(GetParam(), rate, 512, 0);
        Stereo in = Noise(512, 4), out(512);
        float* ins[2] = {in.l.data(), in.r.data()};
        float* outs[2] = {out.l.data(), out.r.data()};
        testsupport::AllocationCount allocations;
        for (int i = 0; i < 20; ++i) {
            // Settings handed over between blocks are applied by Process itself.
            const float x = float(i % 5) / 4;
            e->SetRoomSize(x);
            e->SetDensity(1 - x);
            e->SetRoomWidth(x);
            e->SetModulation(x);
            e->SetBands(200 + 100 * x, 3000, 0.5f + x, 1, 1);
            e->SetCutFrequencies(50 + 50 * x, 9000);
            e->Process(ins, outs, 512, i % 2 == 0);
        }
        EXPECT_EQ(allocations.count(), 0) << rate;
    }
}

TEST_P(EngineBits, SameTypeOrQualityKeepsTheTailAndSampleRateResets) {
    auto e = Engine(GetParam());
    Stereo in(512), out(512);
    in.l[0] = in.r[0] = 1.0f;
    float* ins[2] = {in.l.data(), in.r.data()};
    float* outs[2] = {out.l.data(), out.r.data()};
    e->Process(ins, outs, 512, true);
    in.l[0] = in.r[0] = 0.0f;
    auto ringing = [&] {
        e->Process(ins, outs, 512, true);
        double sum = 0;
        for (int i = 0; i < 512; ++i) sum += std::fabs(out.l[i]) + std::fabs(out.r[i]);
        return sum;
    };
    e->SetRevType(4);
    e->SetQuality(1);
    EXPECT_GT(ringing(), 0.0);
    e->SetSampleRate(44100);  // rebuilds and resets even at the same rate
    EXPECT_EQ(ringing(), 0.0);
    EXPECT_EQ(e->GetBlockSize(), 512);
}

// Settings reach the engine at the start of the next block: a block processed right after
// a setter sounds exactly as if the setting had been applied before it.
TEST_P(EngineBits, SettingsTakeEffectAtTheNextBlock) {
    const Stereo input = Noise(512 * 6, 12);
    auto run = [&](bool settleFirst) {
        auto e = Engine(GetParam());
        Stereo out(int(input.l.size()));
        for (int b = 0; b < 6; ++b) {
            if (b == 2) {
                e->SetRoomSize(0.2f);
                e->SetDensity(0.9f);
                e->SetModulation(0.8f);
                e->SetCutFrequencies(300, 5000);
                if (settleFirst) {
                    if (GetParam())
                        static_cast<CReverb_64&>(*e).Settle();
                    else
                        static_cast<CReverb_32&>(*e).Settle();
                }
            }
            float* ins[2] = {const_cast<float*>(input.l.data()) + 512 * b,
                             const_cast<float*>(input.r.data()) + 512 * b};
            float* outs[2] = {out.l.data() + 512 * b, out.r.data() + 512 * b};
            e->Process(ins, outs, 512, true);
        }
        return out;
    };
    const Stereo posted = run(false), settled = run(true);
    EXPECT_EQ(posted.l, settled.l);
    EXPECT_EQ(posted.r, settled.r);
}

TEST(EngineFactory, CreatesSwitchesAndRefuses) {
    CReverbBase* engine = nullptr;
    ASSERT_TRUE(CreateReverbEngine(&engine, 48000, 300, 0, 1));
    EXPECT_EQ(engine->Is64Bit(), 1);
    EXPECT_EQ(engine->GetSampleRate(), 48000.0f);
    EXPECT_EQ(engine->GetBlockSize(), 300);
    EXPECT_EQ(engine->GetQuality(), 0);

    CReverbBase* before = engine;
    EXPECT_FALSE(SetEngineBitDepth(&engine, 1));
    EXPECT_EQ(engine, before);
    ASSERT_TRUE(SetEngineBitDepth(&engine, 0));
    EXPECT_EQ(engine->Is64Bit(), 0);
    EXPECT_EQ(engine->GetSampleRate(), 48000.0f);
    EXPECT_EQ(engine->GetBlockSize(), 300);
    EXPECT_EQ(engine->GetQuality(), 0);

    EXPECT_FALSE(CreateReverbEngine(&engine, 44100, 512, 1, 2));
    EXPECT_EQ(engine, nullptr);
    EXPECT_FALSE(CreateReverbEngine(nullptr, 44100, 512, 1, 0));
    EXPECT_FALSE(SetEngineBitDepth(&engine, 1));
    EXPECT_FALSE(SetEngineBitDepth(nullptr, 1));

    std::unique_ptr<CReverbBase> fresh(new CReverb_32);
    EXPECT_EQ(fresh->GetQuality(), -1);
    EXPECT_EQ(fresh->GetBlockSize(), 0);
    EXPECT_EQ(fresh->GetSampleRate(), 44100.0f);
    EXPECT_TRUE(fresh->IsConstructed());
}

TEST(EngineFactory, NonsenseSizesLeaveNoBlockSize) {
    auto e = Engine(0, 44100, 512);
    e->SetSampleRate(0);  // ignored: a rate must be positive
    EXPECT_EQ(e->GetSampleRate(), 44100.0f);
    e->SetSampleRate(1);  // a huge internal block: refused cleanly
    EXPECT_EQ(e->GetBlockSize(), 0);
    e->SetSampleRate(44100);
    EXPECT_EQ(e->GetBlockSize(), 0);
    e->SetBlockSize(1024);
    EXPECT_EQ(e->GetBlockSize(), 1024);

    // Dropping the block size and then changing the quality must not leave a ring length
    // larger than the ring that Reset clears.
    auto q = Engine(1, 44100, 512, 0);
    q->SetBlockSize(0);
    q->SetQuality(1);
    q->SetSampleRate(48000);
    q->Reset();
    EXPECT_EQ(q->GetBlockSize(), 0);
    q->SetBlockSize(512);
    Stereo in = Noise(512, 8), out(512);
    float* ins[2] = {in.l.data(), in.r.data()};
    float* outs[2] = {out.l.data(), out.r.data()};
    q->Process(ins, outs, 512, true);
    EXPECT_NE(out.l[100], 0.0f);
}

TEST(FloatingPointGuardTest, SetsAndRestoresOnlyWhatDiffers) {
    if (!IsSseAvailable()) GTEST_SKIP();
    FloatingPointGuard::WriteSseControl(FloatingPointGuard::kSseControl);
    FloatingPointGuard::WriteX87ControlWord(FloatingPointGuard::kX87ControlWord);
    int writes = FloatingPointGuard::WritesOnThisThread();
    { FloatingPointGuard guard; }
    EXPECT_EQ(FloatingPointGuard::WritesOnThisThread(), writes);

    const uint32_t flushToZero = FloatingPointGuard::kSseControl | 0x8040;
    FloatingPointGuard::WriteSseControl(flushToZero);
    writes = FloatingPointGuard::WritesOnThisThread();
    {
        FloatingPointGuard guard;
        EXPECT_EQ(FloatingPointGuard::ReadSseControl() & 0xFFC0u, FloatingPointGuard::kSseControl);
    }
    EXPECT_EQ(FloatingPointGuard::ReadSseControl() & 0xFFC0u, flushToZero & 0xFFC0u);
    EXPECT_EQ(FloatingPointGuard::WritesOnThisThread(), writes + 2);
    FloatingPointGuard::WriteSseControl(FloatingPointGuard::kSseControl);
}

}  // namespace
