/*
 * Turns a table of reflection times, gains and pans into a stereo pattern of echoes. The setters
 * derive ring positions, levels and pans from the table, and UpdateGains multiplies levels and
 * pans into four gains per row, so it has to run after either changes. Process sends the input
 * through up to three diffusion stages, adds it at each tap's write position ahead of the read
 * position, then reads and clears one frame per sample. Until SetBlockSize has succeeded, Process
 * only copies input to output. Setters and Process change the same ring and positions with no
 * locking here, so their calls must not overlap.
 */
#include "reverb/engine/Pattern.h"

#include "reverb/engine/DspMath.h"
#include "reverb/engine/PatternTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using reverb_dsp::Clamp;
using reverb_dsp::TruncToInt;

template <typename S>
CPattern<S>::CPattern() {
    SetType(0);
    UpdateDiffusers();
    for (auto& d : diffusers_) d.Clear();
}

template <typename S>
void CPattern<S>::SetType(int type) {
    type_ = Clamp(type, 0, 9);
    const float(*rows)[6] = ReflectionPatternTable[type_];
    // With an empty pattern these start values remain, which keeps the divisors in UpdateLevels
    // from being zero.
    shortest_ = S(10000);
    longest_ = S(0);
    tapCount_ = 0;
    // Rows count from the first while their right time is set; a row whose successor has a
    // left time of 0 is the last one.
    if (rows[0][0] != 0.0f) {
        for (int j = 0; j < kRows; ++j) {
            if (rows[j][3] == 0.0f) break;
            leftTaps_[j] = {rows[j][0], rows[j][1], rows[j][2]};
            rightTaps_[j] = {rows[j][3], rows[j][4], rows[j][5]};
            longest_ = std::max({longest_, S(rows[j][0]), S(rows[j][3])});
            shortest_ = std::min({shortest_, S(rows[j][0]), S(rows[j][3])});
            ++tapCount_;
            if (j + 1 < kRows && rows[j + 1][0] == 0.0f) break;
        }
    }
    readFrame_ = 0;
    // Rows left over from a longer earlier pattern are zeroed, so GetGain gives 0 for them.
    for (int j = tapCount_; j < kRows; ++j) {
        leftTaps_[j] = rightTaps_[j] = {0, 0, 0};
        leftLevel_[j] = rightLevel_[j] = leftPan_[j] = rightPan_[j] = 0;
        gainLL_[j] = gainLR_[j] = gainRL_[j] = gainRR_[j] = 0;
    }
    UpdatePositions();
    UpdateLevels();
    UpdatePans();
    UpdateGains();
    // Enters only the levels that ExportTaps reports, not the gains used in Process.
    levelScale_ = PatternLevelScale[type_];
}

template <typename S>
void CPattern<S>::SetSampleRate(float rate) {
    if (!(rate > 0) || !std::isfinite(rate)) return;
    sampleRate_ = rate;
    readFrame_ = 0;
    UpdatePositions();
    UpdateLevels();
    UpdateDiffusers();
    UpdateGains();
}

template <typename S>
bool CPattern<S>::SetBlockSize(int frames) {
    if (frames <= 0) return false;
    // The old buffers are all freed before the first new one is allocated. If an allocation
    // throws, at least one pointer stays null and Process falls back to copying.
    for (auto& b : buffers_) b.reset();
    for (auto& b : buffers_) b.reset(new S[frames]());  // an allocation failure propagates to the engine
    blockSize_ = frames;
    return true;
}

// Silences the ring, diffusers and stage buffers but leaves the read and write positions alone, so
// the tap delays stay as they were.
template <typename S>
void CPattern<S>::Reset() {
    std::fill_n(ring_, ringHigh_, S(0));
    ringHigh_ = 0;
    for (auto& d : diffusers_) d.Clear();
    for (auto& b : buffers_)
        if (b) std::fill_n(b.get(), blockSize_, S(0));
}

template <typename S>
void CPattern<S>::SetRoomSize(S size) {
    if (!(size == size)) return;
    // Keep the reflections already scheduled: rotate the used ring so that the read
    // position comes to the ring start, then lay the taps out from there.
    if (readFrame_ != 0) {
        // Must run while longestDelay_ still holds the old value, since UsedFrames gives the
        // extent of the ring to rotate. If the room shrinks, UpdatePositions then drops whatever
        // was scheduled past the new end.
        std::rotate(ring_, ring_ + 2 * readFrame_, ring_ + 2 * UsedFrames());
        readFrame_ = 0;
    }
    // Maps 0..1 to 0.05..1, so even the smallest room keeps some spacing between its taps.
    size_ = Clamp(size, S(0), S(1)) * S(0.95) + S(0.05);
    UpdatePositions();
    UpdateLevels();
    UpdateGains();
}

