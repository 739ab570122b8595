// The engine as hosts really drive it: setters repeated with unchanged values, automation in
// tiny steps, setters in any order, denormal modes, blocks longer than announced, non-finite
// input, and renders pinned by their hashes.
#include "reverb/engine/Reverb.h"
#include "StereoSignal.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using enginetest::Noise;
using enginetest::Stereo;

std::unique_ptr<CReverbBase> Make(int bits, float rate = 44100, int block = 512, int quality = 1) {
    CReverbBase* e = nullptr;
    EXPECT_TRUE(CreateReverbEngine(&e, rate, block, quality, bits));
    return std::unique_ptr<CReverbBase>(e);
}

// Settings with every path in use: modulation, echo, spread, attack, both cut filters.
void Configure(CReverbBase& e) {
    e.SetRevType(4);
    e.SetDecay(2.5f);
    e.SetRoomSize(0.6f);
    e.SetDiffusion(0.7f);
    e.SetDensity(0.8f);
    e.SetAttack(0.3f);
    e.SetSpread(0.4f);
    e.SetPredelay(20);
    e.SetBands(700, 4000, 0.6f, 1.0f, 1.2f);
    e.SetRoomWidth(0.8f);
    e.SetModulation(0.3f);
    e.SetEcho(0.4f, 300);
    e.SetCutFrequencies(60, 9000);
    e.SetCutEnable(true, true);
    e.SetDryLevel(0.5f);
    e.SetWetLevel(1.0f);
}

// Runs blocks of noise; before block b, hook(b) may change settings.
Stereo Render(CReverbBase& e, int blocks, int block, const std::function<void(int)>& hook = {}) {
    Stereo all(0);
    for (int b = 0; b < blocks; ++b) {
        if (hook) hook(b);
        Stereo in = Noise(block, 1000u + unsigned(b)), out(block);
        float* ins[2] = {in.l.data(), in.r.data()};
        float* outs[2] = {out.l.data(), out.r.data()};
        e.Process(ins, outs, block, true);
        all.Append(out);
    }
    return all;
}

bool BitIdentical(const Stereo& a, const Stereo& b) {
    return a.l.size() == b.l.size() && std::memcmp(a.l.data(), b.l.data(), a.l.size() * sizeof(float)) == 0 &&
           std::memcmp(a.r.data(), b.r.data(), a.r.size() * sizeof(float)) == 0;
}

// Energy of a - b relative to the energy of b, in dB.
double DifferenceDb(const Stereo& a, const Stereo& b) {
    double diff = 0, ref = 0;
    for (std::size_t i = 0; i < a.l.size(); ++i) {
        diff += std::pow(double(a.l[i]) - b.l[i], 2) + std::pow(double(a.r[i]) - b.r[i], 2);
        ref += std::pow(double(b.l[i]), 2) + std::pow(double(b.r[i]), 2);
    }
    return 10 * std::log10(diff / ref + 1e-300);
}

class RealUse : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Precision, RealUse, ::testing::Values(0, 1));

struct Setter {
    const char* name;
    std::function<void(CReverbBase&)> call;  // sets the value Configure already set
};

const std::vector<Setter>& Setters() {
    static const std::vector<Setter> setters = {
        {"RevType", [](CReverbBase& e) { e.SetRevType(4); }},
        {"Decay", [](CReverbBase& e) { e.SetDecay(2.5f); }},
        {"RoomSize", [](CReverbBase& e) { e.SetRoomSize(0.6f); }},
        {"Diffusion", [](CReverbBase& e) { e.SetDiffusion(0.7f); }},
        {"Density", [](CReverbBase& e) { e.SetDensity(0.8f); }},
        {"Attack", [](CReverbBase& e) { e.SetAttack(0.3f); }},
        {"Spread", [](CReverbBase& e) { e.SetSpread(0.4f); }},
        {"Predelay", [](CReverbBase& e) { e.SetPredelay(20); }},
        {"Bands", [](CReverbBase& e) { e.SetBands(700, 4000, 0.6f, 1.0f, 1.2f); }},
        {"RoomWidth", [](CReverbBase& e) { e.SetRoomWidth(0.8f); }},
        {"Modulation", [](CReverbBase& e) { e.SetModulation(0.3f); }},
        {"Echo", [](CReverbBase& e) { e.SetEcho(0.4f, 300); }},
        {"CutFrequencies", [](CReverbBase& e) { e.SetCutFrequencies(60, 9000); }},
        {"CutEnable", [](CReverbBase& e) { e.SetCutEnable(true, true); }},
        {"DryLevel", [](CReverbBase& e) { e.SetDryLevel(0.5f); }},
        {"WetLevel", [](CReverbBase& e) { e.SetWetLevel(1.0f); }},
        {"DryOn", [](CReverbBase& e) { e.SetDryOn(true); }},
        {"WetOn", [](CReverbBase& e) { e.SetWetOn(true); }},
        {"Quality", [](CReverbBase& e) { e.SetQuality(1); }},
    };
    return setters;
}

