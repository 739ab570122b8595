// In Right and Out Right name the level the right channel is heard at (the left level less the
// difference), whatever moved it, and read so on the thread that moved it at once: the VST 2 entry
// drops a set of the value read, so a stale reading would swallow a host's set of that value.
// Everything goes through the plug-in interface a host uses; what is heard is rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "eq/product/tests/TrevkaEQTestHost.h"
#include "tools/testsupport/AllocationCount.h"

namespace {

// The level scale: position n is -96 dB at 0, 19.93 log10(n) below 0.5 and 24 n - 18 above.
float LevelOf(float n) {
    if (n <= 0.0f) return -96.0f;
    return n < 0.5f ? 19.93f * std::log10(n) : 24.0f * n - 18.0f;
}
// The difference scale: linear over -112 to 112 dB.
float DifferenceOf(float n) {
    return -112.0f + 224.0f * n;
}

enum class Caller {
    kControl,        // a control thread, with audio running on another
    kControlLocked,  // the same while another thread holds the change lock (a program change)
    kProcessing,     // the audio thread between its blocks (automation read before a block)
};

struct Pair {
    const char* name;
    int left, right, difference;
};
constexpr Pair kIn{"In", 49, 50, 58}, kOut{"Out", 51, 52, 59};

struct Rig {
    trevkatest::Instance eq{48000.0f, 256};
    AEffect* fx = eq.effect->getAeffect();
    long allocations = 0;

    // What a host does on `caller`: the audio thread's calls are counted for allocations.
    void Host(Caller caller, const std::function<void()>& calls) {
        if (caller == Caller::kProcessing) {
            testsupport::AllocationCount count;
            calls();
            allocations += count.count();
            return;
        }
        if (caller == Caller::kControlLocked) eq.effect->EnterChanges();
        std::thread(calls).join();
        if (caller == Caller::kControlLocked) eq.effect->LeaveChanges();
    }
    void Set(int index, float value) { fx->setParameter(fx, index, value); }
    float Get(int index) { return fx->getParameter(fx, index); }
    float Shown(int index) {
        char text[64] = {};
        fx->dispatcher(fx, effGetParamDisplay, index, 0, text, 0.0f);
        return std::strtof(text, nullptr);
    }
    // One block of silence on this thread (the audio thread).
    void Block() {
        std::vector<float> l(256), r(256), ol(256), orr(256);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        testsupport::AllocationCount count;
        eq.effect->processReplacing(in, out, 256);
        allocations += count.count();
    }
    // The gains heard on the left and the right channel, in dB: a steady signal rendered on this
    // thread (the audio thread) until the filters settle.
    std::pair<float, float> Heard() {
        std::vector<float> l(256, 0.01f), r(256, 0.01f), ol(256), orr(256);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        for (int block = 0; block < 40; ++block) eq.effect->processReplacing(in, out, 256);
        return {20.0f * std::log10(std::fabs(ol.back()) / 0.01f),
                20.0f * std::log10(std::fabs(orr.back()) / 0.01f)};
    }
};

std::string Name(const Pair& pair, Caller caller) {
    const char* names[] = {"control thread", "control thread, lock held elsewhere", "processing thread"};
    return std::string(pair.name) + " on the " + names[static_cast<int>(caller)];
}

}  // namespace

