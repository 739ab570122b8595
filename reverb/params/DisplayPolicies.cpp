/*
 * Turns parameter values into display text and text back into values. The standard display does
 * this with a printf-style and a scanf-style format through NumberText; the others build on it,
 * one asking a callback first, one converting between gain and decibels, one looking texts up in a
 * shared list. Indexed displays own their list jointly by count, so each stored pointer must be
 * matched by one AddRef and one Release.
 */
#include "reverb/params/DisplayPolicies.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/os/typed_number.h"
#include "platform/os/utf8_text.h"
#include "reverb/params/NumberText.h"

namespace Kelmora {
namespace {

constexpr std::size_t kMaxFormatLength = 24;

std::string CutFormat(const std::string& format) {
    return format.substr(0, kMaxFormatLength);
}

template <typename T>
const char* DefaultFormat() {
    return std::is_floating_point_v<T> ? "%f" : "%i";
}

// A parse format that is one conversion and nothing else: the text is then a bare number, which
// the typed-number reader takes whole.
bool IsPlainParseFormat(const std::string& format, bool floating) {
    // "%f" passes for a float and "%i" for an int; "%5f" or "%f Hz" does not and takes the
    // scanf-style route.
    if (format.size() != 2 || format[0] != '%') return false;
    return std::strchr(floating ? "fFeEgGaA" : "di", format[1]) != nullptr;
}

// The gain of a decibel figure; false when it is not a finite number.
template <typename T>
bool GainFromDecibels(T dB, T* out) {
    // 20 dB gives 10 and -6.02 dB about 0.5. For float the power overflows a little above 770 dB,
    // which the finite test refuses, while a very low figure such as -1000 dB underflows to 0 and
    // is accepted.
    const T gain = std::pow(T(10), dB / T(20));
    if (!std::isfinite(gain)) return false;
    *out = gain;
    return true;
}

}  // namespace

// ---- CIndexedStrings ----

CIndexedStrings::CIndexedStrings(const char* const* names, int count) {
    for (int i = 0; i < count; ++i) texts_.emplace_back(names[i] != nullptr ? names[i] : "");
    if (texts_.empty()) texts_.emplace_back("Dummy");
    holders_.store(1, std::memory_order_release);
}

// Relaxed order is enough because the caller already has a share, so the count cannot reach zero
// meanwhile.
void CIndexedStrings::AddRef() noexcept {
    holders_.fetch_add(1, std::memory_order_relaxed);
}

void CIndexedStrings::Release() noexcept {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last share. The
    // acquire-release order makes the other holders' earlier use of the list happen before the
    // delete. The object must come from new, as it deletes itself.
    if (holders_.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete this;
}

// ---- CVstDisplayStandard ----

template <typename T>
CVstDisplayStandard<T>::CVstDisplayStandard()
    : displayFormat_(DefaultFormat<T>()), parseFormat_(DefaultFormat<T>()) {}

template <typename T>
CVstDisplayStandard<T>::CVstDisplayStandard(const std::string& displayFormat, const std::string& parseFormat)
    : displayFormat_(displayFormat), parseFormat_(parseFormat) {}

template <typename T>
std::string CVstDisplayStandard<T>::ValueToText(T value) const {
    if constexpr (std::is_floating_point_v<T>) {
        return NumberText::Print(displayFormat_, static_cast<double>(value));
    } else {
        return NumberText::Print(displayFormat_, value);
    }
}

template <typename T>
bool CVstDisplayStandard<T>::TextToValue(const std::string& text, T* out) const {
    return NumberText::Scan(parseFormat_, text, out);
}

template <typename T>
bool CVstDisplayStandard<T>::TypedTextToValue(const std::string& text, std::string_view unit, T* out) const {
    if (out == nullptr) return false;
    if (!IsPlainParseFormat(parseFormat_, std::is_floating_point_v<T>)) return TextToValue(text, out);
    // A unit kept in a single-byte code page (the degree sign) is typed in UTF-8 on this system.
    const std::string utf8Unit = platform::os::CleanUtf8(std::string(unit));
    const std::optional<double> number = platform::os::ParseTypedNumber(text, {unit, utf8Unit});
    if (!number) return false;
    const double value = *number;
    if constexpr (std::is_floating_point_v<T>) {
        // Written as a negated comparison so that NaN, which fails every ordered comparison, is
        // refused along with numbers too large for T.
        if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<T>::max()))) return false;
    } else {
        // 12.0 passes and 12.5 does not. The limits are tested before the cast because converting
        // a double outside the range of int is undefined.
        if (value != std::trunc(value) || value < static_cast<double>(std::numeric_limits<T>::min()) ||
            value > static_cast<double>(std::numeric_limits<T>::max())) {
            return false;
        }
    }
    *out = static_cast<T>(value);
    return true;
}

