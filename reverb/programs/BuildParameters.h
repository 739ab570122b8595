#pragma once

#include <memory>

#include "reverb/programs/CPresetBank.h"

namespace Kelmora {

// The reverb's whole parameter set (30 parameters, indexes 0..24 and 37..41) with its initial values,
// in a preset named "default". The caller owns it.
std::unique_ptr<CPreset> BuildParameterSet();

// Fills an empty bank with the ten initial programs, all named "Init Programm" and equal, and returns
// the current program: a separate copy of program startPresetIndex (0 in the plug-in) that the caller
// owns. The host's counts follow from the result: bank.GetPreset(0)->GetHostParameterCount() (24)
// parameters and bank.GetCount() (10) programs.
std::unique_ptr<CPreset> BuildParameters(CPresetBank& bank, int startPresetIndex = 0);

}  // namespace Kelmora