template <typename S>
void CPattern<S>::SetDecay(S seconds) {
    if (!(seconds == seconds)) return;
    decay_ = std::min(seconds, S(1));
    UpdateLevels();
    UpdateGains();
}

template <typename S>
void CPattern<S>::SetSpread(S spread) {
    if (!(spread == spread)) return;
    spread_ = Clamp(spread, S(0), S(1));
    UpdateLevels();
    UpdateGains();
}

template <typename S>
void CPattern<S>::SetAttack(S attack) {
    if (!(attack == attack)) return;
    // Gives -0.5 at attack 0 and 0 at attack 1: the direct signal is inverted, and fades out as
    // the attack rises.
    directGain_ = S(0.5) * Clamp(attack, S(0), S(1)) - S(0.5);
}

template <typename S>
void CPattern<S>::SetDensity(S density) {
    if (!(density == density)) return;
    diffusion_ = Clamp(density, S(0), S(1));
    const S thresholds[3] = {S(0.2), S(0.4), S(0.6)};
    for (int stage = 0; stage < 3; ++stage) {
        // Process skips exactly these stages, so they are cleared here to keep old sound from
        // returning when the stage is switched on again. An amount of 0.5 keeps stages 0 and 1 and
        // clears the last pair.
        if (diffusion_ <= thresholds[stage]) {
            diffusers_[2 * stage].Clear();
            diffusers_[2 * stage + 1].Clear();
        }
    }
}

template <typename S>
void CPattern<S>::SetWidth(S width) {
    if (!(width == width)) return;
    // Width 0.5 becomes 1, the value at which UpdatePans leaves the table's pans unchanged.
    width_ = S(2) * width;
    UpdatePans();
    UpdateGains();
}

// Converts tap times to frame indices counted from the read position. A 50 ms tap at 44100 Hz and
// size 0.5 gives 1102.5, truncated to 1102 frames. The callers set readFrame_ to 0 first, because
// a changed ring length would make the old index meaningless.
template <typename S>
void CPattern<S>::UpdatePositions() {
    // M stays inside the managed ring whatever the rate.
    longestDelay_ =
        Clamp(TruncToInt(double(longest_ * S(0.001) * S(sampleRate_) * size_)), 0, kManagedElements / 2 - 1);
    const int used = UsedFrames();
    for (int j = 0; j < tapCount_; ++j) {
        auto position = [&](float time) {
            // The factors are multiplied in another order than for longestDelay_, so rounding
            // could give one frame more; the clamp keeps each delay below the ring length, and one
            // subtraction is then enough to wrap.
            const int d =
                Clamp(TruncToInt(double(size_ * S(0.001) * S(sampleRate_) * S(time))), 0, longestDelay_);
            int w = readFrame_ + d;
            if (w >= used) w -= used;
            return w;
        };
        leftWrite_[j] = position(leftTaps_[j].timeMs);
        rightWrite_[j] = position(rightTaps_[j].timeMs);
    }
    third_ = tapCount_ / 3;
    twoThirds_ = 2 * third_;
    // A later, longer ring starts from silence.
    if (ringHigh_ > 2 * used) {
        std::fill(ring_ + 2 * used, ring_ + ringHigh_, S(0));
        ringHigh_ = 2 * used;
    }
}

// The envelope falls exponentially with time. With decay_ at 1 the exponent g is 1, and a and b
// combine to l * (time - shortest_) / (shortest_ + longest_): the earliest tap gets envelope 1.
// With spread 1 and times from 10 to 90 ms, l is about -1.62 and the last tap gets about 0.27. A
// shorter decay raises g and so lowers the later taps further.
template <typename S>
void CPattern<S>::UpdateLevels() {
    const S l = std::log(S(0.2) * spread_ - S(0.002));
    // Makes up for the steeper envelope of a small spread: 1 at spread 1, 1.4 at spread 0.25.
    const S t = (S(1) - std::sqrt(spread_)) * S(0.8) + S(1);
    const S g = S(1.2) - S(0.2) * decay_;
    const S a = l / (shortest_ + longest_);
    const S b = -l / (longest_ / shortest_ + S(1));
    for (int j = 0; j < tapCount_; ++j) {
        auto level = [&](const Tap& tap) {
            const double envelope = std::exp(std::pow(double(tap.timeMs), double(g)) * a + b);
            return S(envelope * t * tap.gain);
        };
        // Every second row is inverted, on both its left and right tap.
        const S sign = (j & 1) ? S(-1) : S(1);
        leftLevel_[j] = sign * level(leftTaps_[j]);
        rightLevel_[j] = sign * level(rightTaps_[j]);
    }
}

