#include "eq/product/TrevkaEQKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include <utility>

namespace GenericPluginFramework {

namespace {

// ---- the skewed schedule -------------------------------------------------------------------------
//
// Section i handles sample t - kSkew·i at step t, so the sections of one step never wait on each
// other: each needs only the sample its predecessor finished kSkew steps earlier and its own
// previous output. Every section still sees exactly the samples, in the order, of the plain
// definition, and does the same arithmetic on them.

constexpr int kSkew = 1;

template <int S, class Lane>
void Skewed(typename Lane::State (&st)[S], typename Lane::Sample* buffer, int32_t frames) {
    constexpr int32_t span = kSkew * (S - 1);
    auto checked = [&](int32_t t) {
        for (int i = 0; i < S; ++i) {
            const int32_t n = t - kSkew * i;
            if (n >= 0 && n < frames) Lane::Step(st[i], buffer[n]);
        }
    };
    int32_t t = 0;
    for (const int32_t end = std::min(span, frames); t < end; ++t) checked(t);
    for (; t < frames; ++t) {
#pragma GCC unroll 10
        for (int i = 0; i < S; ++i) Lane::Step(st[i], buffer[t - kSkew * i]);
    }
    for (; t < frames + span; ++t) checked(t);
}

// ---- one channel ---------------------------------------------------------------------------------

struct MonoLane {
    using Sample = float;
    struct State {
        double b0, b1, b2, c1, c2, x1, x2, y1, y2;
    };
    static inline void Step(State& s, float& io) {
        const double x = io;
        const double y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 + s.c1 * s.y1 + s.c2 * s.y2;
        s.x2 = s.x1, s.x1 = x, s.y2 = s.y1, s.y1 = y;
        io = static_cast<float>(y);
    }
};

template <int N>
void MonoN(BiquadSection* const* s, float* buffer, int32_t frames) {
    MonoLane::State st[N];
    for (int i = 0; i < N; ++i)
        st[i] = {s[i]->b0, s[i]->b1, s[i]->b2, s[i]->c1, s[i]->c2, s[i]->x1, s[i]->x2, s[i]->y1, s[i]->y2};
    Skewed<N, MonoLane>(st, buffer, frames);
    for (int i = 0; i < N; ++i)
        s[i]->x1 = st[i].x1, s[i]->x2 = st[i].x2, s[i]->y1 = st[i].y1, s[i]->y2 = st[i].y2;
}

// ---- two channels in the lanes of one register ---------------------------------------------------

// One stereo sample, left then right, in the interleaved scratch buffer.
struct alignas(8) Frame {
    float v[2];
};

// A section pair: lane 0 the left channel's section, lane 1 the right's. A lane whose channel has
// no active section here computes a pass-through on zero state and is masked out of the result.
struct alignas(16) Pair {
    __m128d b0, b1, b2, c1, c2, x1, x2, y1, y2;
    __m128d keep;  // all bits set in the lanes whose section is active
};

template <bool Masked>
struct PairLane {
    using Sample = Frame;
    using State = Pair;
    static inline void Step(Pair& p, Frame& io) {
        const __m128d x =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&io))));
        __m128d y = _mm_mul_pd(p.b0, x);
        y = _mm_add_pd(y, _mm_mul_pd(p.b1, p.x1));
        y = _mm_add_pd(y, _mm_mul_pd(p.b2, p.x2));
        y = _mm_add_pd(y, _mm_mul_pd(p.c1, p.y1));
        y = _mm_add_pd(y, _mm_mul_pd(p.c2, p.y2));
        p.x2 = p.x1, p.x1 = x, p.y2 = p.y1, p.y1 = y;
        if constexpr (Masked) y = _mm_or_pd(_mm_and_pd(p.keep, y), _mm_andnot_pd(p.keep, x));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&io), _mm_castps_si128(_mm_cvtpd_ps(y)));
    }
};

// Blocks are interleaved into a scratch of this many frames on the stack.
constexpr int32_t kChunk = 256;

template <int N, bool Masked>
void StereoN(Pair* pairs, float* left, float* right, int32_t frames) {
    Pair p[N];
    for (int i = 0; i < N; ++i) p[i] = pairs[i];
    Frame scratch[kChunk];
    for (int32_t done = 0; done < frames; done += kChunk) {
        const int32_t count = std::min(kChunk, frames - done);
        for (int32_t n = 0; n < count; ++n) scratch[n] = {{left[done + n], right[done + n]}};
        Skewed<N, PairLane<Masked>>(p, scratch, count);
        for (int32_t n = 0; n < count; ++n)
            left[done + n] = scratch[n].v[0], right[done + n] = scratch[n].v[1];
    }
    for (int i = 0; i < N; ++i) pairs[i] = p[i];
}

template <int N>
void StereoDispatch(Pair* pairs, bool masked, float* left, float* right, int32_t frames) {
    if (masked)
        StereoN<N, true>(pairs, left, right, frames);
    else
        StereoN<N, false>(pairs, left, right, frames);
}

__m128d Lanes(double l, double r) {
    return _mm_set_pd(r, l);
}
double Lane(__m128d v, int lane) {
    alignas(16) double d[2];
    _mm_store_pd(d, v);
    return d[lane];
}