// A setter called again with the value in force, once or twice, while the tail rings: the
// output stays bit-identical to leaving it alone.
TEST_P(RealUse, SettersWithUnchangedValuesLeaveTheOutputBitIdentical) {
    auto reference = Make(GetParam());
    Configure(*reference);
    const Stereo expected = Render(*reference, 24, 256);
    for (const Setter& setter : Setters()) {
        for (int calls : {1, 2}) {
            auto e = Make(GetParam());
            Configure(*e);
            const Stereo got = Render(*e, 24, 256, [&](int b) {
                if (b == 8 || b == 15)
                    for (int i = 0; i < calls; ++i) setter.call(*e);
            });
            EXPECT_TRUE(BitIdentical(got, expected)) << setter.name << " called " << calls << "x";
        }
    }
}

// A real change made twice in a row sounds exactly like the change made once.
TEST_P(RealUse, ARealChangeRepeatedEqualsTheChangeMadeOnce) {
    const std::vector<std::function<void(CReverbBase&)>> changes = {
        [](CReverbBase& e) { e.SetRoomSize(0.4f); },  [](CReverbBase& e) { e.SetRoomWidth(0.3f); },
        [](CReverbBase& e) { e.SetEcho(0.6f, 420); }, [](CReverbBase& e) { e.SetModulation(0.9f); },
        [](CReverbBase& e) { e.SetDecay(4.0f); },     [](CReverbBase& e) { e.SetRevType(7); },
    };
    for (std::size_t c = 0; c < changes.size(); ++c) {
        Stereo once(0), twice(0);
        for (int calls : {1, 2}) {
            auto e = Make(GetParam());
            Configure(*e);
            const Stereo got = Render(*e, 16, 256, [&](int b) {
                if (b == 6)
                    for (int i = 0; i < calls; ++i) changes[c](*e);
                if (b == 7)  // again, one block later
                    changes[c](*e);
            });
            (calls == 1 ? once : twice) = got;
        }
        EXPECT_TRUE(BitIdentical(once, twice)) << "change " << c;
    }
}

// Automation in tiny steps every block, against the same render at the start value. Room
// Width moves 1e-5 per block; Echo Size 0.00002 ms per block, which never moves the echo by
// a whole sample: neither explains more than a faint difference. Erasing live echo audio or
// restarting the LFOs on every call showed as -19..-9 dB here; the bound is -40 dB of the
// output's energy.
TEST_P(RealUse, TinyStepAutomationChangesTheOutputNoMoreThanTheChangeExplains) {
    constexpr double kBoundDb = -40;
    struct Case {
        const char* name;
        float echoSize;
        std::function<void(CReverbBase&, int)> step;
    };
    const Case cases[] = {
        {"RoomWidth", 301, [](CReverbBase& e, int b) { e.SetRoomWidth(0.8f + 1e-5f * float(b)); }},
        {"EchoSize", 301, [](CReverbBase& e, int b) { e.SetEcho(0.4f, 301 + 2e-5f * float(b)); }},
    };
    for (const Case& c : cases) {
        auto still = Make(GetParam());
        Configure(*still);
        still->SetEcho(0.4f, c.echoSize);
        const Stereo expected = Render(*still, 200, 256);
        auto moving = Make(GetParam());
        Configure(*moving);
        moving->SetEcho(0.4f, c.echoSize);
        const Stereo got = Render(*moving, 200, 256, [&](int b) { c.step(*moving, b); });
        EXPECT_LT(DifferenceDb(got, expected), kBoundDb) << c.name;
    }
}

