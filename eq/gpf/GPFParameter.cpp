/*
 * Holds plug-in parameters as one atomic 4-byte value each, plus a reference-counted definition
 * with range, texts, flags and controller that clones share. Setters turn a host position, typed
 * text or stored bytes into a plain value and mostly end in SetValueClamped, which limits it,
 * stores it and marks the parameter and its owner as changed. Getters run the mapping the other
 * way. GPFScaledFloat hands mapping and text to a scaler when it has one, and GPFOnOffValue
 * replaces them with a two-state form. A parameter without a definition ignores most sets and
 * reports fallback values.
 */
#include "eq/gpf/GPFParameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "eq/gpf/GPFVstPreset.h"
#include "platform/os/c_locale.h"
#include "platform/os/typed_number.h"

namespace GenericPluginFramework {
namespace {

// The caller owns the copy and frees it with delete[]. Null stays null, so an absent text can
// still be told from an empty one.
char* CopyText(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// At most 23 characters and a NUL.
void CopyName(char* out, const char* text) {
    if (out == nullptr) return;
    if (text == nullptr) {
        out[0] = '\0';
        return;
    }
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(kGPFMaxNameLength)) n = kGPFMaxNameLength;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Size of the texts FormatValue and GetDisplay produce (the host's display buffers are larger).
constexpr size_t kTextSize = 64;

// Swapping twice gives the first value back, so Read uses the same function to return from file
// order.
uint32_t ToBigEndian(uint32_t v) {
    return CommonByteSwap32(v);
}

// NaN fails both comparisons and comes back unchanged, so callers with floating values must sort
// it out themselves.
template <class T>
T Clamp(T v, T min, T max) {
    if (v > max) return max;
    if (v < min) return min;
    return v;
}

// Non-finite plain values never enter a parameter: NaN keeps the value, infinities are range ends.
bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

int32_t GPFNormalizeParameterFlags(int32_t flags) {
    if ((flags & (kGPFParamPublic | kGPFParamPrivate)) == 0) flags |= kGPFParamPublic;
    // Comes before the per-program default on purpose: a parameter with one of these storage flags
    // becomes global here and no longer meets the test below. Flags of 0 end as public and
    // per-program.
    if ((flags & (kGPFParamStoreFloat | kGPFParamNoChunk | kGPFParamStoreData)) != 0)
        flags |= kGPFParamGlobal;
    if ((flags & (kGPFParamPerProgram | kGPFParamGlobal)) == 0) flags |= kGPFParamPerProgram;
    return flags;
}

// A position of 0.25 in the range -20 to 20 gives -20 + 0.25 * 40 = -10. Positions outside 0 to 1
// give the nearer end.
float GPFLinearMap(float x, float min, float max) {
    if (!(x >= 0.0f)) x = 0.0f;  // NaN too
    if (x > 1.0f) x = 1.0f;
    return min + x * (max - min);
}

// Makes a display format fit for one double argument. A float conversion is kept as written;
// another one is replaced, so "%d dB" becomes "%5.0f dB" and "%ld" becomes "%5.0f". Without this
// an integer format would read the double that FormatValue passes as an int.
void GPFRewriteDisplayFormat(const char* format, char* out, int32_t capacity) {
    if (out == nullptr || capacity <= 0) return;
    std::string result;
    if (format != nullptr) {
        const char* percent = std::strchr(format, '%');
        if (percent == nullptr) {
            result = format;
        } else {
            result.assign(format, percent);
            static const char kConversions[] = "diuxXcsnop%efgEFGL";
            const char* p = percent + 1;
            while (*p != '\0' && std::strchr(kConversions, *p) == nullptr) ++p;
            // A '%' with no conversion letter after it is dropped with the rest of the format;
            // only the text before it stays.
            if (*p != '\0') {
                const bool isFloat = std::strchr("efgEFGL", *p) != nullptr;
                if (isFloat)
                    result.append(percent, p + 1);
                else
                    result += "%5.0f";
                result += p + 1;
            }
        }
    }
    // A second conversion in the rest would read an argument that is not there: keep only literal '%'.
    std::string safe;
    bool first = true;
    for (size_t i = 0; i < result.size(); ++i) {
        if (result[i] != '%') {
            safe += result[i];
            continue;
        }
        if (i + 1 < result.size() && result[i + 1] == '%') {
            safe += "%%";
            ++i;
        } else if (first) {
            // The first single '%' is the conversion that takes the value. Later ones are doubled
            // and print as text: "%.1f of %d" becomes "%.1f of %%d".
            first = false;
            safe += '%';
        } else {
            safe += "%%";
        }
    }
    std::snprintf(out, static_cast<size_t>(capacity), "%s", safe.c_str());
}

// ---- definition ---------------------------------------------------------------------------------

template <class T>
GPFStdParameterGlobal<T>::GPFStdParameterGlobal(int32_t index, T min, T max, const char* name,
                                                const char* label, const char* displayFormat,
                                                const char* scanFormat, int32_t midiController, int32_t flags)
    : min(min),
      max(max),
      index(index),
      midiController(midiController),
      name(CopyText(name)),
      label(CopyText(label)),
      displayFormat(CopyText(displayFormat)),
      scanFormat(CopyText(scanFormat)),
      flags(GPFNormalizeParameterFlags(flags)) {}

template <class T>
GPFStdParameterGlobal<T>::~GPFStdParameterGlobal() {
    delete[] name;
    delete[] label;
    delete[] displayFormat;
    delete[] scanFormat;
}

template <class T>
void GPFStdParameterGlobal<T>::SetName(const char* text) {
    if (text == nullptr) return;
    // Copied before the old name is freed, so passing the current name itself works.
    char* copy = CopyText(text);
    delete[] name;
    name = copy;
}

// ---- standard parameter -----------------------------------------------------------------------

template <class T>
GPFStdParameter<T>::GPFStdParameter(int32_t index, T defaultValue, T min, T max, const char* name,
                                    const char* label, const char* displayFormat, const char* scanFormat,
                                    int32_t flags)
    : changed_(1), value_(defaultValue) {
    // The default is stored as given, without a clamp, and the change count starts at 1. A failure
    // while the definition is built leaves as a CommonCode::Fail throw.
    try {
        definition_ =
            new Global(index, min, max, name, label, displayFormat, scanFormat, -1, flags == 0 ? 69 : flags);
    } catch (...) {
        CommonThrow(CommonCode::Fail);
    }
}

template <class T>
GPFStdParameter<T>::GPFStdParameter(const GPFStdParameter& other) : GPFParameterBase(), value_(T()) {
    AdoptFrom(other);
}

template <class T>
GPFStdParameter<T>::~GPFStdParameter() {
    if (definition_ != nullptr) definition_->Release();
}

// Shares the other parameter's definition instead of copying it, so name, range and controller
// position are common to both from here on. The owner comes across too, and later changes are
// reported to it. AddRef comes before Release because both may already hold the same definition,
// which could otherwise be destroyed in between.
template <class T>
void GPFStdParameter<T>::AdoptFrom(const GPFStdParameter& other) {
    value_.store(other.Value(), std::memory_order_relaxed);
    owner_ = other.owner_;
    if (other.definition_ != nullptr) other.definition_->AddRef();
    if (definition_ != nullptr) definition_->Release();
    definition_ = other.definition_;
}

template <class T>
GPFParameterBase* GPFStdParameter<T>::Clone() const {
    auto* clone = new GPFStdParameter(*this);
    // A clone of a changed parameter gets the full count of 2, even if the source is down to 1,
    // and its owner is not notified.
    clone->changed_.store(GetChanged() != 0 ? 2 : 0, std::memory_order_relaxed);
    return clone;
}

template <class T>
void GPFStdParameter<T>::CopyFrom(const GPFParameterBase& other) {
    // Only a parameter of exactly the same dynamic type is copied; another type is ignored without
    // an error.
    if (&other == this || typeid(other) != typeid(*this)) return;
    const auto& same = static_cast<const GPFStdParameter&>(other);
    AdoptFrom(same);
    SetChanged(same.GetChanged() != 0);
}

// Maps the position straight to a plain value. Unlike SetVstValue it has no echo test, so a held
// value that no position maps to exactly can move when its own position is set.
template <class T>
void GPFStdParameter<T>::SetNormalized(float x) {
    if (std::isnan(x)) return;
    const T plain = NormalizedToPlain(x);
    SetValueClamped(&plain);
}

template <class T>
void GPFStdParameter<T>::SetVstValue(float x) {
    // Hosts read values and set them back (saving, restoring, feeding back their controls), and
    // the framework passes a value it has just set on as its host value. The value handed out
    // stands for the plain value held, not only for the plain value it maps to: taken back it is
    // set as that plain value, so no echo, however often repeated, moves a value that no position
    // maps to exactly (a factory frequency, a typed level, a level from a chunk).
    if (std::isnan(x)) return;
    const T plain = PlainOfVstValue(x);
    SetValueClamped(&plain);
}

// Tells which plain value SetVstValue would set, without storing it. The comparison is exact on
// purpose: only the very number handed out counts as an echo, and any other goes through the
// mapping and the clamp.
template <class T>
T GPFStdParameter<T>::PlainOfVstValue(float x) const {
    if (definition_ == nullptr || x == GetVstValue() || std::isnan(x)) return Value();
    const T plain = NormalizedToPlain(x);
    // A NaN from the mapping keeps the held value, since Clamp would let it through.
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(plain)) return Value();
    }
    return Clamp(plain, definition_->min, definition_->max);
}

template <class T>
float GPFStdParameter<T>::GetNormalized() const {
    return PlainToNormalized(Value());
}

template <class T>
T GPFStdParameter<T>::NormalizedToPlain(float x) const {
    if (definition_ == nullptr) return Value();
    const float min = static_cast<float>(definition_->min);
    const float max = static_cast<float>(definition_->max);
    if constexpr (std::is_floating_point_v<T>) {
        return GPFLinearMap(x, min, max);
    } else {
        // Rounds to the nearest step, halves upward: in the range 0 to 3 a position of 0.4 gives
        // floor(1.2 + 0.5) = 1 and 0.5 gives floor(1.5 + 0.5) = 2. NaN counts as position 0,
        // because converting it to an integer is undefined.
        const float clamped = Clamp(std::isnan(x) ? 0.0f : x, 0.0f, 1.0f);
        return static_cast<T>(std::floor(min + clamped * (max - min) + 0.5f));
    }
}

template <class T>
float GPFStdParameter<T>::PlainToNormalized(T v) const {
    if (definition_ == nullptr) return 0.0f;
    // SetRawData can leave a value outside the range; it is shown at the nearer end here while the
    // value itself stays as it is.
    const T limited = Clamp(v, definition_->min, definition_->max);
    // Both ends are converted before the subtraction, so a wide integer range cannot overflow. For
    // -20 to 20 the span is 40, and -10 gives 10 / 40 = 0.25.
    const float span = static_cast<float>(definition_->max) - static_cast<float>(definition_->min);
    if (span == 0.0f) return 0.0f;  // a one-point range sits at 0
    return (static_cast<float>(limited) - static_cast<float>(definition_->min)) / span;
}

// The common end of most setters. It marks the parameter changed even when the new value equals
// the old one. The relaxed store makes the value itself whole for other threads but does not order
// it against other data.
template <class T>
void GPFStdParameter<T>::SetValueClamped(const T* v) {
    if (definition_ == nullptr || v == nullptr) return;
    T value = *v;
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) return;
    }
    value = Clamp(value, definition_->min, definition_->max);
    value_.store(value, std::memory_order_relaxed);
    SetChanged(true);
}

