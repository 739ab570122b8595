#pragma once

#include "reverb/params/CParameter.h"

namespace Kelmora {

// The eight kinds of parameter the reverb is made of.
using LevelParameter = CParameter<float, CVstDisplayLevel, CVstScalingSquare<float>>;  // gain shown in dB
using IndexedParameter =
    CParameter<int, CVstDisplayIndexed, CVstScalingLinearInteger<float>>;              // name from a list
using PowerParameter = CParameter<float, CVstDisplayStandard, CVstScalingPow<float>>;  // power-law scale
using LinearParameter = CParameter<float, CVstDisplayModule, CVstScalingLinear<float>>;
using SquareParameter = CParameter<float, CVstDisplayModule, CVstScalingSquare<float>>;
using RatioParameter =
    CParameter<float, CVstDisplayStandard, CVstScaling_Naldor_Ratio<float>>;  // 1.0 at the centre
using SwitchParameter =
    CParameter<int, CVstDisplayModule, CVstScalingLinearInteger<float>>;               // words for 0 and 1
using FlagParameter = CParameter<int, CVstDisplayStandard, CVstScalingLinear<float>>;  // internal 0/1

}  // namespace Kelmora