// Left to 0.4 (-7.93 dB): Right reads and shows the level heard; Right set to its first value
// (0.75, 0 dB) is heard at 0 dB, left staying at -7.93 dB.
TEST(TrevkaEQRightLevels, ALeftLevelMovesTheRightReadingAndTheRightLevelSetBackIsHeard) {
    for (const Pair& pair : {kIn, kOut}) {
        for (Caller caller : {Caller::kControl, Caller::kControlLocked, Caller::kProcessing}) {
            SCOPED_TRACE(Name(pair, caller));
            Rig rig;
            rig.Heard();  // this thread is the audio thread
            float read = 0.0f;
            rig.Host(caller, [&] {
                rig.Set(pair.left, 0.4f);
                read = rig.Get(pair.right);
            });
            auto [left, right] = rig.Heard();
            EXPECT_NEAR(left, -7.93f, 0.1f);
            EXPECT_NEAR(right, -7.93f, 0.1f);
            EXPECT_NEAR(LevelOf(read), right, 0.1f);
            float shown = 0.0f;
            rig.Host(caller, [&] { shown = rig.Shown(pair.right); });
            EXPECT_NEAR(shown, right, 0.1f);

            rig.Host(caller, [&] { rig.Set(pair.right, 0.75f); });
            std::tie(left, right) = rig.Heard();
            EXPECT_NEAR(left, -7.93f, 0.1f);
            EXPECT_NEAR(right, 0.0f, 0.1f);
            EXPECT_NEAR(LevelOf(rig.Get(pair.right)), 0.0f, 0.01f);
            EXPECT_EQ(rig.allocations, 0);
        }
    }
}

// A right level set alone moves the difference (the left level less it). Right to 0.25 (-12 dB):
// the difference reads +12 dB at once, so the host's set of the difference back to 0 dB in the same
// batch is taken; Right then reads 0 dB at once, and both channels are heard at 0 dB.
TEST(TrevkaEQRightLevels, ARightLevelMovesTheDifferenceReadingAndTheDifferenceSetBackIsHeard) {
    for (const Pair& pair : {kIn, kOut}) {
        for (Caller caller : {Caller::kControlLocked, Caller::kProcessing}) {
            SCOPED_TRACE(Name(pair, caller));
            Rig rig;
            rig.Heard();
            float read = 0.0f, readRight = 0.0f;
            rig.Host(caller, [&] {
                rig.Set(pair.right, 0.25f);
                read = rig.Get(pair.difference);
                rig.Set(pair.difference, 0.5f);
                readRight = rig.Get(pair.right);
            });
            EXPECT_NEAR(DifferenceOf(read), 12.0f, 0.01f);
            EXPECT_NEAR(LevelOf(readRight), 0.0f, 0.01f);
            const auto [left, right] = rig.Heard();
            EXPECT_NEAR(left, 0.0f, 0.1f);
            EXPECT_NEAR(right, 0.0f, 0.1f);
            EXPECT_NEAR(LevelOf(rig.Get(pair.right)), 0.0f, 0.01f);
            EXPECT_EQ(rig.allocations, 0);
        }
    }
}

// A program and a chunk bring a left level and a difference that is not 0 (one an earlier build
// saved with a right level that did not follow them): Right reads and shows the level heard.
TEST(TrevkaEQRightLevels, AfterAProgramChangeAndAChunkLoadRightReadsTheLevelHeard) {
    for (const Pair& pair : {kIn, kOut}) {
        for (bool chunk : {false, true}) {
            SCOPED_TRACE(std::string(pair.name) + (chunk ? ", chunk load" : ", program change"));
            Rig rig;
            rig.Heard();
            auto& program = rig.eq.Program();
            program.SetValue(pair.left, -4.0f);
            program.SetValue(pair.difference, 5.0f);
            program.SetValue(pair.right, 0.0f);  // as an earlier build left it
            void* data = nullptr;
            const VstInt32 size = rig.eq.effect->getChunk(&data, true);
            const std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            if (chunk) {
                rig.eq.effect->setProgram(1);
                rig.eq.effect->setProgram(0);
                for (int i : {pair.left, pair.right}) rig.Set(i, 0.75f);  // 0 dB
                rig.Set(pair.difference, 0.5f);                           // 0 dB
                std::vector<uint8_t> copy = saved;
                rig.Host(Caller::kControl, [&] {
                    rig.fx->dispatcher(rig.fx, effSetChunk, 1, static_cast<VstIntPtr>(copy.size()),
                                       copy.data(), 0.0f);
                });
            } else {
                rig.eq.effect->setProgram(1);
                rig.Host(Caller::kControl,
                         [&] { rig.fx->dispatcher(rig.fx, effSetProgram, 0, 0, nullptr, 0.0f); });
            }
            const auto [left, right] = rig.Heard();
            EXPECT_NEAR(left, -4.0f, 0.1f);
            EXPECT_NEAR(right, -9.0f, 0.1f);
            EXPECT_NEAR(LevelOf(rig.Get(pair.right)), right, 0.1f);
            EXPECT_NEAR(rig.Shown(pair.right), right, 0.1f);
        }
    }
}

