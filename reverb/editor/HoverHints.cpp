/*
 * Turns a control tag and a preset into the six strings of the hover help. HintForTag switches on
 * the tag and fills the lines either through the small helpers Caption and ParameterHint or, for
 * the two graphic displays, through the line builders that format crossovers, ratios and band
 * times. The preset is only read and nothing is kept between calls, so the same tag and program
 * give the same text. Lines that a case does not set stay empty strings.
 */
#include "reverb/editor/HoverHints.h"

#include "reverb/editor/EditorTags.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "reverb/programs/CPreset.h"
#include "reverb/programs/ParameterIndex.h"

using namespace Kelmora;

namespace Naldor_Reverb {
namespace {

std::string Name(const CPreset& p, int i) {
    return p.GetParameterName(i);
}
std::string Value(const CPreset& p, int i) {
    return p.GetDisplayTextWithUnit(i, " ");
}

// The classic locale keeps a point as the decimal sign and adds no digit grouping, whatever global
// locale the host has set.
std::ostringstream ClassicStream() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// The line counts from 0 and must stay within 0 to 5, as the array index is not checked.
HintLines Caption(int line, const char* text) {
    HintLines lines;
    lines[line] = text;
    return lines;
}

HintLines ParameterHint(const CPreset& p, int index) {
    HintLines lines;
    lines[1] = Name(p, index);
    lines[3] = Value(p, index);
    return lines;
}

}  // namespace

std::string CrossoverValuesLine(const CPreset& p) {
    std::ostringstream out = ClassicStream();
    // The value and its unit are joined before they reach the stream, because setw pads only the
    // next item. A five-character text gets one blank in front; one longer than six is not cut and
    // widens the line.
    out << "  " << std::setw(6) << p.GetDisplayText(kCrossLoMid) + p.GetUnit(kCrossLoMid) << "  "
        << std::setw(6) << p.GetDisplayText(kCrossMidHi) + p.GetUnit(kCrossMidHi);
    return out.str();
}

std::string RatioValuesLine(const CPreset& p) {
    std::ostringstream out = ClassicStream();
    out << "    " << p.GetDisplayText(kLoRatio) << "  " << std::setw(4) << p.GetDisplayText(kMidRatio)
        << "   " << std::setw(4) << p.GetDisplayText(kHiRatio);
    return out.str();
}

std::string BandTimeLine(const CPreset& p, int ratioIndex) {
    // Both factors are plain values, not normalized ones: ratio 1.5 with decay 2.0 gives 3.00,
    // padded to five characters as " 3.00".
    const float product = p.GetValue(ratioIndex).ToFloat() * p.GetValue(kDecay).ToFloat();
    std::ostringstream out = ClassicStream();
    out << std::fixed << std::setprecision(2) << std::setw(5) << product << " " << p.GetUnit(kDecay);
    return out.str();
}

HintLines HintForTag(const CPreset& p, long signedTag) {
    // A negative tag becomes a very large unsigned number, so it fails the INT32_MAX test in the
    // default case and gives six empty lines.
    const unsigned long tag = static_cast<unsigned long>(signedTag);
    switch (tag) {
        case kDryLevel:
        case kWetLevel: {
            const int index = static_cast<int>(tag);
            // The mute state lives in a separate enable parameter, so the level's own value is
            // still shown while muted.
            const bool on = p.GetValue(index == kDryLevel ? kDryLevelEnable : kWetLevelEnable).ToBool();
            HintLines lines;
            lines[1] = Name(p, index) + (on ? "" : " [muted]");
            lines[3] = Value(p, index);
            lines[5] = on ? "alt-click to mute" : "alt-click to unmute";
            return lines;
        }
        case kCrossoverSliderTag: {
            HintLines lines;
            lines[0] = Name(p, kCrossLoMid);
            lines[1] = Value(p, kCrossLoMid);
            lines[3] = Name(p, kCrossMidHi);
            lines[4] = Value(p, kCrossMidHi);
            return lines;
        }
        case kFrequencyDisplayTag:
            return {"  Crossover", "   Lo-Mid   Mid-Hi",   CrossoverValuesLine(p),
                    "Ratio",       "   Low   Mid   High ", RatioValuesLine(p)};
        case kReverbDisplayTag:
            return {" Low Reverb Time",         BandTimeLine(p, kLoRatio), " Mid Reverb Time",
                    BandTimeLine(p, kMidRatio), " High Reverb Time",       BandTimeLine(p, kHiRatio)};
        case kRoomTypePrevTag:
            return Caption(2, "Previous Roomtype");
        case kRoomTypeNextTag:
            return Caption(2, "Next Roomtype");
        case kPresetPrevTag:
            return Caption(2, "Previous Preset");
        case kPresetNextTag:
            return Caption(2, "Next Preset");
        case kRoomTypePictureTag:
            return ParameterHint(p, kRevType);
        case kPresetNameTag:
            return Caption(2, "Preset Name");
        case kOutputMeterTag:
        // Both meters share one text that covers the two of them.
        case kInputMeterTag:
            return {"Left VU:", "Input Signal", "", "Right VU:", "Output Signal", ""};
        case kPresetMenuTag:
            return Caption(2, "Preset Handling");
        case kQuickSaveTag:
            return Caption(2, "Quick Save");
        default:
            // Parameter controls (2..144) and everything else: name and value, empty for tags
            // that are not parameters.
            return tag <= static_cast<unsigned long>(INT32_MAX) ? ParameterHint(p, static_cast<int>(tag))
                                                                : HintLines{};
    }
}

}  // namespace Naldor_Reverb