// Lengthening a modulated delay's feedback distance silences only the stretch ahead of the
// write position that it newly exposes: everything already written is read out unchanged.
template <typename S>
void LongerDelayKeepsWhatWasWritten() {
    auto changed = std::make_unique<CStereoModDelay<S>>();
    auto kept = std::make_unique<CStereoModDelay<S>>();
    for (auto* d : {changed.get(), kept.get()}) {
        d->SetDelays(S(100), S(120));
        d->SetDecayBands(S(0.5), S(-0.5), 0.9999, 0.9999, 0.9999);
        d->SetDepths(S(0.1), S(0.1));
        d->SetRates(S(0.5), S(0.5));
    }
    std::vector<S> inL(20000), inR(20000), outL(20000), outR(20000), refL(20000), refR(20000);
    unsigned seed = 3;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        inL[i] = S(int(seed >> 9) - (1 << 22)) / S(1 << 23);
        inR[i] = -inL[i];
    }
    changed->Process(inL.data(), inR.data(), outL.data(), outR.data(), 12000);
    kept->Process(inL.data(), inR.data(), refL.data(), refR.data(), 12000);
    const int before = changed->GetDelay(0);
    changed->SetDelays(S(101), S(121));
    ASSERT_GT(changed->GetDelay(0), before);
    changed->Process(inL.data() + 12000, inR.data() + 12000, outL.data(), outR.data(), before);
    kept->Process(inL.data() + 12000, inR.data() + 12000, refL.data(), refR.data(), before);
    for (int i = 0; i < before; ++i) ASSERT_EQ(outL[i], refL[i]) << i;
}

TEST(RealUseBlocks, LongerEchoDistanceKeepsWhatWasWritten) {
    LongerDelayKeepsWhatWasWritten<float>();
    LongerDelayKeepsWhatWasWritten<double>();
}

// The same settings made in two different orders, with a block size set before or after
// them: after Reset both sound the same. (Calling SetAttack before rather than after
// SetBlockSize used to move every comb's read position by a sample.)
TEST_P(RealUse, AfterResetTheOutputDependsOnTheSettingsNotTheirOrder) {
    auto first = Make(GetParam(), 48000, 0);
    first->SetAttack(0.6f);  // before any block size
    Configure(*first);
    first->SetAttack(0.6f);
    first->SetBlockSize(512);
    first->Reset();

    auto second = Make(GetParam(), 48000, 512);
    second->SetModulation(0.3f);
    second->SetBlockSize(256);
    second->SetBlockSize(512);
    Configure(*second);
    second->SetAttack(0.6f);
    second->Reset();

    EXPECT_TRUE(BitIdentical(Render(*first, 12, 512), Render(*second, 12, 512)));
}

// The engine keeps denormals out of its recursions itself: flush-to-zero and
// denormals-are-zero on or off, an impulse's tail is the same to the last bit.
TEST_P(RealUse, FlushToZeroOnOrOffGivesIdenticalTails) {
    for (float rate : {44100.0f, 48000.0f}) {
        Stereo tails[2] = {Stereo(0), Stereo(0)};
        const unsigned saved = _mm_getcsr();
        for (int ftz = 0; ftz < 2; ++ftz) {
            _mm_setcsr(ftz ? (saved | 0x8040u) : (saved & ~0x8040u));
            auto e = Make(GetParam(), rate, 512);
            Configure(*e);
            e->SetDecay(0.3f);
            for (int b = 0; b < 400; ++b) {  // an impulse, then 4 s of silence
                Stereo in(512), out(512);
                if (b == 0) in.l[0] = in.r[3] = 1.0f;
                float* ins[2] = {in.l.data(), in.r.data()};
                float* outs[2] = {out.l.data(), out.r.data()};
                e->Process(ins, outs, 512, true);
                tails[ftz].Append(out);
            }
            _mm_setcsr(saved);
        }
        EXPECT_TRUE(BitIdentical(tails[0], tails[1])) << rate;
    }
}

