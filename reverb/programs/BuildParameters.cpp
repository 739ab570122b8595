/*
 * Builds the reverb's parameters and the programs that start out with them. One prototype per kind
 * of control carries the range, unit, formats, scaling and text callbacks; each parameter is a
 * clone of a prototype with its own index, name, initial value and flags. BuildParameterSet
 * collects the clones in one preset, and BuildParameters copies that preset into every program of
 * the bank and once more for the current program. The prototypes and the collected set are
 * temporary, while the bank and the caller keep their own copies.
 */
#include "reverb/programs/BuildParameters.h"

#include <cmath>

#include "reverb/params/ParameterKinds.h"
#include "reverb/programs/ParameterIndex.h"

namespace Kelmora {
namespace {

// The position in this list is the stored value of Rev Type, so reordering the names would change
// what existing programs show. The length must agree with the count given to CIndexedStrings and
// with the 0..9 range of revType.
const char* const kRoomTypeNames[] = {"smooth", "small", "large", "medium",    "strong",
                                      "fast",   "open",  "wide",  "slap back", "dense"};

// -96 dB and +6 dB as the nearest floats.
const float kLevelMin = static_cast<float>(std::pow(10.0, -96.0 / 20.0));
// A level of d dB is the gain 10^(d/20): -96 dB gives about 0.0000158 and +6 dB about 1.995.
const float kLevelMax = static_cast<float>(std::pow(10.0, 6.0 / 20.0));

constexpr int kVisible = kParameterHostVisible;
constexpr int kInternal = kParameterInternal;

// The Room Width unit is the single Windows-1252 byte of the degree sign: stored documents and the
// editor's font both expect that byte, not a UTF-8 sequence.
const std::string kDegreeUnit = "\xB0";

// Every kind built once, with index 0, value 0 (clamped to the minimum), no name and flag 1, then
// finished with the settings that constructors do not take.
struct Prototypes {
    // The leading numbers are index, value, minimum, maximum and default. Here the value 0 lies
    // below the minimum, so the prototype itself starts at 0.2; the clones get their own initial
    // value later.
    PowerParameter decay{0, 0.0f, 0.2f, 45.2f, 1.8f, "", "s", "%3.3f", "%f", kVisible};
    PowerParameter roomSize{0, 0.0f, 2.0f, 62.0f, 40.0f, "", "mtr", "%2.2f", "%f", kVisible};
    SquareParameter predelay{0, 0.0f, 0.0f, 1000.0f, 0.0f, "", "ms", "%.0f", "%f", kVisible};
    RatioParameter ratio{0, 0.0f, 0.05f, 5.0f, 1.0f, "", "x", "%1.2f", "%f", kVisible};
    LinearParameter percent{0, 0.0f, 0.0f, 100.0f, 0.0f, "", "%", "%3.0f", "%f", kVisible};
    LinearParameter roomWidth{0, 0.0f, 0.0f, 180.0f, 160.0f, "", kDegreeUnit, "%3.0f", "%f", kVisible};
    SquareParameter crossLoMid{0, 0.0f, 20.0f, 5500.0f, 800.0f, "", "Hz", "%5.0f", "%f", kVisible};
    SquareParameter crossMidHi{0, 0.0f, 200.0f, 16000.0f, 4000.0f, "", "Hz", "%5.0f", "%f", kVisible};
    SquareParameter loCut{0, 0.0f, 20.0f, 10000.0f, 20.0f, "", "Hz", "%5.0f", "%f", kVisible};
    SquareParameter hiCut{0, 0.0f, 200.0f, 20000.0f, 12000.0f, "", "Hz", "%5.0f", "%f", kVisible};
    SwitchParameter quality{0, 0, 0, 1, 1, "", "", "%1d", "%i", kVisible};
    SwitchParameter bitDepth{0, 0, 0, 1, 0, "", "", "%1d", "%i", kVisible};
    SwitchParameter enable{0, 0, 0, 1, 1, "", "", "%1d", "%i", kVisible};
    LinearParameter echoSize{0, 0.0f, 50.0f, 750.0f, 400.0f, "", "ms", "%3.0f", "%f", kVisible};
    // Same range and format as percent, but a prototype of its own because its text callback shows
    // a word at zero.
    LinearParameter echoInt{0, 0.0f, 0.0f, 100.0f, 0.0f, "", "%", "%3.0f", "%f", kVisible};
    IndexedParameter revType{0, 0, 0, 9, 0, "", "", kVisible};
    LevelParameter dryLevel{0, 0.0f, kLevelMin, kLevelMax, 1.0f, "", "dB", "%2.2f", "%f", kVisible};
    LevelParameter wetLevel{0, 0.0f, kLevelMin, kLevelMax, 1.0f, "", "dB", "%2.2f", "%f", kVisible};
    SquareParameter crossDisplay{0, 0.0f, 20.0f, 16000.0f, 20.0f, "", "", kVisible};
    FlagParameter flag{0, 0, 0, 1, 0, "", "", kVisible};