// ---- what the host is told of a level another set moved ------------------------------------------

namespace {

struct Told {
    std::vector<std::pair<int, float>> automated;
    std::string events;  // the record as text, gestures included
};
Told TakeTold() {
    Told told;
    {
        std::lock_guard<std::mutex> hold(trevkatest::Host().lock);
        told.automated = trevkatest::Host().automated;
    }
    told.events = trevkatest::TakeEvents();
    return told;
}

struct MovingSet {
    const char* what;
    int Pair::*set;    // the parameter the host sets
    int Pair::*moved;  // the one that set moves
    float value;
};
// Left to 0.4 moves Right to -7.93 dB; the difference to 0.4 (-22.4 dB) moves Right to +6 dB (the
// top); Right to 0.25 (-12 dB) moves the difference to +12 dB.
constexpr MovingSet kMovingSets[] = {{"left", &Pair::left, &Pair::right, 0.4f},
                                     {"difference", &Pair::difference, &Pair::right, 0.4f},
                                     {"right", &Pair::right, &Pair::difference, 0.25f}};

}  // namespace

// A host's set on a control thread that moves another level is told to the host once, at the next
// block, as automation of the moved parameter with the value it reads then (no gesture, and never
// from inside the host's setParameter); a host echoing that value back moves nothing and is told
// nothing. The same set on the processing thread (automation played back) is told nothing.
TEST(TrevkaEQRightLevels, ALevelAHostSetMovesIsToldAtTheNextBlockOnlyFromAControlThread) {
    for (const Pair& pair : {kIn, kOut}) {
        for (const MovingSet& set : kMovingSets) {
            for (Caller caller : {Caller::kControl, Caller::kProcessing}) {
                SCOPED_TRACE(Name(pair, caller) + ", " + set.what + " set");
                Rig rig;
                rig.Heard();  // this thread is the audio thread
                trevkatest::Host().automated.reserve(64);
                trevkatest::Host().events.reserve(64);
                TakeTold();
                const int index = pair.*set.set, moved = pair.*set.moved;
                const float before = rig.Get(moved);
                rig.Host(caller, [&] { rig.Set(index, set.value); });
                EXPECT_EQ(TakeTold().events, "") << "told inside setParameter";

                rig.Block();
                const float now = rig.Get(moved);
                EXPECT_NE(now, before);
                const Told told = TakeTold();
                if (caller == Caller::kProcessing) {
                    EXPECT_EQ(told.events, "");
                } else {
                    EXPECT_EQ(told.automated, (std::vector<std::pair<int, float>>{{moved, now}}));
                    EXPECT_EQ(told.events.find_first_of("be"), std::string::npos) << told.events;
                }

                // The host echoes what it was told (Ardour's control catching up sets nothing, a
                // host feeding its control back does): nothing moves, nothing is told.
                rig.Host(Caller::kControl, [&] { rig.Set(moved, now); });
                rig.Block();
                EXPECT_EQ(rig.Get(moved), now);
                EXPECT_EQ(TakeTold().events, "");
                EXPECT_EQ(rig.allocations, 0);
            }
        }
    }
}

