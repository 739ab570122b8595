#pragma once

// Schroeder allpass diffuser, H(z) = (-g + z^-L) / (1 - g z^-L), L = 10..1000.
// CAllpass_32 / CAllpass_64.
template <typename S>
class CAllpass {
public:
    static constexpr int kMaxLength = 1000;

    CAllpass();
    virtual ~CAllpass() = default;

    void Clear();
    void SetGain(S gain);        // clamped to -1..1
    void SetDelay(int samples);  // clamped to 10..1000
    // in and out may be the same array.
    void Process(const S* in, S* out, int frames);

    bool IsCleared() const { return cleared_; }
    int GetLength() const { return length_; }
    S GetGain() const { return gain_; }

private:
    bool cleared_ = true;
    int length_ = 200;
    S gain_ = S(-0.5);
    S buffer_[kMaxLength] = {};
    int position_ = 0;
    int remaining_ = 200;  // samples until the position wraps
};

using CAllpass_32 = CAllpass<float>;
using CAllpass_64 = CAllpass<double>;
