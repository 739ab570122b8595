#pragma once
// Stereo test signals for the engine's tests.
#include <vector>

namespace enginetest {

struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(int n, float fill = 0.0f) : l(n, fill), r(n, fill) {}
    void Append(const Stereo& s) {
        l.insert(l.end(), s.l.begin(), s.l.end());
        r.insert(r.end(), s.r.begin(), s.r.end());
    }
};

// Uniform noise in -0.5..0.5 from a linear congruential generator: the same for every seed
// on every machine.
inline Stereo Noise(int n, unsigned seed) {
    Stereo s(n);
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s.l[i] = float(int(seed >> 9) - (1 << 22)) / float(1 << 23);
        seed = seed * 1664525u + 1013904223u;
        s.r[i] = float(int(seed >> 9) - (1 << 22)) / float(1 << 23);
    }
    return s;
}

}  // namespace enginetest
