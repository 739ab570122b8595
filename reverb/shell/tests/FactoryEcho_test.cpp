// The factory echo programs as a listener hears them: an impulse through the effect, with the
// level of the first repeats against the dry impulse and against the tail between repeats.
// Levels are energies in 10 ms windows of both channels; the dry impulse is 0 dB.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "EffectFixture.h"

using namespace shelltest;
using namespace Kelmora;

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;

class ImpulseResponse {
public:
    ImpulseResponse(TestEffect& effect, double seconds) : left(Frames(seconds)), right(Frames(seconds)) {
        StereoBlock block(kBlock);
        for (std::size_t done = 0; done < left.size(); done += kBlock) {
            std::fill(block.left.begin(), block.left.end(), 0.0f);
            std::fill(block.right.begin(), block.right.end(), 0.0f);
            if (done == 0) block.left[0] = block.right[0] = 1.0f;
            effect.processReplacing(block.in, block.out, kBlock);
            const std::size_t n = std::min<std::size_t>(kBlock, left.size() - done);
            std::copy_n(block.outLeft.begin(), n, left.begin() + done);
            std::copy_n(block.outRight.begin(), n, right.begin() + done);
        }
    }
    // Energy of the 10 ms from `ms` on, in dB; the impulse's own sample is left out.
    double Window(double ms) const {
        const std::size_t first = std::max<std::size_t>(1, std::size_t(ms * kRate / 1000.0));
        double energy = 0;
        for (std::size_t i = first; i < first + std::size_t(kRate / 100) && i < left.size(); ++i) {
            energy += 0.5 * (double(left[i]) * left[i] + double(right[i]) * right[i]);
        }
        return 10.0 * std::log10(std::max(energy, 1e-20));
    }
    // The loudest window starting in [from, to), and where it starts.
    double Loudest(double from, double to, double* at = nullptr) const {
        double best = -400;
        for (double ms = from; ms < to; ms += 1) {
            if (Window(ms) > best) {
                best = Window(ms);
                if (at != nullptr) *at = ms;
            }
        }
        return best;
    }
    // The mean energy of the windows in [from, to).
    double Mean(double from, double to) const {
        double sum = 0;
        int count = 0;
        for (double ms = from; ms < to; ms += 10, ++count) sum += std::pow(10.0, Window(ms) / 10.0);
        return 10.0 * std::log10(sum / std::max(count, 1));
    }

private:
    static std::size_t Frames(double seconds) { return std::size_t(seconds * kRate); }
    std::vector<float> left, right;
};

TEST_F(EffectTest, FactoryEchoesRepeatWellAboveTheTailBetweenRepeats) {
    struct Case {
        const char* file;
        double firstRepeatAtLeast;  // dB against the dry impulse
        double aboveTail;           // dB of each repeat over the tail before the next
    };
    const Case cases[] = {
        {"Slap Back.fxp", -15.0, 10.0},
        {"Canyon Echo.fxp", -24.0, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestEffect effect(false, false);
        effect.setBlockSizeAndSampleRate(kBlock, kRate);
        boost::filesystem::path file = boost::filesystem::path(KELMORA_FACTORY_PRESETS) / "Echo" / c.file;
        ASSERT_NE(effect.EditorCommand(kCommandLoadPreset, &file, int(sizeof(void*))), 0);
        effect.resume();
        const double echo = effect.GetCurrentPreset()->GetValue(kEchoSize).ToFloat();
        const double start = effect.GetCurrentPreset()->GetValue(kPredelay).ToFloat();
        ImpulseResponse response(effect, (start + 3 * echo) / 1000.0 + 0.2);

        // The echo's two sides are 0.9 and 1.1 times the echo size long; the late network
        // that carries the repeats adds a little.
        double first = 0, second = 0;
        const double r1 = response.Loudest(start + 0.9 * echo, start + 1.1 * echo + 50, &first);
        const double r2 = response.Loudest(start + 1.8 * echo, start + 2.2 * echo + 50, &second);
        const double tail1 = response.Mean(start + 1.1 * echo + 60, start + 1.8 * echo);
        const double tail2 = response.Mean(start + 2.2 * echo + 60, start + 2.8 * echo);
        EXPECT_GE(r1, c.firstRepeatAtLeast);
        EXPECT_GE(r1 - tail1, c.aboveTail);
        EXPECT_GE(r2 - tail2, c.aboveTail);
        EXPECT_GT(r1, r2);
        // One echo size apart, give or take the two sides' difference.
        EXPECT_NEAR(second - first, echo, 0.25 * echo);
    }
}

}  // namespace