// A host that keeps its controls in steps feeds each value it is told back, rounded to its step,
// from its control thread before the next block. That answer moves nothing, so the reports settle
// (a few at most, not one a block) and the right level read is still the one heard. Right and the
// difference start it (each moves the other), and so does Left with a difference of 7.3 dB.
TEST(TrevkaEQRightLevels, AHostFeedingReportsBackRoundedIsToldAFewTimesAtMost) {
    struct Start {
        const char* what;
        int Pair::*set;
        float value;
    };
    constexpr Start kStarts[] = {
        {"right", &Pair::right, 0.4f}, {"difference", &Pair::difference, 0.53f}, {"left", &Pair::left, 0.4f}};
    for (const Pair& pair : {kIn, kOut}) {
        for (const Start& start : kStarts) {
            for (float step : {1000.0f, 1024.0f, 4096.0f}) {
                SCOPED_TRACE(std::string(pair.name) + ", " + start.what + " set, steps of 1/" +
                             std::to_string(static_cast<int>(step)));
                Rig rig;
                if (start.set == &Pair::left) {
                    rig.eq.Program().SetValue(pair.difference, 7.3f);
                    rig.eq.Program().SetValue(pair.right, -7.3f);
                }
                rig.Heard();  // this thread is the audio thread
                trevkatest::Host().automated.reserve(64);
                trevkatest::Host().events.reserve(64);
                TakeTold();
                auto rounded = [step](float v) { return std::round(v * step) / step; };
                rig.Host(Caller::kControl, [&] { rig.Set(pair.*start.set, rounded(start.value)); });
                size_t reports = 0;
                for (int block = 0; block < 200; ++block) {
                    rig.Block();
                    const Told told = TakeTold();
                    reports += told.automated.size();
                    if (!told.automated.empty())
                        rig.Host(Caller::kControl, [&] {
                            for (auto [index, value] : told.automated) rig.Set(index, rounded(value));
                        });
                }
                EXPECT_GE(reports, 1u);
                EXPECT_LE(reports, 4u);
                EXPECT_NEAR(LevelOf(rig.Get(pair.right)), rig.Heard().second, 0.05f);
                EXPECT_EQ(rig.allocations, 0);
            }
        }
    }
}

// A right level within 1e-3 dB of the level heard is that level (hosts restoring or rounding
// values bring such ones): the difference stays as it was and nothing is told. Left at -7.93 dB.
TEST(TrevkaEQRightLevels, ARightLevelWithinTheToleranceOfTheLevelHeardMovesNothing) {
    for (const Pair& pair : {kIn, kOut}) {
        SCOPED_TRACE(pair.name);
        Rig rig;
        rig.Heard();
        rig.Set(pair.left, 0.4f);
        rig.Block();
        TakeTold();
        const float difference = rig.Get(pair.difference), right = rig.Get(pair.right);
        // 0.0005 dB above the level heard (19.93 log10(n) dB per position there).
        const float nearby = right * std::pow(10.0f, 0.0005f / 19.93f);
        ASSERT_NE(nearby, right);
        rig.Host(Caller::kControl, [&] { rig.Set(pair.right, nearby); });
        rig.Block();
        EXPECT_EQ(rig.Get(pair.difference), difference);
        EXPECT_EQ(TakeTold().events, "");
    }
}

// Thread ids are reused: a control thread started after a processing thread ended may get its id.
// It is a control thread all the same, and its set of a left level is told to the host, once.
TEST(TrevkaEQRightLevels, AControlThreadWithAnEndedProcessingThreadsIdIsTold) {
    for (const Pair& pair : {kIn, kOut}) {
        SCOPED_TRACE(pair.name);
        Rig rig;
        rig.Heard();  // this thread is an audio thread too
        TakeTold();
        pthread_t ended{};
        std::thread([&] {
            rig.Block();
            ended = pthread_self();
        }).join();
        // The system hands a new thread the ended one's id when it can (glibc reuses its stack).
        bool reused = false;
        for (int attempt = 0; attempt < 100 && !reused; ++attempt)
            std::thread([&] {
                reused = pthread_equal(pthread_self(), ended) != 0;
                if (reused) rig.Set(pair.left, 0.4f);
            }).join();
        if (!reused) GTEST_SKIP() << "no thread got the ended thread's id";
        rig.Block();
        EXPECT_EQ(TakeTold().automated,
                  (std::vector<std::pair<int, float>>{{pair.right, rig.Get(pair.right)}}));
    }
}
