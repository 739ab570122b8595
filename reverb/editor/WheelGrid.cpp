#include "reverb/editor/WheelGrid.h"

#include <cmath>
#include <climits>
#include <cstdlib>

#include "reverb/programs/ParameterIndex.h"

namespace Naldor_Reverb {
namespace {

// Units far beyond any parameter's range; keeps the conversion to a whole number defined
// for values (such as a gain of 0) whose unit value is not finite.
constexpr double kUnitLimit = 1.0e7;

// One group of the grid: the value in grid units, the step in grid units for a given whole
// number of units, and the way back to a plain value.
struct Grid {
    double unit = 0.0;
    long (*step)(long r, bool fine) = nullptr;
    double (*back)(long r) = nullptr;
};

double Identity(long r) {
    return double(r);
}
double Hundredths(long r) {
    return double(r) / 100.0;
}
double Tenths(long r) {
    return double(r) / 10.0;
}
double Gain(long r) {
    return std::pow(10.0, double(r) / 2000.0);
}

// Levels in hundredths of a decibel: 0.5 dB above -6 dB, 1 dB down to -16 dB, 5 dB below.
long LevelStep(long r, bool fine) {
    if (r >= -600) return fine ? 1 : 50;
    if (r >= -1600) return fine ? 50 : 100;
    return fine ? 100 : 500;
}

// Decay in hundredths of a second.
long DecayStep(long r, bool fine) {
    if (fine) return r >= 200 ? 5 : r >= 50 ? 2 : 1;
    return r >= 1000 ? 100 : r >= 200 ? 10 : r >= 50 ? 5 : 2;
}

// Room size in metres (fine: tenths of a metre, always 1).
long RoomSizeStep(long r, bool fine) {
    return fine ? 1 : (r >= 30 ? 2 : 1);
}

long PredelayStep(long r, bool fine) {
    if (fine) return r >= 100 ? 10 : r >= 50 ? 2 : 1;
    return r >= 100 ? 50 : r >= 50 ? 10 : r >= 10 ? 5 : 1;
}

// Ratios in hundredths.
long RatioStep(long r, bool fine) {
    return fine ? (r >= 100 ? 2 : 1) : (r >= 50 ? 5 : 2);
}

long FrequencyStep(long r, bool fine) {
    const long normal = r >= 10000 ? 500 : r >= 1000 ? 100 : r >= 250 ? 50 : 10;
    return fine ? normal / 10 : normal;
}

long PercentStep(long, bool fine) {
    return fine ? 1 : 5;
}
long EchoSizeStep(long, bool fine) {
    return fine ? 1 : 10;
}

bool MakeGrid(int tag, double x, bool fine, Grid* grid) {
    using namespace Kelmora;
    switch (tag) {
        case kDryLevel:
        case kWetLevel:
            *grid = {x > 0.0 ? 2000.0 * std::log10(x) : -kUnitLimit, &LevelStep, &Gain};
            return true;
        case kDecay:
            *grid = {100.0 * x, &DecayStep, &Hundredths};
            return true;
        case kRoomSize:
            *grid = fine ? Grid{10.0 * x, &RoomSizeStep, &Tenths} : Grid{x, &RoomSizeStep, &Identity};
            return true;
        case kPredelay:
            *grid = {x, &PredelayStep, &Identity};
            return true;
        case kHiRatio:
        case kMidRatio:
        case kLoRatio:
            *grid = {100.0 * x, &RatioStep, &Hundredths};
            return true;
        case kCrossLoMid:
        case kCrossMidHi:
        case kLoCut:
        case kHiCut:
            *grid = {x, &FrequencyStep, &Identity};
            return true;
        case kDiffusion:
        case kDensity:
        case kAttack:
        case kSpread:
        case kRoomWidth:
        case kModulation:
        case kEchoInt:
            *grid = {x, &PercentStep, &Identity};
            return true;
        case kEchoSize:
            *grid = {x, &EchoSizeStep, &Identity};
            return true;
        default:
            return false;
    }
}

}  // namespace

long RoundHalfAway(double unit) {
    if (std::isnan(unit)) return 0;
    if (unit > kUnitLimit) unit = kUnitLimit;
    if (unit < -kUnitLimit) unit = -kUnitLimit;
    return unit >= 0.0 ? long(std::floor(unit + 0.5)) : long(std::ceil(unit - 0.5));
}

long StepOnGrid(long r, long s, bool up) {
    const long m = std::labs(r - s * (r / s));  // C++ division truncates toward zero
    if (up) {
        if (r >= 0) return r + (s - m);
        return m != 0 ? r + m : r + s;
    }
    if (r >= 0) return m != 0 ? r - m : r - s;
    return r - (s - m);
}

bool WheelStep(int tag, float plain, bool up, bool fine, float* result) {
    Grid grid{};
    if (result == nullptr || !MakeGrid(tag, double(plain), fine, &grid)) return false;
    const long r = RoundHalfAway(grid.unit);
    *result = float(grid.back(StepOnGrid(r, grid.step(r, fine), up)));
    return true;
}

}  // namespace Naldor_Reverb
