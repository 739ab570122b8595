#pragma once

#include "reverb/engine/BiQuad.h"

#include <memory>

// Moves a mono stream between two rates with four-point Catmull-Rom interpolation,
// low-passing the source first when converting down. The input side (Convert) returns a
// variable count per block; the output side (ConvertAdd) delivers exactly the host's count
// through a small ring and adds it to the host's buffer.
// CSampleRateConvert_32 / CSampleRateConvert_64 (double history, float ring and audio).
template <typename S>
class CSampleRateConvert {
public:
    CSampleRateConvert();
    virtual ~CSampleRateConvert() = default;

    void SetSourceRate(float rate);
    void SetTargetRate(float rate);
    bool SetBlockSize(int maxInFrames, int maxOutFrames);
    void Reset();
    void Arm() { ready_ = true; }
    bool IsReady() const { return ready_; }

    // Input side: returns the number of samples written to out.
    int Convert(const float* in, S* out, int frames);
    // Output side: converts inFrames into the ring, then adds outFrames ring samples to out.
    void ConvertAdd(const S* in, float* out, int inFrames, int outFrames);

    int GetLatency() const { return latency_; }
    double GetPosition() const { return position_; }

private:
    void RateChanged();
    template <typename In, typename Sink>
    int Interpolate(const In* in, int frames, Sink&& sink);

    bool ready_ = false;
    float sourceRate_ = 44100.0f;
    float targetRate_ = 44100.0f;
    double ratio_ = 1.0;
    double position_ = 2.0;
    std::unique_ptr<S[]> history_;
    std::unique_ptr<float[]> ring_;
    int ringLength_ = 0;
    int writeIndex_ = 0, readIndex_ = 0;
    int historyLength_ = 0;
    int latency_ = 0;
    CBiQuad<S> filter_;
};

using CSampleRateConvert_32 = CSampleRateConvert<float>;
using CSampleRateConvert_64 = CSampleRateConvert<double>;
