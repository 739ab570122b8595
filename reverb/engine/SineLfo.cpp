/*
 * Sets up the two-term sine recursion that Tick advances; the setters only store a value and raise
 * the flag that makes Tick call Recalculate.
 */
#include "reverb/engine/SineLfo.h"

#include <cmath>

CSineLfo::CSineLfo(float sampleRate, float frequency, float phase) : frequency_(frequency), phase_(phase) {
    if (sampleRate > 1) sampleRate_ = sampleRate;
}

void CSineLfo::SetFrequency(float hz) {
    if (!(hz > 0) || !std::isfinite(hz)) return;
    frequency_ = hz;
    dirty_.store(true, std::memory_order_release);
}

void CSineLfo::SetSampleRate(float rate) {
    if (!(rate > 1) || !std::isfinite(rate)) return;
    sampleRate_ = rate;
    dirty_.store(true, std::memory_order_release);
}

void CSineLfo::Recalculate() {
    omega_ = frequency_ * 2.0 * 3.14159265358979323846 / sampleRate_;
    twoCosOmega_ = 2.0 * std::cos(omega_);
    // Seeds the two samples before the start, so the first Tick returns sin(phase_), which is 0
    // for phase 0.
    y1_ = std::sin(phase_ - omega_);
    y2_ = std::sin(phase_ - 2.0 * omega_);
    dirty_.store(false, std::memory_order_relaxed);
}

double CSineLfo::GetFrequency() {
    return frequency_;
}

double CSineLfo::GetSampleRate() {
    return sampleRate_;
}