template <typename T>
void CVstDisplayStandard<T>::SetDisplayFormat(const std::string& format) {
    displayFormat_ = CutFormat(format);
}

template <typename T>
void CVstDisplayStandard<T>::SetParseFormat(const std::string& format) {
    parseFormat_ = CutFormat(format);
}

// ---- CVstDisplayModule ----

template <typename T>
std::string CVstDisplayModule<T>::ValueToText(T value) const {
    if (textCallback != nullptr) {
        std::string text;
        // When the callback answers false, whatever it put in text is dropped and the format's
        // text is used.
        if (textCallback(text, ParameterValue(value))) return text;  // whole, no cut
    }
    return CVstDisplayStandard<T>::ValueToText(value);
}

// ---- CVstDisplayLevel ----

template <typename T>
std::string CVstDisplayLevel<T>::ValueToText(T value) const {
    // A negative gain counts as silence. NaN fails the comparison and stays NaN, so the next test
    // has to catch it.
    const T gain = value < T(0) ? T(0) : value;
    // Silence reads "-oo" also under a lower limit set below zero, rather than the C library's "-inf".
    if (std::isnan(gain) || gain <= lowerLimit_ || gain <= T(0)) return "-oo";
    // A gain of 0.5 gives about -6.02; 1.001 gives about 0.0087, which the next step turns into 0.
    T dB = T(20) * std::log10(gain);
    // A gain within a hair of unity reads as exactly 0 dB, never "0.01" or "-0.00".
    if (dB > T(-0.01) && dB < T(0.01)) dB = T(0);
    return CVstDisplayStandard<T>::ValueToText(dB);
}

template <typename T>
bool CVstDisplayLevel<T>::TextToValue(const std::string& text, T* out) const {
    T dB = 0;
    if (out == nullptr || !NumberText::Scan(this->GetParseFormat(), text, &dB)) return false;
    return GainFromDecibels(dB, out);
}

template <typename T>
bool CVstDisplayLevel<T>::TypedTextToValue(const std::string& text, std::string_view unit, T* out) const {
    T dB = 0;
    if (out == nullptr || !CVstDisplayStandard<T>::TypedTextToValue(text, unit, &dB)) return false;
    return GainFromDecibels(dB, out);
}

// ---- CVstDisplayIndexed ----

template <typename T>
CVstDisplayIndexed<T>::CVstDisplayIndexed(const CVstDisplayIndexed& source)
    : CVstDisplayStandard<T>(source), list_(source.list_) {
    if (list_ != nullptr) list_->AddRef();
}

template <typename T>
CVstDisplayIndexed<T>& CVstDisplayIndexed<T>::operator=(const CVstDisplayIndexed& source) {
    if (this != &source) {
        SetIndexedStrings(source.list_);
        CVstDisplayStandard<T>::operator=(source);
    }
    return *this;
}

template <typename T>
CVstDisplayIndexed<T>::~CVstDisplayIndexed() {
    if (list_ != nullptr) list_->Release();
}

template <typename T>
std::string CVstDisplayIndexed<T>::ValueToText(T value) const {
    if (list_ == nullptr) return "No indexed Strings";
    const auto& texts = list_->GetTexts();
    // Tested before the cast, since a negative index would turn into a huge unsigned one and show
    // the last text. With three texts, -1 shows the first and 7 the third.
    if (value < T(0)) return texts.front();
    if (static_cast<std::size_t>(value) >= texts.size()) return texts.back();
    return texts[static_cast<std::size_t>(value)];
}

template <typename T>
bool CVstDisplayIndexed<T>::TextToValue(const std::string&, T*) const {
    return false;
}

// Without this override the inherited reader would take "2" as a number under the default "%i"
// format and let it through as an index.
template <typename T>
bool CVstDisplayIndexed<T>::TypedTextToValue(const std::string&, std::string_view, T*) const {
    return false;
}

template <typename T>
void CVstDisplayIndexed<T>::SetIndexedStrings(CIndexedStrings* list) {
    if (list != nullptr) list->AddRef();
    if (list_ != nullptr) list_->Release();
    list_ = list;
}

template class CVstDisplayStandard<float>;
template class CVstDisplayStandard<int>;
template class CVstDisplayModule<float>;
template class CVstDisplayModule<int>;
template class CVstDisplayLevel<float>;
template class CVstDisplayIndexed<int>;

}  // namespace Kelmora