// A host that announced 512 frames and sends 4096: processed, wet, and the same as eight
// blocks of 512, also in place.
TEST_P(RealUse, ALongerBlockIsProcessedInPiecesOfTheBlockSize) {
    const Stereo in = Noise(4096, 7);
    auto whole = Make(GetParam(), 48000, 512);
    Configure(*whole);
    Stereo a = in;  // in place
    float* aBuffers[2] = {a.l.data(), a.r.data()};
    whole->Process(aBuffers, aBuffers, 4096, true);

    auto pieces = Make(GetParam(), 48000, 512);
    Configure(*pieces);
    Stereo b(4096);
    for (int k = 0; k < 8; ++k) {
        float* ins[2] = {const_cast<float*>(in.l.data()) + 512 * k,
                         const_cast<float*>(in.r.data()) + 512 * k};
        float* outs[2] = {b.l.data() + 512 * k, b.r.data() + 512 * k};
        pieces->Process(ins, outs, 512, true);
    }
    EXPECT_TRUE(BitIdentical(a, b));
    EXPECT_GT(DifferenceDb(a, in), -20);  // wet, not passed through
}

// One NaN and one infinite input sample: those blocks may carry them on the dry path, every
// block after each is finite again, and the reverb goes on ringing.
TEST_P(RealUse, NonFiniteInputNeverPoisonsTheReverb) {
    for (float rate : {44100.0f, 48000.0f}) {
        auto e = Make(GetParam(), rate, 256);
        Configure(*e);
        int finiteBlocksAfterBad = 0;
        double lastEnergy = 0;
        for (int b = 0; b < 60; ++b) {
            Stereo in = Noise(256, 50u + unsigned(b)), out(256);
            if (b == 10) in.l[100] = std::nanf("");
            if (b == 30) in.r[7] = INFINITY;
            float* ins[2] = {in.l.data(), in.r.data()};
            float* outs[2] = {out.l.data(), out.r.data()};
            e->Process(ins, outs, 256, true);
            if (b == 10 || b == 30) continue;
            bool finite = true;
            double energy = 0;
            for (int i = 0; i < 256; ++i) {
                finite &= std::isfinite(out.l[i]) && std::isfinite(out.r[i]);
                energy += double(out.l[i]) * out.l[i];
            }
            EXPECT_TRUE(finite) << "block " << b << " at " << rate;
            finiteBlocksAfterBad += finite && b > 10;
            lastEnergy = energy;
        }
        EXPECT_EQ(finiteBlocksAfterBad, 48);
        EXPECT_GT(lastEnergy, 1.0);
    }
}

// Short renders of every room type at both precisions and both qualities, pinned by an
// FNV-1a hash of their samples. A change of sound shows here; regenerate only on purpose
// (run with --gtest_also_run_disabled_tests to print the table) and say why in the commit.
std::uint64_t RenderHash(int type, int bits, int quality) {
    auto e = Make(bits, 48000, 256, quality);
    Configure(*e);
    e->SetRevType(type);
    std::uint64_t hash = 1469598103934665603ull;
    const Stereo out = Render(*e, 24, 256);
    for (const auto* channel : {&out.l, &out.r}) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(channel->data());
        for (std::size_t i = 0; i < channel->size() * sizeof(float); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

// [type][bits][quality]
const std::uint64_t kGoldenHashes[10][2][2] = {
#include "RealUse_golden.inc"
};

TEST(RealUseGolden, RendersOfEveryRoomTypeArePinned) {
    for (int type = 0; type < 10; ++type)
        for (int bits = 0; bits < 2; ++bits)
            for (int quality = 0; quality < 2; ++quality)
                EXPECT_EQ(RenderHash(type, bits, quality), kGoldenHashes[type][bits][quality])
                    << "type " << type << " bits " << bits << " quality " << quality;
}

TEST(RealUseGolden, DISABLED_PrintTable) {
    for (int type = 0; type < 10; ++type) {
        std::printf("    {{0x%016llxull, 0x%016llxull}, {0x%016llxull, 0x%016llxull}},\n",
                    (unsigned long long)RenderHash(type, 0, 0), (unsigned long long)RenderHash(type, 0, 1),
                    (unsigned long long)RenderHash(type, 1, 0), (unsigned long long)RenderHash(type, 1, 1));
    }
}

}  // namespace