// Below 1 the pans are drawn toward the centre, and at 0 they all become 0.5. Above 1 they are
// pushed outward, until at 2 those under 0.5 reach 0 and the others 1. At 1 both formulas return
// the table's pan.
template <typename S>
void CPattern<S>::UpdatePans() {
    const S w = width_;
    auto pan = [w](float p0) {
        const S p = S(p0);
        if (w < S(1)) return std::sqrt(w) * (p - S(0.5)) + S(0.5);
        if (p < S(0.5)) return (S(2) - w) * p;
        return S(1) - (S(2) - w) * (S(1) - p);
    };
    for (int j = 0; j < tapCount_; ++j) {
        leftPan_[j] = pan(leftTaps_[j].pan);
        rightPan_[j] = pan(rightTaps_[j].pan);
    }
}

template <typename S>
void CPattern<S>::UpdateGains() {
    for (int j = 0; j < tapCount_; ++j) {
        gainLL_[j] = (S(1) - leftPan_[j]) * leftLevel_[j];
        gainLR_[j] = leftPan_[j] * leftLevel_[j];
        gainRL_[j] = (S(1) - rightPan_[j]) * rightLevel_[j];
        gainRR_[j] = rightPan_[j] * rightLevel_[j];
    }
}

// Delays before truncation are 480, 400, 320, 240, 160 and 80 samples at 44100 Hz, scaled with the
// rate. Even indices serve the left channel and odd ones the right, so the two sides of a stage
// differ in length.
template <typename S>
void CPattern<S>::UpdateDiffusers() {
    for (int i = 0; i < 6; ++i) {
        diffusers_[i].SetGain(S(-0.6));
        diffusers_[i].SetDelay(TruncToInt((6 - i) * 80 / 44100.0 * sampleRate_));
    }
}

template <typename S>
int CPattern<S>::GetTapDelay(int channel, int j) const {
    const int w = channel ? rightWrite_[j] : leftWrite_[j];
    const int used = UsedFrames();
    // The write index may have wrapped while the read index has not: with 1103 frames, write 999
    // and read 1000 give -1, which becomes 1102.
    return ((w - readFrame_) % used + used) % used;
}

template <typename S>
S CPattern<S>::GetGain(int which, int j) const {
    const S* tables[4] = {gainLL_, gainLR_, gainRL_, gainRR_};
    return tables[which & 3][j];
}

