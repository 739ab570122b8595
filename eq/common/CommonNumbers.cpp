/*
 * Converts gain to decibels and back by splitting a float into exponent and mantissa bits and
 * interpolating in two tables, built once on first use. The other functions keep no state: they
 * round, raise to integer powers by repeated squaring, split decimals, translate doubles to and
 * from a ten-byte big-endian format, and print short text. None returns an error code; extreme
 * input to the decibel conversions gives a limit value, and numbers that cannot be printed give an
 * empty string.
 */
#include "eq/common/CommonNumbers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Each table has one entry more than it has segments, so that entry k + 1 exists for the last
// segment too: k ends at 255 for amplitude and at 31 for power.
struct Tables {
    std::array<float, 257> amplitude{};
    std::array<float, 33> power{};
    Tables() {
        for (int i = 0; i <= 256; ++i) amplitude[i] = static_cast<float>(20.0 * std::log10(1.0 + i / 256.0));
        for (int k = 0; k <= 32; ++k) power[k] = static_cast<float>(std::pow(2.0, 1.0 + k / 32.0));
    }
};
const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

// Negative floats come out as negative integers, which the floor test in CommonFastAmplitudeToDB
// relies on.
int32_t BitsOf(float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
float FloatOf(uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
// 2^n for an exponent a float can hold, built from the exponent bits.
float PowerOfTwo(int n) {
    if (n < -126) return 0.0f;
    if (n > 127) return INFINITY;
    return FloatOf(static_cast<uint32_t>(n + 127) << 23);
}
}  // namespace

float CommonAmplitudeTableAt(int index) {
    return GetTables().amplitude.at(index);
}
float CommonPowerTableAt(int index) {
    return GetTables().power.at(index);
}

// Splits a into 2^e times a mantissa in [1, 2): the top 8 mantissa bits pick the table segment,
// the low 15 interpolate in it, and e adds about 6.02 dB per octave. For 1.5, e is 0 and k is 128,
// giving A[128], about 3.52 dB.
float CommonFastAmplitudeToDB(float a) {
    const int32_t w = BitsOf(a);
    // The signed comparison sends zero, negative values and amplitudes up to about 6.4e-8 to the
    // floor in one test.
    if (w <= 0x3389705F) return -144.0f;
    const auto& A = GetTables().amplitude;
    const int32_t m = w & 0x7FFFFF;
    const int32_t k = m >> 15;
    const int32_t r = m & 0x7FFF;
    const int32_t e = ((w >> 23) & 0xFF) - 127;
    const float step = FloatOf(0x38000100u);         // 1/32767
    const float dbPerOctave = FloatOf(0x40C0A8C2u);  // 6.0206
    return A[k] + (A[k + 1] - A[k]) * static_cast<float>(r) * step + static_cast<float>(e) * dbPerOctave;
}

// Writes y, the base-2 logarithm of the gain, as an integer plus f, with f from 1 to 2, so that
// f's own mantissa bits index the power table. For y = -2.5, n is 4, f is 1.5 and the result is
// 2^1.5 * 2^-4.
float CommonFastDBToGain(float d) {
    const float y = d * FloatOf(0x3E2A152Du);  // log2(10) / 20
    if (!std::isfinite(y)) return y > 0 ? INFINITY : 0.0f;
    float f;
    float scale;
    if (y < -1.0f) {
        const int n = static_cast<int>(std::floor(-y)) + 2;
        f = y + static_cast<float>(n);
        scale = PowerOfTwo(-n);
    } else if (y < 0.0f) {
        f = y + 2.0f;
        scale = 0.25f;
    } else if (y < 1.0f) {
        f = y + 1.0f;
        scale = 0.5f;
    } else {
        const int n = static_cast<int>(std::floor(y)) - 1;
        f = y - static_cast<float>(n);
        scale = PowerOfTwo(n);
    }
    float twoToF;
    // f is exactly 2 when y is a whole number below -1, such as -3 with n = 5; its mantissa is
    // zero and would pick power[0], half of the 4 needed.
    if (f >= 2.0f) {
        twoToF = 2.0f * GetTables().power[0];
    } else {
        const auto& P = GetTables().power;
        const int32_t m = BitsOf(f) & 0x7FFFFF;
        const int32_t k = m >> 18;
        const int32_t r = m & 0x3FFFF;
        twoToF = P[k] + (P[k + 1] - P[k]) * static_cast<float>(r) * FloatOf(0x36800020u);
    }
    return twoToF * scale;
}

// Halves go up, toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
int64_t CommonRound(float x) {
    return static_cast<int64_t>(std::floor(x + 0.5f));
}
int64_t CommonRound(double x) {
    return static_cast<int64_t>(std::floor(x + 0.5));
}
int64_t CommonFloor(float x) {
    return static_cast<int64_t>(std::floor(x));
}
int64_t CommonFloor(double x) {
    return static_cast<int64_t>(std::floor(x));
}
int64_t CommonCeil(float x) {
    return static_cast<int64_t>(std::ceil(x));
}
int64_t CommonCeil(double x) {
    return static_cast<int64_t>(std::ceil(x));
}
float CommonCeilValue(float x) {
    return std::ceil(x);
}
int32_t CommonAbs(int32_t x) {
    return x < 0 ? -x : x;
}

double CommonPow(double x, int32_t n) {
    const bool invert = n < 0;
    // Negating in unsigned arithmetic also handles the lowest int32_t, whose positive counterpart
    // does not fit in int32_t.
    uint32_t e = invert ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    double result = 1.0;
    double base = x;
    while (e != 0) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    return invert ? 1.0 / result : result;
}

int32_t CommonIntPow(int32_t x, int32_t n) {
    const bool invert = n < 0;
    uint32_t e = invert ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    uint32_t result = 1;  // unsigned: overflow wraps instead of being undefined
    uint32_t base = static_cast<uint32_t>(x);
    while (e != 0) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    const int32_t power = static_cast<int32_t>(result);
    if (!invert) return power;
    // Integer division leaves 1 or -1 for a power of 1 or -1 and 0 for larger ones; the test
    // avoids dividing by zero.
    return power == 0 ? 0 : 1 / power;
}

double CommonIntPow(double x, int32_t n) {
    return CommonPow(x, n);
}

int32_t CommonSplitDecimal(float x, int32_t* fraction, int32_t digits, int32_t mode) {
    if (digits < 0) digits = 0;
    // With nine digits b is 10^9, so the fraction still fits in int32_t.
    if (digits > 9) digits = 9;
    const int64_t b = static_cast<int64_t>(CommonPow(10.0, digits));
    const double scaled = static_cast<double>(b) * static_cast<double>(x);
    double v;
    switch (mode) {
        case 1:
            v = std::floor(scaled);
            break;
        case 2:
            v = std::ceil(scaled);
            break;
        default:
            v = std::floor(scaled + 0.5);
            break;
    }
    // 3.14159 with two digits in mode 0 becomes 314 here, split below into 3 and 14.
    const int64_t iv = static_cast<int64_t>(v);
    if (fraction != nullptr) *fraction = static_cast<int32_t>(std::llabs(iv % b));
    return static_cast<int32_t>(iv / b);
}

double CommonExtendedToDouble(const unsigned char bytes[10]) {
    const bool negative = bytes[0] & 0x80;
    // 44100 is stored as 40 0E AC 44 and six zero bytes: the exponent is 16398 - 16383 = 15.
    const int exponent = ((bytes[0] & 0x7F) << 8 | bytes[1]) - 16383;
    if (exponent > 1024) return negative ? -1e308 : 1e308;
    if (exponent < -1023) return 0.0;
    uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | bytes[i];
    const uint64_t fraction = (mantissa << 1) >> 12;  // drop the explicit integer bit, keep 52 bits
    const uint64_t bits =
        (negative ? 1ull << 63 : 0) | static_cast<uint64_t>(exponent + 1023) << 52 | fraction;
    double result;
    std::memcpy(&result, &bits, 8);
    return result;
}

void CommonDoubleToExtended(double x, unsigned char bytes[10]) {
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    const unsigned sign = static_cast<unsigned>(bits >> 63);
    const unsigned biased = static_cast<unsigned>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((1ull << 52) - 1);
    std::memset(bytes, 0, 10);
    if (biased == 0 && fraction == 0) {
        bytes[0] = static_cast<unsigned char>(sign << 7);
        return;
    }
    // 0x3C00 is 16383 - 1023, the difference between the two exponent biases, so 1.0 starts with
    // 3F FF 80.
    const unsigned exponent = biased + 0x3C00;
    bytes[0] = static_cast<unsigned char>(sign << 7 | ((exponent >> 8) & 0x7F));
    bytes[1] = static_cast<unsigned char>(exponent & 0xFF);
    const uint64_t mantissa = 1ull << 63 | fraction << 11;
    for (int i = 0; i < 7; ++i) bytes[2 + i] = static_cast<unsigned char>(mantissa >> (56 - 8 * i));
    bytes[9] = 0;
}

void CommonFloatToText(float x, char* out) {
    out[0] = 0;
    if (!std::isfinite(x)) return;
    constexpr int kPlaces = 8;
    const bool negative = x < 0;
    const double magnitude = std::fabs(static_cast<double>(x));
    char digits[64];
    const double whole = std::floor(magnitude);
    if (whole >= 1e20) return;
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    const int integerDigits = static_cast<int>(std::strlen(digits));
    // Room for whole digits after the sign and the point. For -12.5 it is 6, and the text becomes
    // -12.5000; decimals are cut, not rounded, and a number with too many whole digits leaves the
    // text empty.
    const int left = kPlaces - (negative ? 1 : 0) - 1;
    if (integerDigits > left) return;
    int at = 0;
    if (negative) out[at++] = '-';
    std::memcpy(out + at, digits, static_cast<size_t>(integerDigits));
    at += integerDigits;
    out[at++] = '.';
    double fraction = magnitude - whole;
    for (int i = at; i < kPlaces; ++i) {
        fraction *= 10.0;
        const int d = static_cast<int>(fraction);
        out[at++] = static_cast<char>('0' + d);
        fraction -= d;
    }
    out[at] = 0;
}
