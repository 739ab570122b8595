// Audio processing under the two locks, engine start and re-targeting, and the meters.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstring>

#include "platform/os/atomic_peak.h"
#include "platform/os/realtime_thread.h"
#include "reverb/engine/ReverbBase.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace {

// Largest absolute sample of one channel.
float Peak(const float* samples, int frames) {
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

bool Differs(float a, float b) {
    return !(a == b);
}  // a NaN always differs

}  // namespace

void Naldor_vst::resume() {
    ParameterSection parameters(*this);
    // A missing engine is built again here, also after a failed precision switch removed it.
    if (!engineReady || engine == nullptr) {
        CScopedLock processing(processLock);
        const int quality = currentPreset->GetValue(kQuality).ToInt();
        const int bitDepth = currentPreset->GetValue(kBitDepth).ToBool() ? 1 : 0;
        const bool built = CreateEngine(&engine, getSampleRate(), getBlockSize(), quality, bitDepth);
        audioEngine.store(engine);
        if (!built) return;
        PushAllParameters();
        engineReady = true;
    }
    if (engine != nullptr) {
        if (Differs(engine->GetSampleRate(), getSampleRate())) engine->SetSampleRate(getSampleRate());
        if (engine->GetBlockSize() != getBlockSize()) engine->SetBlockSize(getBlockSize());
        engine->Reset();
    }
    ResetMeters();
}

bool Naldor_vst::CreateEngine(CReverbBase** holder, float rate, int size, int quality, int bitDepth) {
    return CreateReverbEngine(holder, rate, size, quality, bitDepth);
}

void Naldor_vst::suspend() {
    ParameterSection parameters(*this);
    CScopedLock processing(processLock);
    if (engine != nullptr && engineReady) engine->Reset();
    ResetMeters();
}

void Naldor_vst::setSampleRate(float rate) {
    ParameterSection parameters(*this);
    CScopedLock processing(processLock);
    sampleRate = rate;
    if (engine != nullptr && Differs(engine->GetSampleRate(), rate)) engine->SetSampleRate(rate);
}

void Naldor_vst::setBlockSize(VstInt32 size) {
    ParameterSection parameters(*this);
    CScopedLock processing(processLock);
    blockSize = size;
    if (engine != nullptr && engine->GetBlockSize() != size) engine->SetBlockSize(size);
}

void Naldor_vst::PassThrough(float** inputs, float** outputs, int frames, bool replacing) {
    if (frames <= 0 || inputs == nullptr || outputs == nullptr || inputs[0] == nullptr) return;
    for (int channel = 0; channel < 2; ++channel) {
        const float* in = (channel == 1 && inputs[1] != nullptr) ? inputs[1] : inputs[0];
        float* out = outputs[channel];
        if (out == nullptr || out == in) continue;
        if (replacing) {
            std::memmove(out, in, sizeof(float) * static_cast<std::size_t>(frames));
        } else {
            for (int i = 0; i < frames; ++i) out[i] += in[i];
        }
    }
}

void Naldor_vst::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
    ProcessBlock(inputs, outputs, frames, true);
}

// The older accumulating entry: the engine adds its result to the outputs.
void Naldor_vst::process(float** inputs, float** outputs, VstInt32 frames) {
    ProcessBlock(inputs, outputs, frames, false);
}

void Naldor_vst::ProcessBlock(float** inputs, float** outputs, int frames, bool replacing) {
    const platform::os::ScopedRealtimeThread realtime;
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Values the host set on this thread since the last block; applied only when the
    // parameter lock is free at once (a holder applies them otherwise).
    if (hostParameters.Pending()) ApplyHostParameters();
    MeasureInputPeak(inputs, frames);
    {
        CScopedTryLock processing(processLock);
        // Counted so that an engine replaced meanwhile is deleted only after this block.
        audioBlocksEntered.fetch_add(1);
        CReverbBase* const running = audioEngine.load();
        // The engine takes a block longer than the host announced in pieces of its block size.
        // Without a block size (its buffers could not be had) it would write nothing: pass the
        // block through instead. Accumulating hosts get the dry input added to their outputs.
        if (processing.locked && running != nullptr && engineReady && running->GetBlockSize() > 0) {
            running->Process(inputs, outputs, frames, replacing);
        } else {
            PassThrough(inputs, outputs, frames, replacing);
        }
        audioBlocksLeft.fetch_add(1, std::memory_order_release);
        MeasureOutputPeak(outputs, frames);
        meterDataReady = true;
    }
}

void Naldor_vst::WaitForBlocksInProgress() {
    // A block that entered before the new engine was published may still use the old one;
    // a block entering later reads the new one. Blocks are short: wait in small sleeps.
    const std::uint64_t entered = audioBlocksEntered.load();
    while (audioBlocksLeft.load(std::memory_order_acquire) < entered) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void Naldor_vst::MeasureInputPeak(float** inputs, int frames) {
    if (inputs == nullptr || inputs[0] == nullptr || frames <= 0) return;
    float peak = Peak(inputs[0], frames);
    if (inputs[1] != nullptr && inputs[1] != inputs[0]) peak = std::max(peak, Peak(inputs[1], frames));
    platform::os::RaisePeak(inputPeak, peak);
}

void Naldor_vst::MeasureOutputPeak(float** outputs, int frames) {
    if (outputs == nullptr || frames <= 0) return;
    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel) {
        if (outputs[channel] != nullptr) peak = std::max(peak, Peak(outputs[channel], frames));
    }
    platform::os::RaisePeak(outputPeak, peak);
}

bool Naldor_vst::ReadMeters(float* input, float* output) {
    if (!meterDataReady.load()) return false;
    // Taken and cleared in one step: a peak the audio thread raises between a load and a
    // separate clear would be lost.
    meterDataReady = false;
    const float in = platform::os::TakePeak(inputPeak);
    const float out = platform::os::TakePeak(outputPeak);
    if (input != nullptr) *input = in;
    if (output != nullptr) *output = out;
    return true;
}

bool Naldor_vst::HasMeterData() {
    return meterDataReady.load();
}

void Naldor_vst::ResetMeters() {
    inputPeak.store(0.0f, std::memory_order_relaxed);
    outputPeak.store(0.0f, std::memory_order_relaxed);
    meterDataReady = true;
}
