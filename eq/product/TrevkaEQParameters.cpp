/*
 * Turns the equalizer's parameter positions into levels, frequencies, gains and widths with their
 * texts, and builds the set of parameters a program holds. A scaler converts for whichever
 * parameter calls it. Widths and gains also look up their band's type in the owning program by
 * index distance, so the order of parameters within a band must not change. A linked switch hands
 * a change on to its twins, with a guard against the change coming back and a pause while stored
 * data is read. Copies lose their links, so LinkBandSwitches has to run once the parameters are in
 * their program.
 */
#include "eq/product/TrevkaEQParameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "eq/common/CommonResult.h"
#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQText.h"

namespace GenericPluginFramework {

namespace {

// The size passed for each text written below, so a caller's buffer must hold at least 64
// characters.
constexpr size_t kText = 64;

// The two halves of the level travel. Both directions compute in double and round once, with the
// same constants (divided by, never multiplied by a rounded reciprocal): a position's level taken
// back gives that position again, so no level creeps when a host sets back what it read.
constexpr double kLevelLogScale = 19.93;    // dB per decade, lower half
constexpr double kLevelLinearScale = 24.0;  // dB per unit of travel, upper half
constexpr double kLevelLinearOffset = 18.0;

// A typed number, limited to the range; the parameter's unit may follow it ("-3 dB", "440 Hz").
int32_t ParsePlain(GPFScaledFloat* parameter, const char* text, std::string_view unit) {
    // Filled in by the scan. When that fails, the function returns 0 before SetValue and the
    // parameter keeps its value.
    float value;
    if (parameter == nullptr || !TrevkaScanFloat(text, &value, {unit})) return 0;
    parameter->SetValue(value);
    return 1;
}

// Returns a view into the caller's text, not a copy, so that text must outlive the result. The
// casts are needed because isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A gain of a notch band shows "-inf" (the band has no gain to set).
bool IsNotchGain(const GPFScaledFloat* parameter) {
    // Works only from the index and the owner: a parameter outside a program, or beyond the 49
    // band parameters (seven bands of seven), is not a notch gain.
    const int32_t index = parameter->GetIndex();
    const GPFVstPreset* program = parameter->GetOwner();
    if (program == nullptr || index < 0 || index >= 49) return false;
    const int32_t kind = index % kBandKinds;
    // The type lies three places before the left gain and four before the right one, so both
    // channels' gains test the same type.
    const int32_t typeIndex = kind == kKindGainL ? index - 3 : kind == kKindGainR ? index - 4 : -1;
    return typeIndex >= 0 && program->GetParameter(typeIndex) != nullptr &&
           program->GetValueRounded(typeIndex) == 3;
}

// The parameter's own display format wins; the fallback serves only when it has none. Either must
// take one floating-point value.
void FormatPlain(GPFScaledFloat* parameter, char* text, const char* fallback) {
    const char* format = parameter->GetDisplayFormat();
    TrevkaFormat(text, kText, format != nullptr ? format : fallback, parameter->GetValue());
}

}  // namespace

// ---- scalers ------------------------------------------------------------------------------------

float LevelScaler::ToPlain(GPFScaledFloat*, float n) {
    // Written as a negated test so that NaN lands here too, along with zero and negatives, for
    // which log10 has no finite result.
    if (!(n > 0.0f)) return -96.0f;
    if (n < 0.5f) return static_cast<float>(kLevelLogScale * std::log10(static_cast<double>(n)));
    return static_cast<float>(kLevelLinearScale * static_cast<double>(n) - kLevelLinearOffset);
}

// Inverse of ToPlain, split at -6 dB: 0 dB gives 18 / 24 = 0.75, and 12 dB gives 1.25, which is
// limited to 1.
float LevelScaler::ToNormalized(GPFScaledFloat*, float v) {
    const double n = v < -6.0f ? std::pow(10.0, static_cast<double>(v) / kLevelLogScale)
                               : (static_cast<double>(v) + kLevelLinearOffset) / kLevelLinearScale;
    return static_cast<float>(std::clamp(n, 0.0, 1.0));
}

void LevelScaler::Format(GPFScaledFloat* parameter, char* text) {
    if (text == nullptr || parameter == nullptr || parameter->Definition() == nullptr) return;
    FormatPlain(parameter, text, "%+2.1f");
}

int32_t LevelScaler::Parse(GPFScaledFloat* parameter, const char* text) {
    return ParsePlain(parameter, text, "dB");
}

// The curve cancels out: k_ comes to ln(maximum / minimum), about 6.998 for 20 to 21896. Both
// limits must be above zero and the curve must not be zero.
LogScaler::LogScaler(float minimum, float maximum, float curve)
    : GPFScaler(minimum, maximum),
      k_(curve * std::log(std::pow(static_cast<double>(maximum) / minimum, 1.0 / curve))) {}

float LogScaler::ToPlain(GPFScaledFloat*, float n) {
    return static_cast<float>(min * std::exp(n * k_));
}

float LogScaler::ToNormalized(GPFScaledFloat*, float v) {
    // Zero, negatives and NaN have no usable logarithm and go to position 0. Other values are not
    // limited here: one below min gives a negative position.
    if (!(v > 0.0f)) return 0.0f;
    // In double throughout, as ToPlain: a position's frequency taken back gives that position.
    return static_cast<float>(std::log(static_cast<double>(v) / min) / k_);
}

void LogScaler::Format(GPFScaledFloat* parameter, char* text) {
    if (text == nullptr || parameter == nullptr) return;
    const float v = parameter->GetValue();
    // From 1000 upwards the decimals are dropped and the parameter's own format is not consulted.
    if (v >= 1000.0f)
        TrevkaFormat(text, kText, "%5.0f", v);
    else
        FormatPlain(parameter, text, "%3.1f");
}

int32_t LogScaler::Parse(GPFScaledFloat* parameter, const char* text) {
    // "2k", "2 kHz" and "2000 Hz" alike.
    return ParsePlain(parameter, text, "Hz");
}

// The range is the parameter's own, not the min and max held by the scaler.
float GainScaler::ToPlain(GPFScaledFloat* parameter, float n) {
    if (parameter == nullptr) return 0.0f;
    return GPFLinearMap(n, parameter->GetMin(), parameter->GetMax());
}

float GainScaler::ToNormalized(GPFScaledFloat* parameter, float v) {
    if (parameter == nullptr) return 0.0f;
    const float lo = parameter->GetMin(), hi = parameter->GetMax();
    // An empty range would divide by zero below.
    if (hi == lo) return 0.0f;
    // With -18 to 18, 6 dB gives 24 / 36, about 0.667.
    return (std::clamp(v, lo, hi) - lo) / (hi - lo);
}

void GainScaler::Format(GPFScaledFloat* parameter, char* text) {
    if (text == nullptr || parameter == nullptr) return;
    if (IsNotchGain(parameter)) {
        std::snprintf(text, kText, "-inf");
        return;
    }
    FormatPlain(parameter, text, "%2.1f");
}

int32_t GainScaler::Parse(GPFScaledFloat* parameter, const char* text) {
    if (parameter == nullptr || text == nullptr) return 0;
    // A notch band's own text is taken back as it stands: the gain it keeps does not change.
    if (IsNotchGain(parameter) && Trimmed(text) == "-inf") return 1;
    // A number typed for a notch band still sets its stored gain, although the text goes on
    // showing "-inf" while the type is notch.
    return ParsePlain(parameter, text, "dB");
}

// ---- linked switches ----------------------------------------------------------------------------

LinkedParameter::LinkedParameter(int32_t index, float defaultValue, float min, float max, const char* name,
                                 const char* label, const char* displayFormat, const char* scanFormat,
                                 int32_t flags)
    : GPFScaledFloat(index, defaultValue, min, max, name, label, displayFormat, scanFormat, flags) {}

// A copy keeps the settings but no links: links tie parameters of one program together.
LinkedParameter::LinkedParameter(const LinkedParameter& other)
    : GPFScaledFloat(other),
      follows_(other.follows_.load()),
      propagates_(other.propagates_.load()),
      mode_(other.mode_),
      listener_(other.listener_) {}

// Clears both directions, so that no twin keeps a pointer to this object. The second loop edits
// p's list directly: RemoveLink would call back and erase from backLinks_ while it is being
// walked.
LinkedParameter::~LinkedParameter() {
    for (LinkedParameter* twin : links_) twin->RemoveBackLink(this);
    for (LinkedParameter* p : backLinks_)
        p->links_.erase(std::remove(p->links_.begin(), p->links_.end(), this), p->links_.end());
}

// The clone must be a LinkedParameter as well, since CopyFrom compares exact types and
// LinkBandSwitches casts to this class.
GPFParameterBase* LinkedParameter::Clone() const {
    auto* clone = new LinkedParameter(*this);
    clone->changed_.store(GetChanged() != 0 ? 2 : 0, std::memory_order_relaxed);
    return clone;
}

// Does nothing for itself or for another type. Otherwise it takes over the settings and then drops
// this object's links in both directions, so they have to be made again afterwards.
void LinkedParameter::CopyFrom(const GPFParameterBase& other) {
    if (&other == this || typeid(other) != typeid(*this)) return;
    const auto& same = static_cast<const LinkedParameter&>(other);
    GPFScaledFloat::CopyFrom(other);
    propagates_.store(same.propagates_.load());
    follows_.store(same.follows_.load());
    mode_ = same.mode_;
    listener_ = same.listener_;
    while (!links_.empty()) RemoveLink(links_.back());
    while (!backLinks_.empty()) backLinks_.back()->RemoveLink(this);
}

// While reading_ is above zero Propagate does nothing, so loading one switch cannot overwrite its
// twin. It is a counter rather than a flag so that nested reads stay covered until the outermost
// one ends.
CommonResult LinkedParameter::Read(ICommonStream* stream) {
    reading_.fetch_add(1);
    const CommonResult rc = GPFScaledFloat::Read(stream);
    reading_.fetch_sub(1);
    return rc;
}

// Paused like Read, for data that is set directly.
int32_t LinkedParameter::SetData(const void* data, int32_t size) {
    reading_.fetch_add(1);
    const int32_t rc = GPFScaledFloat::SetData(data, size);
    reading_.fetch_sub(1);
    return rc;
}

// Links may run both ways: A sets B, and B's own Propagate calls A again. A's inUpdate_ is still 1
// then, so the inner call returns and the recursion ends.
void LinkedParameter::SetValueClamped(const float* value) {
    int32_t expected = 0;
    if (!inUpdate_.compare_exchange_strong(expected, 1)) return;  // came back through a twin
    const float old = Value();
    GPFScaledFloat::SetValueClamped(value);
    // Measured from the stored value after the base call, so twins get the movement that really
    // took place, not the one asked for.
    Propagate(Value() - old);
    inUpdate_.store(0);
}

// A change passes only if this parameter propagates, nothing is being read and the twin follows.
// In mode_, bit 0 hands over the value itself and bit 1 the name as well.
void LinkedParameter::Propagate(float delta) {
    if (!propagates_.load() || reading_.load()) return;
    for (LinkedParameter* twin : links_) {
        if (!twin->follows_.load()) continue;
        // Without bit 0 the twin keeps its distance: a move from 0.25 to 0.5 takes a twin at 0.5
        // to 0.75.
        const float v = (mode_ & 1) ? Value() : twin->Value() + delta;
        twin->SetValueClamped(&v);
        if (mode_ & 2) {
            char name[kGPFMaxNameLength + 1];
            GetName(name);
            twin->SetName(name);
        }
        // Comes after the twin was set, so the listener gets its new value under its own index.
        if (listener_ != nullptr) listener_->setParameterAutomated(twin->GetIndex(), twin->GetVstValue());
    }
}

// Makes a one-way link, with a back link in the twin for cleaning up. Linking both ways takes a
// second call from the twin. Null, itself and a duplicate are refused.
int32_t LinkedParameter::AddLink(LinkedParameter* twin) {
    if (twin == nullptr || twin == this || HasLink(twin)) return CommonCode::Fail;
    links_.push_back(twin);
    return twin->AddBackLink(this);
}

// Undoes this direction only; a link from the twin to this parameter stays.
int32_t LinkedParameter::RemoveLink(LinkedParameter* twin) {
    auto it = std::find(links_.begin(), links_.end(), twin);
    if (it == links_.end()) return CommonCode::Fail;
    links_.erase(it);
    return twin->RemoveBackLink(this);
}

bool LinkedParameter::HasLink(LinkedParameter* p) const {
    return std::find(links_.begin(), links_.end(), p) != links_.end();
}

bool LinkedParameter::HasBackLink(LinkedParameter* p) const {
    return std::find(backLinks_.begin(), backLinks_.end(), p) != backLinks_.end();
}

// Changes the follow switch of the linked twin with that index, not of this parameter. Without
// such a twin nothing happens.
void LinkedParameter::SetFollow(int32_t index, int32_t on) {
    for (LinkedParameter* twin : links_) {
        if (twin->GetIndex() != index) continue;
        twin->SetFollows(on);
        return;
    }
}

// Call it only through AddLink. Each back link needs its matching link in p, because CopyFrom
// empties this list through p's RemoveLink and would never finish on an unmatched one.
int32_t LinkedParameter::AddBackLink(LinkedParameter* p) {
    if (p == nullptr || HasBackLink(p)) return CommonCode::Fail;
    backLinks_.push_back(p);
    return 0;
}

int32_t LinkedParameter::RemoveBackLink(LinkedParameter* p) {
    auto it = std::find(backLinks_.begin(), backLinks_.end(), p);
    if (it == backLinks_.end()) return CommonCode::Fail;
    backLinks_.erase(it);
    return 0;
}

// ---- band width ---------------------------------------------------------------------------------

CustomScaledBandwidth::CustomScaledBandwidth(int32_t index, float defaultValue, float min, float max,
                                             const char* name, const char* label, const char* displayFormat,
                                             const char* scanFormat, int32_t flags)
    : GPFScaledFloat(index, defaultValue, min, max, name, label, displayFormat, scanFormat, flags) {}

// Octaves for a peak, a slope index for the two shelves, a quality for a notch or any other value.
// The units are static, so the returned references stay valid.
const CustomScaledBandwidth::Unit& CustomScaledBandwidth::UnitOf(int32_t bandType) {
    static const Unit kOctaves{0.1f, 4.0f, "%3.1f", false};
    static const Unit kSlope{0.0f, 3.0f, "%2.0fdB", true};
    static const Unit kQuality{1.0f, 100.0f, "%3.1f", false};
    if (bandType == 0) return kOctaves;
    if (bandType == 1 || bandType == 2) return kSlope;
    return kQuality;
}

GPFParameterBase* CustomScaledBandwidth::Clone() const {
    auto* clone = new CustomScaledBandwidth(*this);
    clone->changed_.store(GetChanged() != 0 ? 2 : 0, std::memory_order_relaxed);
    return clone;
}

void CustomScaledBandwidth::CopyFrom(const GPFParameterBase& other) {
    if (&other == this || typeid(other) != typeid(*this)) return;
    GPFScaledFloat::CopyFrom(other);
}

// The type must sit two places before the width. Outside a program, or without a parameter there,
// the band counts as a peak.
int32_t CustomScaledBandwidth::GetBandType() const {
    const GPFVstPreset* program = GetOwner();
    if (program == nullptr || program->GetParameter(GetIndex() - 2) == nullptr) return 0;
    return program->GetValueRounded(GetIndex() - 2);
}

// The converters are pure functions of the position and the unit, so readers on other threads
// never see a half-made conversion.
float CustomScaledBandwidth::GetValue() const {
    const Unit& u = UnitOf(GetBandType());
    const float plain = GPFLinearMap(Value(), u.min, u.max);
    // Slopes snap to a whole index, halves upwards: position 0.25 gives 0.75 on the 0 to 3 range,
    // so index 1.
    return u.slope ? std::floor(plain + 0.5f) : plain;
}

// The limits follow the band's type while the stored position stays put: position 0.5 reads as
// 2.05 octaves on a peak and as quality 50.5 on a notch.
float CustomScaledBandwidth::GetMin() const {
    return UnitOf(GetBandType()).min;
}
float CustomScaledBandwidth::GetMax() const {
    return UnitOf(GetBandType()).max;
}

// NaN changes nothing. The returned value is read back, so on a shelf 1.4 is stored as its exact
// position but returned as 1.
float CustomScaledBandwidth::SetValue(float v) {
    if (std::isnan(v)) return GetValue();
    const Unit& u = UnitOf(GetBandType());
    const float position = (std::clamp(v, u.min, u.max) - u.min) / (u.max - u.min);
    SetValueClamped(&position);
    return GetValue();
}

void CustomScaledBandwidth::GetDisplay(char* text) {
    if (text == nullptr) return;
    const Unit& u = UnitOf(GetBandType());
    // Slope indexes are shown in dB as 3 * (index + 1), so index 1 reads " 6dB".
    if (u.slope)
        TrevkaFormat(text, kText, u.format, 3.0 * (GetValue() + 1.0));
    else
        TrevkaFormat(text, kText, u.format, GetValue());
}

// Formats a given value in the band's current unit and leaves the parameter alone.
void CustomScaledBandwidth::FormatValue(char* text, float value) {
    if (text == nullptr) return;
    const Unit& u = UnitOf(GetBandType());
    // Must precede the clamp, which would let NaN through. Infinities of either sign also become
    // the minimum.
    if (!std::isfinite(value)) value = u.min;
    value = std::clamp(value, u.min, u.max);
    if (u.slope)
        TrevkaFormat(text, kText, u.format, 3.0 * (std::floor(value + 0.5f) + 1.0));
    else
        TrevkaFormat(text, kText, u.format, value);
}

int32_t CustomScaledBandwidth::SetFromDisplay(const char* text) {
    float x;
    const Unit& u = UnitOf(GetBandType());
    // A slope is shown and typed in dB ("12dB"); octaves and qualities are plain numbers.
    if (!(u.slope ? TrevkaScanFloat(text, &x, {"dB"}) : TrevkaScanFloat(text, &x))) return 0;
    // Dividing by 4 and dropping the fraction undoes 3 * (index + 1): 9 / 4 is 2.25, so index 2.
    // Larger entries such as 24 are limited to 3.
    if (u.slope) {
        // " 3dB", " 6dB", " 9dB" and "12dB" give slope indexes 0 to 3.
        const float slope = std::clamp(std::trunc(std::floor(x + 0.5f) / 4.0f), 0.0f, 3.0f);
        SetValue(slope);
    } else {
        SetValue(x);
    }
    return 1;
}

// ---- the parameter set --------------------------------------------------------------------------

void AddTrevkaEQParameters(GPFVstPreset& program) {
    using Float = GPFStdParameter<float>;
    using Long = GPFStdParameter<int32_t>;
    // The prototypes; every parameter is a clone of one of them (sharing its definition and scaler).
    GPFScaledFloat gain(0, 0, -18, 18, "", "dB", "%2.1f", "%f", 0);
    gain.SetScaler(new GainScaler(-18, 18));
    LinkedParameter bandSwitch(0, 0, 0, 1, "", "", "%1f", "%f", 0);
    // Bit 0 alone: a twin takes the same on or off state, but ActiveL and ActiveR keep their own
    // names.
    bandSwitch.SetMode(1);
    // A band's two switches stay linked, but neither follows the other by itself: the editor moves
    // the twin of a clicked switch as part of the click, so that host automation of one switch
    // changes that switch only and is never reported back from inside the host's own call.
    bandSwitch.SetFollows(0);
    GPFScaledFloat level(0, 0, -96, 6, "", "dB", "%+2.1f", "%f", 0);
    level.SetScaler(new LevelScaler());
    // The range 0 to 1 is that of the position; the plain limits come from UnitOf.
    CustomScaledBandwidth width(0, 0.5f, 0, 1, "", "", "%1.2f", "%f", 0);
    GPFScaledFloat frequency(0, 0, 20, 21896, "", "Hz", "%3.1f", "%f", 0);
    // LogScaler converts with its own limits, unlike GainScaler, so these must match the range
    // given to the prototype.
    frequency.SetScaler(new LogScaler(20, 21896, 1));
    Long type(0, 0, 0, 3, "", "", "%d", "%d", 0);
    Long onOff(0, 0, 0, 1, "", "", "%1d", "%d", 0);
    Long steps16(0, 0, 0, 15, "", "", "%02d: ", "%d", 0);
    Long steps784(0, 0, 0, 783, "", "", "%03d: ", "%d", 0);
    Float loudness(0, 0, -6, 6, "", "", "%1.1f", "%f", 0);
    Float treble(0, 0, -9, 9, "", "", "%1.1f", "%f", 0);
    Float large(0, 0, 0, 999999, "", "", "%f", "%f", 0);
    Float twelve(0, 0, 0, 12, "", "", "%f", "%f", 0);
    Float unit(0, 0, 0, 1, "", "", "%f", "%f", 0);
    GPFScaledFloat difference(0, 0, -112, 112, "", "dB", "%3.1f", "%f", 0);
    GPFOnOffValue onOffValue(0, 0, 0, 1, "", "", "%1d", "%d", 0);

    // A failed clone or a refused parameter ends the build with an exception, so a normal return
    // means the set is complete.
    auto add = [&](GPFParameterBase* p) {
        if (p == nullptr || program.AddParameter(p) == 0) CommonThrow(CommonCode::OutOfMemory);
    };
    constexpr int32_t kPublic = 69, kPrivate = 34;
    const float frequencies[7] = {63, 250, 500, 1500, 3000, 5000, 8000};
    const int32_t types[7] = {1, 0, 0, 0, 0, 0, 2};
    // Positions, not plain widths: 0.4872 is 0.1 + 3.9 * 0.4872, about 2 octaves, and 0.2308 about
    // 1 octave. On the shelves, 0.25 and 0.2308 both round to slope index 1. These agree with the
    // flat record.
    const float widths[7] = {0.25f, 0.4872f, 0.4872f, 0.4872f, 0.4872f, 0.2308f, 0.2308f};
    // Type, frequency and width exist once per band and serve both channels; only the switch and
    // the gain are separate for left and right.
    for (int32_t b = 0; b < 7; ++b) {
        add(bandSwitch.CloneAs(1, BandParameter(b, kKindActiveL), "ActiveL", kPublic));
        add(bandSwitch.CloneAs(1, BandParameter(b, kKindActiveR), "ActiveR", kPublic));
        add(type.CloneAs(types[b], BandParameter(b, kKindType), "Type", kPublic));
        add(frequency.CloneAs(frequencies[b], BandParameter(b, kKindFreq), "Freq", kPublic));
        add(width.CloneAs(widths[b], BandParameter(b, kKindWidth), "Width", kPublic));
        add(gain.CloneAs(0, BandParameter(b, kKindGainL), "GainL", kPublic));
        add(gain.CloneAs(0, BandParameter(b, kKindGainR), "GainR", kPublic));
    }
    add(level.CloneAs(0, kParamInLeft, "In Left: ", kPublic));
    add(level.CloneAs(0, kParamInRight, "In Right: ", kPublic));
    add(level.CloneAs(0, kParamOutLeft, "Out Left: ", kPublic));
    add(level.CloneAs(0, kParamOutRight, "Out Right: ", kPublic));
    // Soft saturation and link start switched on, as in the flat record.
    add(onOff.CloneAs(1, kParamSoftSat, "SoftSat", kPublic));
    add(onOff.CloneAs(0, kParamJoystick, "Joystick", kPublic));
    add(loudness.CloneAs(0, kParamLoudness, "Loudness", kPublic));
    add(treble.CloneAs(0, kParamTreble, "Treble", kPublic));
    add(onOff.CloneAs(1, kParamLink, "Link", kPublic));
    add(difference.CloneAs(0, kParamInDifference, "LR In DifPar", kPublic));
    add(difference.CloneAs(0, kParamOutDifference, "LR Out DifPar", kPublic));
    // From here the indexes are plain numbers and the names empty. They run from 60 to 81 with no
    // gap and no repeat.
    add(twelve.CloneAs(12, 60, "", kPrivate));
    add(large.CloneAs(1, 61, "", kPrivate));
    add(twelve.CloneAs(12, 62, "", kPrivate));
    add(onOff.CloneAs(0, 63, "", kPrivate));
    for (int32_t i : {64, 65, 66}) add(unit.CloneAs(0, i, "", kPrivate));
    for (int32_t i : {67, 68, 69}) add(onOff.CloneAs(0, i, "", kPrivate));
    add(steps16.CloneAs(0, 70, "", kPrivate));
    add(onOff.CloneAs(0, 71, "", kPrivate));
    add(steps784.CloneAs(0, 72, "", kPrivate));
    for (int32_t i : {73, 74, 75, 76}) add(level.CloneAs(0, i, "", kPrivate));
    add(unit.CloneAs(0, 77, "", kPrivate));
    for (int32_t i : {78, 79}) add(difference.CloneAs(0, i, "", kPrivate));
    for (int32_t i : {80, 81}) add(onOffValue.CloneAs(1, i, "", kPrivate));
}

// Needs the parameters to be in the program already. The HasLink checks make repeated calls
// harmless, and a band whose switches are absent or of another class is skipped. The links alone
// move nothing while the switches' follow setting is off.
void LinkBandSwitches(GPFVstPreset& program) {
    for (int32_t b = 0; b < 7; ++b) {
        auto* left = dynamic_cast<LinkedParameter*>(program.GetParameter(BandParameter(b, kKindActiveL)));
        auto* right = dynamic_cast<LinkedParameter*>(program.GetParameter(BandParameter(b, kKindActiveR)));
        if (left == nullptr || right == nullptr) continue;
        if (!left->HasLink(right)) left->AddLink(right);
        if (!right->HasLink(left)) right->AddLink(left);
    }
}

}  // namespace GenericPluginFramework