template <typename S>
void CPattern<S>::Process(const S* inL, const S* inR, S* outL, S* outR, int frames) {
    for (const auto& b : buffers_) {
        if (!b) {
            std::copy_n(inL, frames, outL);
            std::copy_n(inR, frames, outR);
            return;
        }
    }
    // Frames beyond the block size are not processed, and their output is left untouched.
    frames = std::min(frames, blockSize_);
    S* B[6];
    for (int i = 0; i < 6; ++i) B[i] = buffers_[i].get();
    // Three diffusion stages, switched on above 0.2, 0.4 and 0.6 of the amount.
    const S* srcL = inL;
    const S* srcR = inR;
    const S thresholds[3] = {S(0.2), S(0.4), S(0.6)};
    for (int stage = 0; stage < 3; ++stage) {
        if (diffusion_ > thresholds[stage]) {
            diffusers_[2 * stage].Process(srcL, B[2 * stage], frames);
            diffusers_[2 * stage + 1].Process(srcR, B[2 * stage + 1], frames);
        } else {
            // A bypassed stage still fills its buffers, so the next stage and the taps can read
            // them without asking whether it ran.
            std::copy_n(srcL, frames, B[2 * stage]);
            std::copy_n(srcR, frames, B[2 * stage + 1]);
        }
        srcL = B[2 * stage];
        srcR = B[2 * stage + 1];
    }
    // Which stage feeds each tap: the later taps take the more diffused signal. Taps come
    // in three runs of rows, one per stage (all from stage 2 with fewer than three rows).
    int stageEnd[3];
    if (third_ == 0) {
        // Index 1 takes all the rows here, so the middle stage feeds them. With 20 rows the other
        // branch gives runs of 6, 6 and 8.
        stageEnd[0] = 0, stageEnd[1] = tapCount_, stageEnd[2] = tapCount_;
    } else {
        stageEnd[0] = third_, stageEnd[1] = twoThirds_, stageEnd[2] = tapCount_;
    }
    // Each tap adds a (left, right) gain pair times its source into one ring frame; the two
    // elements of a frame are updated together, each with its own multiply and add.
    typedef S Pair __attribute__((vector_size(2 * sizeof(S))));
    struct TapWrite {
        S* left;
        S* right;
        Pair leftGains, rightGains;
    };
    TapWrite tap[kRows];
    for (int j = 0; j < tapCount_; ++j) {
        tap[j].leftGains = Pair{gainLL_[j], gainLR_[j]};
        tap[j].rightGains = Pair{gainRL_[j], gainRR_[j]};
    }
    const int used = UsedFrames();
    // Raised before any tap writes, so that Reset will clear everything this block may touch.
    ringHigh_ = std::max(ringHigh_, 2 * used);
    const int taps = tapCount_;
    const S direct = directGain_;
    S* ring = ring_;
    int read = readFrame_;
    int done = 0;
    while (done < frames) {
        // Longest stretch in which neither the read position nor any tap wraps.
        int run = std::min(frames - done, used - read);
        for (int j = 0; j < taps; ++j) {
            run = std::min(run, std::min(used - leftWrite_[j], used - rightWrite_[j]));
            tap[j].left = ring + 2 * leftWrite_[j];
            tap[j].right = ring + 2 * rightWrite_[j];
        }
        S* frame = ring + 2 * read;
        // Samples have to be taken one at a time, since a tap delay can be shorter than the run
        // and its echo is then read within it.
        for (int i = 0; i < run; ++i) {
            const int n = done + i;
            int j = 0;
            for (int stage = 0; stage < 3; ++stage) {
                const S xl = B[2 * stage][n], xr = B[2 * stage + 1][n];
                const Pair sourceL = {xl, xl}, sourceR = {xr, xr};
                for (; j < stageEnd[stage]; ++j) {
                    Pair at;
                    S* pl = tap[j].left + 2 * i;
                    std::memcpy(&at, pl, sizeof at);
                    at = at + tap[j].leftGains * sourceL;
                    std::memcpy(pl, &at, sizeof at);
                    S* pr = tap[j].right + 2 * i;
                    std::memcpy(&at, pr, sizeof at);
                    at = at + tap[j].rightGains * sourceR;
                    std::memcpy(pr, &at, sizeof at);
                }
            }
            S* f = frame + 2 * i;
            // The frame is read after the taps have written, so a tap with delay 0 sounds at once.
            // It is cleared straight away because the longest tap reaches this same frame on the
            // next sample.
            const S yL = direct * inL[n] + f[0];
            const S yR = direct * inR[n] + f[1];
            f[0] = 0;
            f[1] = 0;
            outL[n] = yL;
            outR[n] = yR;
        }
        // Read and write positions all advance by the same run, which keeps every tap delay
        // constant.
        for (int j = 0; j < taps; ++j) {
            leftWrite_[j] += run;
            if (leftWrite_[j] >= used) leftWrite_[j] = 0;
            rightWrite_[j] += run;
            if (rightWrite_[j] >= used) rightWrite_[j] = 0;
        }
        read += run;
        if (read >= used) read = 0;
        done += run;
    }
    readFrame_ = read;
}

// Appends after the entries already in the list, so the caller sets the count beforehand; a
// negative count restarts at 0 and taps that no longer fit are dropped. A full pattern of 20 rows
// fills all 40 places.
template <typename S>
void CPattern<S>::ExportTaps(EarlyReflectionList* list) const {
    if (!list) return;
    auto append = [&](const Tap& tap, S level) {
        if (list->count < 0) list->count = 0;
        if (list->count >= EarlyReflectionList::kCapacity) return;
        auto& r = list->reflections[list->count++];
        r.timeMs = float(size_ * S(tap.timeMs));
        // The absolute value removes the alternating sign given by UpdateLevels.
        r.level = float(std::fabs(S(tap.gain) * level) * S(levelScale_));
    };
    for (int j = 0; j < tapCount_; ++j) {
        append(leftTaps_[j], leftLevel_[j]);
        append(rightTaps_[j], rightLevel_[j]);
    }
}

template class CPattern<float>;
template class CPattern<double>;
