#pragma once

#include <string>

#include "reverb/params/ParameterValue.h"

namespace Kelmora {

// Asked by a module display before its display format. Returns true when it has written the whole
// text to show; false leaves the text to the display format.
using DisplayTextCallback = bool (*)(std::string& text, ParameterValue value);

// Switches: the first word for exactly 1, the second otherwise (NaN included); always true.
bool FormatOnOff(std::string& text, ParameterValue value);     // "on" / "off"
bool FormatBitDepth(std::string& text, ParameterValue value);  // "64 Bit" / "32 Bit"
bool FormatLowHigh(std::string& text, ParameterValue value);   // "High" / "Low"

// "off" at one end of a range, otherwise false and the text untouched.
bool FormatOffAtZero(std::string& text, ParameterValue value);      // v == 0 (also -0)
bool FormatOffAbove19999(std::string& text, ParameterValue value);  // v > 19999
bool FormatOffBelow21(std::string& text, ParameterValue value);     // v < 21

}  // namespace Kelmora
