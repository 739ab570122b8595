#pragma once

#include "reverb/sync/CriticalSection.h"

#include <atomic>

// Recursive sine oscillator, y[n] = 2 cos w y[n-1] - y[n-2]. A control thread changes its
// frequency or rate under the oscillator's own lock and flags it; the audio thread reads
// the flag without the lock and recalculates (under the lock) at its next Tick, restarting
// the sine at its phase.
class CSineLfo {
public:
    CSineLfo(float sampleRate, float frequency, float phase);

    void SetFrequency(float hz);     // ignored unless hz > 0
    void SetSampleRate(float rate);  // ignored unless rate > 1
    void Recalculate();
    double Tick() {
        if (dirty_.load(std::memory_order_acquire)) Recalculate();
        const double y = twoCosOmega_ * y1_ - y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

    double GetFrequency();
    double GetSampleRate();

private:
    double sampleRate_ = 44100.0;
    double frequency_;
    double omega_ = 0;
    double phase_;
    double twoCosOmega_ = 0;
    double y1_ = 0, y2_ = 0;
    std::atomic<bool> dirty_{true};
    CCriticalSection lock_;
};