template <class T>
void GPFStdParameter<T>::FormatValue(char* text, float plain) {
    if (text == nullptr || definition_ == nullptr) return;
    platform::os::CLocaleScope classic;  // number texts in the "C" form whatever the host's locale
    // Infinities pass on to the clamp and become the range ends; NaN would not be caught there, so
    // it becomes the minimum first.
    if (!Finite(plain)) plain = std::isnan(plain) ? static_cast<float>(definition_->min) : plain;
    const double limited = Clamp(static_cast<double>(plain), static_cast<double>(definition_->min),
                                 static_cast<double>(definition_->max));
    char format[kTextSize];
    GPFRewriteDisplayFormat(definition_->displayFormat, format, sizeof(format));
    char label[kGPFMaxNameLength + 1];
    GetLabel(label);
    char value[kTextSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(value, sizeof(value), format, limited);
#pragma GCC diagnostic pop
    // The label follows with no blank of its own: 3.2 with format "%d" and label "dB" gives "
    // 3dB". The caller's buffer must hold kTextSize bytes.
    std::snprintf(text, kTextSize, "%s%s", value, label);
}

// Prints the held value with the format as written, without the rewrite, the clamp and the label
// that FormatValue adds. The argument is passed as double or int according to T, and a missing
// format gives an empty text.
template <class T>
void GPFStdParameter<T>::GetDisplay(char* text) {
    if (text == nullptr || definition_ == nullptr) return;
    platform::os::CLocaleScope classic;
    const char* format = definition_->displayFormat != nullptr ? definition_->displayFormat : "";
    // The display format is the product's own, given as a float or an integer format.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    if constexpr (std::is_floating_point_v<T>)
        std::snprintf(text, kTextSize, format, static_cast<double>(Value()));
    else
        std::snprintf(text, kTextSize, format, static_cast<int>(Value()));
#pragma GCC diagnostic pop
}

// Returns 1 when a value was taken and 0 when the text was refused and the old value kept. A
// readable number outside the range is not refused but clamped: 500 typed into a range of 0 to 100
// sets 100.
template <class T>
int32_t GPFStdParameter<T>::SetFromDisplay(const char* text) {
    if (text == nullptr || definition_ == nullptr || definition_->scanFormat == nullptr) return 0;
    // A plain number format reads the text whole, as every typed value of the plug-ins is read
    // ("2k", "1,5", the label after it); "1,000" or "12abc" keep the value instead of giving 1 or 12.
    const std::string_view format = definition_->scanFormat;
    if (format == (std::is_floating_point_v<T> ? "%f" : "%d")) {
        const char* label = definition_->label != nullptr ? definition_->label : "";
        const std::optional<double> typed = platform::os::ParseTypedNumber(text, {label});
        if (!typed) return 0;
        T value{};
        if constexpr (std::is_floating_point_v<T>) {
            value = static_cast<T>(*typed);
            // Tested after the narrowing to T, since a number that is finite as a double may not
            // be as a float.
            if (!std::isfinite(value)) return 0;
        } else {
            // Integers refuse a fraction such as "2.5". The limits are checked before the cast,
            // because converting a double outside the range of T is undefined.
            if (*typed != std::trunc(*typed) || *typed < double(std::numeric_limits<T>::min()) ||
                *typed > double(std::numeric_limits<T>::max()))
                return 0;
            value = static_cast<T>(*typed);
        }
        SetValueClamped(&value);
        return 1;
    }
    // Other formats go through sscanf, which needs the "C" locale to take '.' as the decimal
    // point. The variable has the type that the format must name: float or int.
    platform::os::CLocaleScope classic;
    int read = 0;
    T value = Value();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if constexpr (std::is_floating_point_v<T>) {
        float f = value;
        read = std::sscanf(text, definition_->scanFormat, &f);
        value = f;
        if (read == 1 && !std::isfinite(value)) read = 0;  // "inf", "nan" are no values
    } else {
        int i = value;
        read = std::sscanf(text, definition_->scanFormat, &i);
        value = i;
    }
#pragma GCC diagnostic pop
    // Empty text gives EOF and text that does not match gives 0; both keep the value.
    if (read != 1) return 0;
    SetValueClamped(&value);
    return 1;
}

template <class T>
float GPFStdParameter<T>::GetMin() const {
    return definition_ ? static_cast<float>(definition_->min) : 0.0f;
}
template <class T>
float GPFStdParameter<T>::GetMax() const {
    return definition_ ? static_cast<float>(definition_->max) : 0.0f;
}
template <class T>
int32_t GPFStdParameter<T>::GetMinRounded() const {
    return static_cast<int32_t>(std::floor(GetMin() + 0.5f));
}
template <class T>
int32_t GPFStdParameter<T>::GetMaxRounded() const {
    return static_cast<int32_t>(std::floor(GetMax() + 0.5f));
}
template <class T>
int32_t GPFStdParameter<T>::GetValueRounded() const {
    return static_cast<int32_t>(std::floor(GetValue() + 0.5f));
}

// Returns the value held afterwards, which differs from x when the clamp or the integer conversion
// changed it. NaN changes nothing.
template <class T>
float GPFStdParameter<T>::SetValue(float x) {
    if (std::isnan(x)) return GetValue();
    T value;
    if constexpr (std::is_floating_point_v<T>) {
        value = x;
    } else {
        // Limited as a double because 2147483647 has no exact float form, and a cast from beyond
        // the int32_t range is undefined. 2.9 then gives 2 and -2.9 gives -2.
        const double limited = Clamp(static_cast<double>(x), -2147483648.0, 2147483647.0);
        value = static_cast<T>(limited);  // truncated toward zero
    }
    SetValueClamped(&value);
    return GetValue();
}

// The name belongs to the shared definition, so every parameter that still shares it is renamed as
// well.
template <class T>
void GPFStdParameter<T>::SetName(const char* name) {
    if (definition_ != nullptr) definition_->SetName(name);
}
template <class T>
void GPFStdParameter<T>::GetName(char* out) const {
    CopyName(out, definition_ ? definition_->name : nullptr);
}
template <class T>
int32_t GPFStdParameter<T>::GetIndex() const {
    return definition_ ? definition_->index : -1;
}
template <class T>
void GPFStdParameter<T>::GetLabel(char* out) const {
    CopyName(out, definition_ ? definition_->label : nullptr);
}
template <class T>
const char* GPFStdParameter<T>::GetDisplayFormat() const {
    return definition_ ? definition_->displayFormat : nullptr;
}
template <class T>
const char* GPFStdParameter<T>::GetScanFormat() const {
    return definition_ ? definition_->scanFormat : nullptr;
}

// Hands out the address of the live value, in the machine's own byte order, valid as long as the
// parameter exists. The assertion makes sure that the atomic is just the 4 bytes of the value,
// with no lock beside it.
template <class T>
const void* GPFStdParameter<T>::GetData(int32_t* size) const {
    static_assert(sizeof(std::atomic<T>) == 4 && std::atomic<T>::is_always_lock_free);
    if (size != nullptr) *size = 4;
    return &value_;
}

template <class T>
uint32_t GPFStdParameter<T>::GetBits() const {
    const T value = Value();
    uint32_t bits;
    // Copies the bytes without converting the number: 1.0f gives 0x3F800000, not 1.
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Takes exactly 4 bytes in the machine's own order and returns how many were used. The value is
// clamped and marked as changed like any other set.
template <class T>
int32_t GPFStdParameter<T>::SetData(const void* data, int32_t size) {
    if (data == nullptr || size != 4) return 0;
    T value;
    std::memcpy(&value, data, 4);
    SetValueClamped(&value);
    return 4;
}

// Unlike SetData this stores the value without clamping it and without marking a change.
// Non-finite floats are refused, as no later clamp is certain to remove them.
template <class T>
int32_t GPFStdParameter<T>::SetRawData(const void* data, int32_t size) {
    if (data == nullptr || size != 4 || definition_ == nullptr) return 0;
    T value;
    std::memcpy(&value, data, 4);
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return 0;
    }
    value_.store(value, std::memory_order_relaxed);
    return 4;
}

template <class T>
CommonResult GPFStdParameter<T>::Write(ICommonStream* stream) const {
    if (stream == nullptr) return CommonCode::OutOfMemory;
    const uint32_t bits = ToBigEndian(GetBits());
    // Carries the wanted size in and the size actually written out, which is why it is checked
    // again after a call that reported success.
    int32_t count = 4;
    const CommonResult result = stream->Write(&bits, &count);
    if (result < 0) return result;
    return count == 4 ? 0 : CommonCode::ShortWrite;
}

template <class T>
CommonResult GPFStdParameter<T>::Read(ICommonStream* stream) {
    if (stream == nullptr) return CommonCode::OutOfMemory;
    uint32_t bits = 0;
    int32_t count = 4;
    const CommonResult result = stream->Read(&bits, &count);
    if (result < 0) return result;
    // A short read leaves the parameter untouched, since the bits are incomplete.
    if (count != 4) return CommonCode::EndOfStream;
    bits = ToBigEndian(bits);
    T value;
    std::memcpy(&value, &bits, 4);
    // Stored values are limited to the present range, so data saved with a wider range still
    // loads. The parameter counts as changed afterwards.
    SetValueClamped(&value);
    return 0;
}

// The change state is a count from 0 to 2, not a flag. A new parameter starts at 1, one set raises
// it to 2, and two calls with false are needed to reach 0. The loops stop at both ends, and a
// failed exchange reloads c before the test runs again. The owner is told on every call, even when
// the count did not move.
template <class T>
void GPFStdParameter<T>::SetChanged(bool on) {
    if (on) {
        int32_t c = changed_.load(std::memory_order_relaxed);
        while (c < 2 && !changed_.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) {}
        if (owner_ != nullptr) owner_->MarkChanged();
    } else {
        int32_t c = changed_.load(std::memory_order_relaxed);
        while (c > 0 && !changed_.compare_exchange_weak(c, c - 1, std::memory_order_relaxed)) {}
        if (owner_ != nullptr) owner_->UnmarkChanged();
    }
}

// Steps by 1 in plain units, whatever the width of the range. In a range of 0 to 10 a value of 10
// stays at 10, but the parameter is still marked as changed.
template <class T>
void GPFStdParameter<T>::Increment() {
    const T v = static_cast<T>(Value() + 1);
    SetValueClamped(&v);
}
template <class T>
void GPFStdParameter<T>::Decrement() {
    const T v = static_cast<T>(Value() - 1);
    SetValueClamped(&v);
}
// Kept in the definition, so clones that share it see the new position too. It is atomic on its
// own because it can change while the definition is in use.
template <class T>
void GPFStdParameter<T>::SetMidiController(int32_t position) {
    if (definition_ != nullptr) definition_->midiController.store(position, std::memory_order_relaxed);
}
template <class T>
int32_t GPFStdParameter<T>::GetMidiController() const {
    return definition_ ? definition_->midiController.load(std::memory_order_relaxed) : -1;
}
template <class T>
int32_t GPFStdParameter<T>::GetFlags() const {
    return definition_ ? definition_->flags : 0;
}
// All bits of mask must be set, not just one of them; a mask of 0 gives 1.
template <class T>
int32_t GPFStdParameter<T>::TestFlags(int32_t mask) const {
    return (GetFlags() & mask) == mask ? 1 : 0;
}

// Changes the definition of this parameter alone. It builds a new one, because editing the shared
// one would alter every clone. An index of -1, a null text and flags of 0 each mean "keep the old
// one". The range is always kept, and the controller position goes back to -1.
template <class T>
void GPFStdParameter<T>::Redefine(T value, int32_t index, const char* name, const char* label,
                                  const char* displayFormat, const char* scanFormat, int32_t flags) {
    if (definition_ == nullptr) {
        SetValueClamped(&value);
        return;
    }
    // With nothing to redefine the shared definition stays in use and only the value is set.
    if (index == -1 && name == nullptr && label == nullptr && displayFormat == nullptr &&
        scanFormat == nullptr && flags == 0) {
        SetValueClamped(&value);
        return;
    }
    Global* old = definition_;
    const int32_t newIndex = index == -1 ? old->index : index;
    Global* fresh = nullptr;
    try {
        fresh = new Global(newIndex, old->min, old->max, name ? name : old->name, label ? label : old->label,
                           displayFormat ? displayFormat : old->displayFormat,
                           scanFormat ? scanFormat : old->scanFormat, -1, flags != 0 ? flags : old->flags);
    } catch (...) {
        // With no definition left, the getters give fallbacks such as -1, 0 or null, and the set
        // below does nothing.
        fresh = nullptr;
    }
    definition_ = fresh;
    // Released only now, because the new definition copied its kept texts and range from the old
    // one.
    old->Release();
    SetValueClamped(&value);
}

// The clone first shares this parameter's definition, and Redefine then gives it one of its own if
// a new index, name or flags are asked for. The caller owns the result.
template <class T>
GPFParameterBase* GPFStdParameter<T>::CloneAs(T value, int32_t index, const char* name, int32_t flags) const {
    GPFParameterBase* clone = Clone();
    static_cast<GPFStdParameter*>(clone)->Redefine(value, index, name, nullptr, nullptr, nullptr, flags);
    return clone;
}

// The member bodies are in this source file, so only the types instantiated here can be linked
// from elsewhere.
template class GPFStdParameterGlobal<float>;
template class GPFStdParameterGlobal<int32_t>;
template class GPFStdParameter<float>;
template class GPFStdParameter<int32_t>;

// ---- scaled float -------------------------------------------------------------------------------

GPFScaledFloat::GPFScaledFloat(int32_t index, float defaultValue, float min, float max, const char* name,
                               const char* label, const char* displayFormat, const char* scanFormat,
                               int32_t flags)
    : GPFStdParameter<float>(index, defaultValue, min, max, name, label, displayFormat, scanFormat, flags) {}

// The copy uses the same scaler and takes its own reference, which its destructor gives back.
GPFScaledFloat::GPFScaledFloat(const GPFScaledFloat& other) : GPFStdParameter<float>(other) {
    if (other.scaler_ != nullptr) {
        scaler_ = other.scaler_;
        scaler_->AddRef();
    }
}

GPFScaledFloat::~GPFScaledFloat() {
    if (scaler_ != nullptr) scaler_->Release();
}

// Takes a reference of its own, so the caller keeps and later releases the one it had. Null
// removes the scaler and brings back the linear mapping. Setting the scaler already in place adds
// no reference.
GPFScaler* GPFScaledFloat::SetScaler(GPFScaler* scaler) {
    if (scaler == scaler_) return scaler;
    if (scaler != nullptr) scaler->AddRef();
    if (scaler_ != nullptr) scaler_->Release();
    scaler_ = scaler;
    return scaler;
}

GPFParameterBase* GPFScaledFloat::Clone() const {
    // Repeated for this class because the inherited Clone would build a plain float parameter and
    // lose the scaler.
    auto* clone = new GPFScaledFloat(*this);
    clone->changed_.store(GetChanged() != 0 ? 2 : 0, std::memory_order_relaxed);
    return clone;
}

void GPFScaledFloat::CopyFrom(const GPFParameterBase& other) {
    if (&other == this || typeid(other) != typeid(*this)) return;
    const auto& same = static_cast<const GPFScaledFloat&>(other);
    AdoptFrom(same);
    SetScaler(same.scaler_);
    SetChanged(same.GetChanged() != 0);
}

void GPFScaledFloat::FormatValue(char* text, float plain) {
    if (scaler_ == nullptr) return GPFStdParameter<float>::FormatValue(text, plain);
    if (text == nullptr) return;
    // Format takes the parameter and not a number, so plain is set as the value for the call and
    // the former value is put back after it.
    const float remembered = GetValue();
    SetValue(plain);
    scaler_->Format(this, text);
    SetValue(remembered);
}

void GPFScaledFloat::GetDisplay(char* text) {
    if (scaler_ == nullptr) return GPFStdParameter<float>::GetDisplay(text);
    if (text != nullptr) scaler_->Format(this, text);
}

// With a scaler the result and the storing of the value are left to Parse, and the scan format is
// not used.
int32_t GPFScaledFloat::SetFromDisplay(const char* text) {
    if (scaler_ == nullptr) return GPFStdParameter<float>::SetFromDisplay(text);
    return text != nullptr ? scaler_->Parse(this, text) : 0;
}

// The scaler gets x as it came, without a clamp or a NaN test. Its interface takes a non-const
// parameter, hence the cast.
float GPFScaledFloat::NormalizedToPlain(float x) const {
    if (scaler_ == nullptr) return GPFStdParameter<float>::NormalizedToPlain(x);
    return scaler_->ToPlain(const_cast<GPFScaledFloat*>(this), x);
}

float GPFScaledFloat::PlainToNormalized(float v) const {
    if (scaler_ == nullptr) return GPFStdParameter<float>::PlainToNormalized(v);
    return scaler_->ToNormalized(const_cast<GPFScaledFloat*>(this), v);
}

// ---- on/off -------------------------------------------------------------------------------------

GPFParameterBase* GPFOnOffValue::Clone() const {
    auto* clone = new GPFOnOffValue(*this);
    clone->changed_.store(GetChanged() != 0 ? 2 : 0, std::memory_order_relaxed);
    return clone;
}

// The inherited function compares the dynamic types, so a plain integer parameter is ignored as a
// source here too.
void GPFOnOffValue::CopyFrom(const GPFParameterBase& other) {
    GPFStdParameter<int32_t>::CopyFrom(other);
}

void GPFOnOffValue::FormatValue(char* text, float plain) {
    if (text == nullptr) return;
    // The fraction is cut, not rounded: 0.9 shows "OFF", 1.7 shows "ON" and 2 shows "UNDEF".
    // Non-finite values become -1 and so show "UNDEF" as well.
    const double truncated = std::isfinite(plain) ? std::trunc(plain) : -1.0;
    std::snprintf(text, kTextSize, "%s", truncated == 0.0 ? "OFF" : truncated == 1.0 ? "ON" : "UNDEF");
}

void GPFOnOffValue::GetDisplay(char* text) {
    FormatValue(text, static_cast<float>(Value()));
}

// Only the exact text "ON" switches on. Anything else, "on" and null included, switches off, and
// the call reports 1 in every case. The value can only be 0 or 1, so it is stored without the
// clamp.
int32_t GPFOnOffValue::SetFromDisplay(const char* text) {
    const int32_t value = text != nullptr && std::strcmp(text, "ON") == 0 ? 1 : 0;
    value_.store(value, std::memory_order_relaxed);
    SetChanged(true);
    return 1;
}

// Exactly 0.5 is off, and so is NaN, because the comparison fails for it.
int32_t GPFOnOffValue::NormalizedToPlain(float x) const {
    return x > 0.5f ? 1 : 0;
}

float GPFOnOffValue::PlainToNormalized(int32_t v) const {
    return v != 0 ? 1.0f : 0.0f;
}

}  // namespace GenericPluginFramework