    // These settings have to be complete before the first copy is taken, since a change to a
    // prototype does not reach copies already made.
    Prototypes() {
        CVstDisplayIndexed<int> roomTypes("", "");
        CIndexedStrings* names = new CIndexedStrings(kRoomTypeNames, 10);
        roomTypes.SetIndexedStrings(names);
        names->Release();  // the display is now the list's only holder
        revType.SetDisplay(roomTypes);

        dryLevel.GetDisplay().SetLowerLimit(kLevelMin);
        wetLevel.GetDisplay().SetLowerLimit(kLevelMin);
        decay.GetScaling().exponent = 3.0f;
        roomSize.GetScaling().exponent = 0.75f;
        // The callbacks show a word at the end of the range where the filter does nothing: 20 Hz
        // for the low cut, 20000 Hz for the high cut.
        loCut.GetDisplay().textCallback = FormatOffBelow21;
        hiCut.GetDisplay().textCallback = FormatOffAbove19999;
        echoInt.GetDisplay().textCallback = FormatOffAtZero;
        quality.GetDisplay().textCallback = FormatLowHigh;
        bitDepth.GetDisplay().textCallback = FormatBitDepth;
        enable.GetDisplay().textCallback = FormatOnOff;
    }
};

// A copy of a prototype with another default, stored as given (no clamping).
template <typename Kind>
Kind WithDefault(const Kind& prototype, float defaultValue) {
    Kind copy(prototype);
    copy.SetDefault(ParameterValue(defaultValue));
    return copy;
}

}  // namespace

// Default and initial value are separate settings: the default comes with the prototype, the
// initial value with the add call. A control whose default differs from its prototype's needs a
// WithDefault copy first.
std::unique_ptr<CPreset> BuildParameterSet() {
    const Prototypes p;
    const LinearParameter diffusion = WithDefault(p.percent, 70.0f);
    const LinearParameter density = WithDefault(p.percent, 80.0f);
    const LinearParameter spread = WithDefault(p.percent, 10.0f);
    const LinearParameter modulation = WithDefault(p.echoInt, 20.0f);  // keeps "off" at zero
    const RatioParameter hiRatio = WithDefault(p.ratio, 0.6f);

    auto set = std::make_unique<CPreset>("default");
    // AddParameter silently discards a parameter whose index is already held, so a repeated index
    // below would lose the later entry without an error.
    const auto add = [&set](const auto& prototype, ParameterIndex index, const char* name,
                            ParameterValue initial, int flags) {
        set->AddParameter(prototype.CloneWith(index, initial, name, flags));
    };

    // Starts at the minimum, -96 dB, although the default is 1.0, which is 0 dB.
    add(p.dryLevel, kDryLevel, "DryLevel", ParameterValue(kLevelMin), kVisible);
    add(p.wetLevel, kWetLevel, "WetLevel", ParameterValue(1.0f), kVisible);
    // The literal's type matters: switches, flags and the room type take an int, the other kinds a
    // float.
    add(p.revType, kRevType, "Rev Type", ParameterValue(0), kVisible);
    add(p.decay, kDecay, "Decay", ParameterValue(1.8f), kVisible);
    add(p.roomSize, kRoomSize, "Room Size", ParameterValue(40.0f), kVisible);
    add(diffusion, kDiffusion, "Diffusion", ParameterValue(70.0f), kVisible);
    add(density, kDensity, "Density", ParameterValue(80.0f), kVisible);
    add(p.percent, kAttack, "Attack", ParameterValue(0.0f), kVisible);
    add(spread, kSpread, "Spread", ParameterValue(10.0f), kVisible);
    add(p.predelay, kPredelay, "Predelay", ParameterValue(0.0f), kVisible);
    add(hiRatio, kHiRatio, "Hi Ratio", ParameterValue(0.6f), kVisible);
    add(p.ratio, kMidRatio, "Mid Ratio", ParameterValue(1.0f), kVisible);
    add(p.ratio, kLoRatio, "Lo Ratio", ParameterValue(1.0f), kVisible);
    add(p.crossLoMid, kCrossLoMid, "Cross Lo-Mid", ParameterValue(800.0f), kVisible);
    add(p.crossMidHi, kCrossMidHi, "Cross Mid-Hi", ParameterValue(4000.0f), kVisible);
    add(p.roomWidth, kRoomWidth, "Room Width", ParameterValue(160.0f), kVisible);
    // Starts at 10 while its default is 20.
    add(modulation, kModulation, "Modulation", ParameterValue(10.0f), kVisible);
    add(p.echoInt, kEchoInt, "Echo Int", ParameterValue(0.0f), kVisible);
    add(p.echoSize, kEchoSize, "Echo Size", ParameterValue(400.0f), kVisible);
    add(p.loCut, kLoCut, "Lo Cut", ParameterValue(20.0f), kVisible);
    add(p.hiCut, kHiCut, "Hi Cut", ParameterValue(12000.0f), kVisible);
    add(p.quality, kQuality, "Quality", ParameterValue(1), kVisible);
    add(p.enable, kDryLevelEnable, "DryLevel Enable", ParameterValue(1), kVisible);
    add(p.enable, kWetLevelEnable, "WetLevel Enable", ParameterValue(1), kVisible);
    // The flags given here replace the prototype's kVisible. This entry and the five after it
    // count as internal, which leaves 24 parameters for the host.
    add(p.bitDepth, kBitDepth, "BitDepth", ParameterValue(0), kInternal);
    add(p.crossDisplay, kCrossDisp1, "kCrossDisp1", ParameterValue(20.0f), kInternal);
    // Shares the prototype of kCrossDisp1 but starts at the other end of its range, 16000 instead
    // of 20.
    add(p.crossDisplay, kCrossDisp2, "kCrossDisp2", ParameterValue(16000.0f), kInternal);
    add(p.flag, kLoCutOnOff, "kLoCutOnOff", ParameterValue(0), kInternal);
    add(p.flag, kHiCutOnOff, "kHiCutOnOff", ParameterValue(0), kInternal);
    add(p.flag, kIsLocked, "IsLocked", ParameterValue(0), kInternal);
    return set;
}

// The bank must be filled before the current program is taken from it. With an empty bank passed
// in, a startPresetIndex outside 0..9 makes GetPreset throw std::out_of_range, and the programs
// already added stay in the bank.
std::unique_ptr<CPreset> BuildParameters(CPresetBank& bank, int startPresetIndex) {
    const std::unique_ptr<CPreset> set = BuildParameterSet();
    // CloneWithName makes a deep copy each time, so editing one program cannot change another.
    for (int i = 0; i < kProgramCount; ++i) bank.AddPreset(set->CloneWithName("Init Programm"));
    // Changes to this copy do not reach the bank until someone stores them with SetPreset.
    return std::unique_ptr<CPreset>(bank.GetPreset(startPresetIndex)->Clone());
}

}  // namespace Kelmora