template <typename F, size_t... I>
void ByCount(int count, F&& f, std::index_sequence<I...>) {
    ((count == static_cast<int>(I) + 1 ? (f.template operator()<static_cast<int>(I) + 1>(), 0) : 0), ...);
}

}  // namespace

void RunCascadeMono(BiquadSection* const* sections, int count, float* buffer, int32_t frames) {
    // Runs of up to ten sections, each run kept in locals for the whole block.
    while (count > 0) {
        const int run = count > 10 ? 10 : count;
        ByCount(
            run, [&]<int N>() { MonoN<N>(sections, buffer, frames); }, std::make_index_sequence<10>{});
        sections += run;
        count -= run;
    }
}

void RunCascadeStereo(BiquadSection* const* left, BiquadSection* const* right, int count, float* bufferLeft,
                      float* bufferRight, int32_t frames) {
    static const BiquadSection kIdle = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    while (count > 0) {
        const int run = count > 10 ? 10 : count;
        Pair pairs[10];
        bool masked = false;
        for (int i = 0; i < run; ++i) {
            const BiquadSection& l = left[i] ? *left[i] : kIdle;
            const BiquadSection& r = right[i] ? *right[i] : kIdle;
            Pair& p = pairs[i];
            p.b0 = Lanes(l.b0, r.b0), p.b1 = Lanes(l.b1, r.b1), p.b2 = Lanes(l.b2, r.b2);
            p.c1 = Lanes(l.c1, r.c1), p.c2 = Lanes(l.c2, r.c2);
            p.x1 = Lanes(l.x1, r.x1), p.x2 = Lanes(l.x2, r.x2), p.y1 = Lanes(l.y1, r.y1),
            p.y2 = Lanes(l.y2, r.y2);
            p.keep = _mm_castsi128_pd(_mm_set_epi64x(right[i] ? -1 : 0, left[i] ? -1 : 0));
            masked |= !left[i] || !right[i];
        }
        ByCount(
            run, [&]<int N>() { StereoDispatch<N>(pairs, masked, bufferLeft, bufferRight, frames); },
            std::make_index_sequence<10>{});
        for (int i = 0; i < run; ++i) {
            BiquadSection* const lanes[2] = {left[i], right[i]};
            for (int lane = 0; lane < 2; ++lane) {
                if (!lanes[lane]) continue;
                lanes[lane]->x1 = Lane(pairs[i].x1, lane), lanes[lane]->x2 = Lane(pairs[i].x2, lane);
                lanes[lane]->y1 = Lane(pairs[i].y1, lane), lanes[lane]->y2 = Lane(pairs[i].y2, lane);
            }
        }
        left += run;
        right += run;
        count -= run;
    }
}

float TrevkaEQSaturate(float x, float lowerKnee, float upperKnee, float* removed) {
    const float k = 1.0f / (2.0f * (lowerKnee - upperKnee));
    const float a = x < 0.0f ? -x : x;
    float y;
    if (a <= lowerKnee) {
        y = x;
    } else {
        float magnitude = 0.999f;
        if (a < upperKnee) {
            const float t = a - upperKnee;
            magnitude = 0.999f + k * (t * t);
        }
        y = std::signbit(x) ? -magnitude : magnitude;
    }
    *removed = a - (y < 0.0f ? -y : y);
    return y;
}

float SaturateBlock(float* buffer, int32_t frames, float lowerKnee, float upperKnee) {
    const float k = 1.0f / (2.0f * (lowerKnee - upperKnee));
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 lower = _mm_set1_ps(lowerKnee), upper = _mm_set1_ps(upperKnee);
    const __m128 ceiling = _mm_set1_ps(0.999f), kk = _mm_set1_ps(k);
    __m128 most = _mm_setzero_ps();
    int32_t n = 0;
    for (; n + 4 <= frames; n += 4) {
        const __m128 x = _mm_loadu_ps(buffer + n);
        const __m128 a = _mm_andnot_ps(sign, x);
        const __m128 t = _mm_sub_ps(a, upper);
        const __m128 curve = _mm_add_ps(ceiling, _mm_mul_ps(kk, _mm_mul_ps(t, t)));
        const __m128 inKnee = _mm_cmplt_ps(a, upper);
        __m128 magnitude = _mm_or_ps(_mm_and_ps(inKnee, curve), _mm_andnot_ps(inKnee, ceiling));
        const __m128 linear = _mm_cmple_ps(a, lower);
        magnitude = _mm_or_ps(_mm_and_ps(linear, a), _mm_andnot_ps(linear, magnitude));
        const __m128 y = _mm_or_ps(magnitude, _mm_and_ps(sign, x));
        _mm_storeu_ps(buffer + n, y);
        // max(removed, most) keeps `most` where removed is NaN, as the scalar comparison does.
        most = _mm_max_ps(_mm_sub_ps(a, magnitude), most);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, most);
    float largest = 0.0f;
    for (float v : lanes)
        if (v > largest) largest = v;
    for (; n < frames; ++n) {
        float removed;
        buffer[n] = TrevkaEQSaturate(buffer[n], lowerKnee, upperKnee, &removed);
        if (removed > largest) largest = removed;
    }
    return largest;
}

}  // namespace GenericPluginFramework
