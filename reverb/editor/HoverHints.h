#pragma once
// The texts of the hover help: the six lines the info display shows for the control under the
// pointer, by the control's tag, read from the current program.
#include <array>
#include <string>

namespace Kelmora {
class CPreset;
}

namespace Naldor_Reverb {

using HintLines = std::array<std::string, 6>;

// The hint of a control: a parameter control its name and value, the two graphic displays a
// small table, the navigation, preset and meter controls a fixed caption, the Dry and Wet knobs
// also their mute state. Tags that are no parameter (page buttons, value fields, options) give
// six empty lines. The fader's hint is the one of the handle under the pointer (its tag).
HintLines HintForTag(const Kelmora::CPreset& preset, long tag);

// Line 2 of the frequency display's table: both crossovers with their units, right-aligned in
// six characters each.
std::string CrossoverValuesLine(const Kelmora::CPreset& preset);
// Line 5: the three ratios, the low one unpadded, mid and high right-aligned in four characters.
std::string RatioValuesLine(const Kelmora::CPreset& preset);
// A band's reverb time: ratio times decay, two decimals right-aligned in five characters, a
// blank and the decay's unit.
std::string BandTimeLine(const Kelmora::CPreset& preset, int ratioIndex);

}  // namespace Naldor_Reverb
