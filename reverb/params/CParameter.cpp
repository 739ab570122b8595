/*
 * Keeps one ranged value and translates it between plain, normalized, text and stored forms.
 * SetValue, SetNormalized, SetFromText and ReadValue all end in Convert and Clamp, and each
 * accepted change first moves the old value into previous_. Normalized figures come from the
 * scaling policy, which sees the value and range as floats, and texts come from the display
 * policy. The members are plain and hold no lock, so a parameter changed on one thread while
 * another uses it needs synchronisation by the caller.
 */
#include "reverb/params/CParameter.h"

#include <cmath>
#include <istream>
#include <string_view>
#include <locale>
#include <memory>
#include <ostream>
#include <type_traits>

#include "reverb/params/NumberText.h"

namespace Kelmora {
namespace {

// Lengths count bytes, not letters, and the first two apply in the constructor only: SetName and
// SetUnit store what they get.
constexpr std::size_t kMaxNameLength = 24;
constexpr std::size_t kMaxUnitLength = 8;
constexpr std::size_t kMaxDisplayTextLength = 64;

// What a default-constructed display holds, so that both constructor forms give the same display.
template <typename T>
const char* const kDefaultFormat = std::is_floating_point_v<T> ? "%f" : "%i";

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only ASCII A to Z and ignores the locale; other bytes must be equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The text without the unit after it ("-oo dB" -> "-oo"), or unchanged.
std::string_view WithoutUnit(std::string_view text, std::string_view unit) {
    if (unit.empty() || text.size() < unit.size()) return text;
    if (!SameIgnoringCase(text.substr(text.size() - unit.size()), unit)) return text;
    return Trimmed(text.substr(0, text.size() - unit.size()));
}

}  // namespace

template <typename T, template <typename> class Display, typename Scaling>
CParameter<T, Display, Scaling>::CParameter(int index, T value, T min, T max, T defaultValue,
                                            const std::string& name, const std::string& unit,
                                            const std::string& displayFormat, const std::string& parseFormat,
                                            const int& flags)
    : display_(displayFormat, parseFormat),
      value_(value),
      min_(min),
      max_(max),
      default_(defaultValue),
      previous_(value),
      name_(name.substr(0, kMaxNameLength)),
      unit_(unit.substr(0, kMaxUnitLength)),
      index_(index),
      flags_(flags) {
    // The range is put in order before anything is clamped. With min 10, max 0 and value 5,
    // clamping first would give 10; after the exchange 5 lies in 0..10 and stays.
    if (min_ > max_) std::swap(min_, max_);
    value_ = Clamp(value_);
    default_ = Clamp(default_);
    previous_ = value_;
}

template <typename T, template <typename> class Display, typename Scaling>
CParameter<T, Display, Scaling>::CParameter(int index, T value, T min, T max, T defaultValue,
                                            const std::string& name, const std::string& unit,
                                            const int& flags)
    : CParameter(index, value, min, max, defaultValue, name, unit, kDefaultFormat<T>, kDefaultFormat<T>,
                 flags) {}

template <typename T, template <typename> class Display, typename Scaling>
T CParameter<T, Display, Scaling>::Convert(const ParameterValue& value) {
    // Only changes the type; the range is Clamp's work. The header's SetMin, SetMax, SetDefault
    // and SetPreviousValue store the result as it is, so narrowing the range leaves the current
    // value alone until the next set.
    if constexpr (std::is_floating_point_v<T>) {
        return value.ToFloat();
    } else {
        return value.ToInt();  // truncation toward zero
    }
}

template <typename T, template <typename> class Display, typename Scaling>
T CParameter<T, Display, Scaling>::Clamp(T candidate) const {
    if constexpr (std::is_floating_point_v<T>) {
        // A value that is not a number must never enter a parameter (it would reach the engine
        // and every saved program); it lands on the minimum.
        if (std::isnan(candidate)) return min_;
    }
    if (candidate < min_) return min_;
    return candidate < max_ ? candidate : max_;
}

template <typename T, template <typename> class Display, typename Scaling>
IParameter* CParameter<T, Display, Scaling>::Clone() const {
    return new CParameter(*this);
}

template <typename T, template <typename> class Display, typename Scaling>
IParameter* CParameter<T, Display, Scaling>::CloneWith(int index, ParameterValue value,
                                                       const std::string& name, const int& flags) const {
    // Held by a unique_ptr until release(), so an exception while the name is copied does not leak
    // the copy.
    std::unique_ptr<IParameter> copy(new CParameter(*this));
    copy->SetName(name);
    copy->SetIndex(index);
    copy->SetValue(value);
    copy->SetFlags(flags);
    return copy.release();
}

template <typename T, template <typename> class Display, typename Scaling>
void CParameter<T, Display, Scaling>::SetValue(const ParameterValue& value) {
    // Recorded even when the new value is the same: from 2, setting 5 twice leaves both the value
    // and the previous value at 5.
    previous_ = value_;
    value_ = Clamp(Convert(value));
}

template <typename T, template <typename> class Display, typename Scaling>
float CParameter<T, Display, Scaling>::GetNormalized() const {
    return scaling_.ToNormalized(static_cast<float>(value_), static_cast<float>(min_),
                                 static_cast<float>(max_));
}

template <typename T, template <typename> class Display, typename Scaling>
float CParameter<T, Display, Scaling>::ToNormalized(const ParameterValue& value) const {
    // Clamped before scaling, so a value outside the range gives the same figure as the nearer
    // end.
    const T clamped = Clamp(Convert(value));
    return scaling_.ToNormalized(static_cast<float>(clamped), static_cast<float>(min_),
                                 static_cast<float>(max_));
}

template <typename T, template <typename> class Display, typename Scaling>
void CParameter<T, Display, Scaling>::SetNormalized(float normalized) {
    previous_ = value_;
    const float plain =
        scaling_.FromNormalized(normalized, static_cast<float>(min_), static_cast<float>(max_));
    // Int parameters truncate toward zero; the conversion also turns NaN or a huge result into a
    // defined int, which the clamp then brings into range.
    value_ = Clamp(Convert(ParameterValue(plain)));
}

template <typename T, template <typename> class Display, typename Scaling>
std::string CParameter<T, Display, Scaling>::GetDisplayText() const {
    return display_.ValueToText(value_);
}

template <typename T, template <typename> class Display, typename Scaling>
std::string CParameter<T, Display, Scaling>::GetDisplayTextWithUnit(const std::string& separator) const {
    std::string text = display_.ValueToText(value_);
    // The comparison is exact: "off" stands alone, while "-oo" or "Off" still gets the separator
    // and unit.
    if (text != "off") {
        text += separator;
        text += unit_;
    }
    // Cut last, so the separator and unit count towards the limit and are the first to go. The
    // text may be long because a display callback's text arrives uncut.
    if (text.size() > kMaxDisplayTextLength) text.resize(kMaxDisplayTextLength);
    return text;
}

template <typename T, template <typename> class Display, typename Scaling>
std::string CParameter<T, Display, Scaling>::ValueToText(const ParameterValue& value) const {
    return display_.ValueToText(Convert(value));
}

template <typename T, template <typename> class Display, typename Scaling>
bool CParameter<T, Display, Scaling>::ReadTyped(const std::string& text, T* out) const {
    // Numbers go first; the shown words are tried only when the display refuses the text. The
    // result is not clamped here.
    return display_.TypedTextToValue(text, unit_, out) || MatchShownText(text, out);
}

template <typename T, template <typename> class Display, typename Scaling>
bool CParameter<T, Display, Scaling>::MatchShownText(const std::string& text, T* out) const {
    // A list of names is chosen from, never typed.
    if constexpr (std::is_same_v<DisplayType, CVstDisplayIndexed<T>>) return false;
    const std::string_view typed = Trimmed(text);
    if (typed.empty()) return false;
    const std::string_view bare = WithoutUnit(typed, unit_);
    // Words stand at the ends of a range ("-oo", "off", a switch's two states) or at its default.
    for (const T candidate : {min_, max_, default_}) {
        // Showing the candidates makes their words readable without a table. With a level display,
        // unit "dB" and minimum 0, the minimum shows as "-oo", so a typed "-OO dB" loses its unit,
        // matches and gives 0. The first match wins, in the order minimum, maximum, default.
        const std::string shown = display_.ValueToText(candidate);
        const std::string_view word = Trimmed(shown);
        if (!word.empty() && (SameIgnoringCase(typed, word) || SameIgnoringCase(bare, word))) {
            *out = candidate;
            return true;
        }
    }
    return false;
}

template <typename T, template <typename> class Display, typename Scaling>
bool CParameter<T, Display, Scaling>::SetFromText(const std::string& text) {
    T parsed{};
    if (!ReadTyped(text, &parsed)) return false;
    // SetValue clamps, so with a plain numeric display and a range of 0..100 a typed 150 is
    // accepted and stored as 100.
    SetValue(ParameterValue(parsed));
    return true;
}

template <typename T, template <typename> class Display, typename Scaling>
bool CParameter<T, Display, Scaling>::TextToValue(const std::string& text, ParameterValue* out) const {
    if (out == nullptr) return false;
    T parsed{};
    // Unlike SetFromText this hands out the parsed value unclamped, so a 150 stays 150 whatever
    // the range, and *out stays untouched when nothing parses.
    if (!ReadTyped(text, &parsed)) return false;
    *out = ParameterValue(parsed);
    return true;
}

template <typename T, template <typename> class Display, typename Scaling>
std::ostream& CParameter<T, Display, Scaling>::WriteValue(std::ostream& stream) const {
    // Stored documents must read the same everywhere: never the stream's locale or precision.
    if constexpr (std::is_floating_point_v<T>) {
        return stream << NumberText::StoredFloatText(value_);
    } else {
        // to_string puts in no digit grouping, which streaming the int itself could do under the
        // stream's locale: 1000 might come out as 1,000.
        return stream << std::to_string(value_);
    }
}

template <typename T, template <typename> class Display, typename Scaling>
std::istream& CParameter<T, Display, Scaling>::ReadValue(std::istream& stream) {
    // The classic locale reads a point as the decimal sign whatever the stream is set to. The
    // stream's own locale goes back before any return.
    const std::locale previous = stream.imbue(std::locale::classic());
    T extracted{};
    stream >> extracted;
    stream.imbue(previous);
    // A failed read leaves the value and the previous value as they were.
    if (stream.fail()) return stream;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(extracted)) {
            stream.setstate(std::ios::failbit);
            return stream;
        }
    }
    SetValue(ParameterValue(extracted));
    return stream;
}

// The member bodies live in this file, so each combination in use must be instantiated here and
// declared extern in the header; a new one left out here fails to link.
template class CParameter<float, CVstDisplayStandard, CVstScalingPow<float>>;
template class CParameter<float, CVstDisplayModule, CVstScalingSquare<float>>;
template class CParameter<float, CVstDisplayStandard, CVstScaling_Naldor_Ratio<float>>;
template class CParameter<float, CVstDisplayModule, CVstScalingLinear<float>>;
template class CParameter<int, CVstDisplayModule, CVstScalingLinearInteger<float>>;
template class CParameter<int, CVstDisplayIndexed, CVstScalingLinearInteger<float>>;
template class CParameter<float, CVstDisplayLevel, CVstScalingSquare<float>>;
template class CParameter<int, CVstDisplayStandard, CVstScalingLinear<float>>;

}  // namespace Kelmora
