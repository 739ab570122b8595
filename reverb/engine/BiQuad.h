#pragma once

// Direct-form-II biquad with bilinear high-pass and low-pass designs. Every design change
// is crossfaded over the next processed block (10 samples of the old set, a 30-sample
// blend, then the new set), so moving a cutoff while audio runs does not click.
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2). CBiQuad_32 / CBiQuad_64.
template <typename S>
class CBiQuad {
public:
    CBiQuad() = default;
    virtual ~CBiQuad() = default;

    void SetSampleRate(float rate);  // does not redesign
    // damping is 1/Q. Frequencies above 0.499 x rate are clamped.
    void SetHighPass(S frequency, S damping);
    void SetLowPass(S frequency, S damping);
    void Reset();  // clears the states and the crossfade scratch; coefficients stay

    // in and out may be the same array. The single-precision filter reads and writes float;
    // the double filter also reads float input (the input side of a rate converter).
    template <typename In>
    void Process(const In* in, S* out, int frames);

    void GetCoefficients(S* b0, S* b1, S* b2, S* a1, S* a2) const;
    bool IsArmed() const { return armed_ != 0; }

private:
    void Arm();
    void Design(S frequency, S damping, bool highPass);

    S w1_ = 0, w2_ = 0;
    S inverseRate_ = S(1) / S(44100);
    S b0_ = 1, b1_ = 0, b2_ = 0;
    S a1_ = 0, a2_ = 0;
    int armed_ = 0;
    S scratch_[45] = {};
    S oldB0_ = 1, oldB1_ = 0, oldB2_ = 0, oldA1_ = 0, oldA2_ = 0;
    S oldW1_ = 0, oldW2_ = 0;
};

using CBiQuad_32 = CBiQuad<float>;
using CBiQuad_64 = CBiQuad<double>;
