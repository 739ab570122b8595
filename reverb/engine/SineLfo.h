#pragma once

#include <atomic>

// Recursive sine oscillator, y[n] = 2 cos w y[n-1] - y[n-2]. A change of frequency or rate
// is flagged and recalculated at the next Tick, restarting the sine at its phase. No lock of
// its own: the engine calls it only under its engine lock (settings are applied at the start
// of a block, configuration operations hold the lock), so the audio thread never waits here.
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
};
