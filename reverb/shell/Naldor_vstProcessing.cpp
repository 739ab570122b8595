// Audio processing under the two locks, engine start and re-targeting, and the meters.
#include <algorithm>
#include <cmath>
#include <cstring>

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

void RaiseTo(std::atomic<float>& meter, float peak) {
  if (peak > meter.load(std::memory_order_relaxed)) meter.store(peak, std::memory_order_relaxed);
}

bool Differs(float a, float b) { return !(a == b); }  // a NaN always differs

}  // namespace

void Naldor_vst::resume() {
  CScopedLock parameters(parameterLock);
  // A missing engine is built again here, also after a failed precision switch removed it.
  if (!engineReady || engine == nullptr) {
    CScopedLock processing(processLock);
    const int quality = currentPreset->GetValue(kQuality).ToInt();
    const int bitDepth = currentPreset->GetValue(kBitDepth).ToBool() ? 1 : 0;
    if (!CreateEngine(&engine, getSampleRate(), getBlockSize(), quality, bitDepth)) return;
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
  CScopedLock parameters(parameterLock);
  CScopedLock processing(processLock);
  if (engine != nullptr && engineReady) engine->Reset();
  ResetMeters();
}

void Naldor_vst::setSampleRate(float rate) {
  CScopedLock parameters(parameterLock);
  CScopedLock processing(processLock);
  sampleRate = rate;
  if (engine != nullptr && Differs(engine->GetSampleRate(), rate)) engine->SetSampleRate(rate);
}

void Naldor_vst::setBlockSize(VstInt32 size) {
  CScopedLock parameters(parameterLock);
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
  MeasureInputPeak(inputs, frames);
  {
    CScopedTryLock processing(processLock);
    // A block longer than the host announced would be left untouched by the engine: pass
    // it through instead of handing back whatever the buffers held. Accumulating hosts get
    // the dry input added to what their outputs hold.
    if (processing.locked && engine != nullptr && engineReady && frames <= blockSize) {
      engine->Process(inputs, outputs, frames, replacing);
    } else {
      PassThrough(inputs, outputs, frames, replacing);
    }
    MeasureOutputPeak(outputs, frames);
    meterDataReady = true;
  }
}

void Naldor_vst::MeasureInputPeak(float** inputs, int frames) {
  if (inputs == nullptr || inputs[0] == nullptr || frames <= 0) return;
  float peak = Peak(inputs[0], frames);
  if (inputs[1] != nullptr && inputs[1] != inputs[0]) peak = std::max(peak, Peak(inputs[1], frames));
  RaiseTo(inputPeak, peak);
}

void Naldor_vst::MeasureOutputPeak(float** outputs, int frames) {
  if (outputs == nullptr || frames <= 0) return;
  float peak = 0.0f;
  for (int channel = 0; channel < 2; ++channel) {
    if (outputs[channel] != nullptr) peak = std::max(peak, Peak(outputs[channel], frames));
  }
  RaiseTo(outputPeak, peak);
}

bool Naldor_vst::ReadMeters(float* input, float* output) {
  if (!meterDataReady.load()) return false;
  if (input != nullptr) *input = inputPeak.load(std::memory_order_relaxed);
  if (output != nullptr) *output = outputPeak.load(std::memory_order_relaxed);
  inputPeak.store(0.0f, std::memory_order_relaxed);
  outputPeak.store(0.0f, std::memory_order_relaxed);
  meterDataReady = false;
  return true;
}

bool Naldor_vst::HasMeterData() { return meterDataReady.load(); }

void Naldor_vst::ResetMeters() {
  inputPeak.store(0.0f, std::memory_order_relaxed);
  outputPeak.store(0.0f, std::memory_order_relaxed);
  meterDataReady = true;
}
