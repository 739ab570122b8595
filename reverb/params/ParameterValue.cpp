#include "reverb/params/ParameterValue.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace Kelmora {
namespace {

template <typename M>
M Read(const unsigned char* bytes) {
    M member;
    // Copying the bytes avoids the alignment and aliasing rules that a pointer cast would break.
    // The caller must supply at least sizeof(M) bytes.
    std::memcpy(&member, bytes, sizeof member);
    return member;
}

template <typename M>
void Write(unsigned char* bytes, M member) {
    // Touches only the member's own bytes. The rest keep the zeros of the field initializer, so a
    // narrow value has a predictable 64-bit image.
    std::memcpy(bytes, &member, sizeof member);
}

constexpr double kTwoPow31 = 2147483648.0;
constexpr double kTwoPow32 = 4294967296.0;

// Truncation toward zero into int32; NaN and anything whose truncation leaves the range gives
// INT32_MIN (the answer of the x86 conversion instruction, which stored data relies on).
int32_t TruncToInt(double v) {
    if (std::isnan(v)) return INT32_MIN;
    // Truncating before the range test lets 2147483647.9 through as 2147483647, while 2147483648.0
    // is turned away. The test must precede the cast, because casting an out-of-range double is
    // undefined.
    const double t = std::trunc(v);
    if (t < -kTwoPow31 || t > kTwoPow31 - 1.0) return INT32_MIN;
    return static_cast<int32_t>(t);
}

// Truncation toward zero into uint32: 0..2^32 exclusive exactly; negative truncations down to -2^31
// wrap modulo 2^32; below that 2^31; NaN and 2^32 or more give 0.
uint32_t TruncToUnsigned(double v) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    if (t >= kTwoPow32) return 0;
    // -0.5 truncates to negative zero, which passes this test and gives 0.
    if (t >= 0.0) return static_cast<uint32_t>(t);
    // A negative double cannot be cast to an unsigned type directly, so the wrap is done in 64-bit
    // integers: -1.5 becomes -1, then 4294967295.
    if (t >= -kTwoPow31)
        return static_cast<uint32_t>(static_cast<int64_t>(t) + static_cast<int64_t>(kTwoPow32));
    return 2147483648u;
}

}  // namespace

ParameterValue::ParameterValue() noexcept : tag_(kInt) {
    Write<int32_t>(value_, 0);
}
ParameterValue::ParameterValue(char v) noexcept : tag_(kChar) {
    Write<char>(value_, v);
}
ParameterValue::ParameterValue(signed char v) noexcept : tag_(kChar) {
    Write<signed char>(value_, v);
}
ParameterValue::ParameterValue(unsigned char v) noexcept : tag_(kUnsignedChar) {
    Write(value_, v);
}
ParameterValue::ParameterValue(int32_t v) noexcept : tag_(kInt) {
    Write(value_, v);
}
ParameterValue::ParameterValue(uint32_t v) noexcept : tag_(kUnsignedInt) {
    Write(value_, v);
}
ParameterValue::ParameterValue(float v) noexcept : tag_(kFloat) {
    Write(value_, v);
}
ParameterValue::ParameterValue(double v) noexcept : tag_(kDouble) {
    Write(value_, v);
}
ParameterValue::ParameterValue(bool v) noexcept : tag_(kBool) {
    Write<unsigned char>(value_, v ? 1 : 0);
}

ParameterValue ParameterValue::Long(int32_t v) noexcept {
    // Built as an int and then retagged, so Long(5) and a plain int 5 have the same bits and
    // differ only in tag.
    ParameterValue value(v);
    value.tag_ = kLong;
    return value;
}

ParameterValue ParameterValue::UnsignedLong(uint32_t v) noexcept {
    ParameterValue value(v);
    value.tag_ = kUnsignedLong;
    return value;
}

ParameterValue ParameterValue::FromBits(int32_t tag, uint64_t bits) noexcept {
    ParameterValue value;
    value.tag_ = tag;
    // All eight bytes are stored as given, including those above the member that the tag names,
    // and GetBits returns them unchanged.
    Write(value.value_, bits);
    return value;
}

ParameterValue& ParameterValue::operator=(const ParameterValue& source) noexcept {
    // memcpy must not be given overlapping memory, which self-assignment would do.
    if (this != &source) {
        tag_ = source.tag_;
        reserved_ = 0;
        // The full eight bytes are copied whatever the tag, so values made by FromBits with an
        // unknown tag survive assignment intact.
        std::memcpy(value_, source.value_, sizeof value_);
    }
    return *this;
}

uint64_t ParameterValue::GetBits() const noexcept {
    return Read<uint64_t>(value_);
}

bool ParameterValue::ToBool() const noexcept {
    switch (tag_) {
        case kChar:
        case kUnsignedChar:
        case kBool:
            // A bool is read as a byte, since FromBits can put something other than 0 or 1 there
            // and a C++ bool may not hold that.
            return Read<uint8_t>(value_) != 0;
        case kInt:
        case kUnsignedInt:
        case kLong:
        case kUnsignedLong:
            // Only zero matters here, so one unsigned read serves the signed tags too.
            return Read<uint32_t>(value_) != 0;
        case kFloat:
            return Read<float>(value_) != 0.0f;  // NaN compares unequal: true
        case kDouble:
            return Read<double>(value_) != 0.0;
        default:
            return false;
    }
}

int8_t ParameterValue::ToChar() const noexcept {
    switch (tag_) {
        case kChar:
        case kUnsignedChar:
        case kInt:
        case kUnsignedInt:
        case kLong:
        case kUnsignedLong:
            return static_cast<int8_t>(Read<uint8_t>(value_));  // low byte, little-endian
        case kFloat:
        case kDouble:
            // Goes through int and keeps the low byte: 300.7 becomes 300, then 44, and 200.0
            // becomes -56. NaN gives 0, the low byte of INT32_MIN.
            return static_cast<int8_t>(static_cast<uint8_t>(ToInt() & 0xFF));
        case kBool:
            return Read<uint8_t>(value_) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

uint8_t ParameterValue::ToUnsignedChar() const noexcept {
    switch (tag_) {
        case kChar:
        case kUnsignedChar:
        case kInt:
        case kUnsignedInt:
        case kLong:
        case kUnsignedLong:
            return Read<uint8_t>(value_);
        case kFloat:
        case kDouble:
            // Uses the unsigned conversion because its range reaches further up: the double
            // 3000000001 gives 1, whereas ToInt would answer INT32_MIN and lose the low byte.
            return static_cast<uint8_t>(ToUnsignedInt() & 0xFF);
        case kBool:
            return Read<uint8_t>(value_) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

int32_t ParameterValue::ToInt() const noexcept {
    switch (tag_) {
        case kChar:
            // The read type decides the sign: byte 0xFF is -1 under kChar and 255 under
            // kUnsignedChar.
            return Read<int8_t>(value_);
        case kUnsignedChar:
            return Read<uint8_t>(value_);
        case kInt:
        case kUnsignedInt:
        case kLong:
        case kUnsignedLong:
            // Unsigned tags are reinterpreted, not clamped, so 4294967295 reads as -1.
            return Read<int32_t>(value_);
        case kFloat:
            return TruncToInt(Read<float>(value_));
        case kDouble:
            return TruncToInt(Read<double>(value_));
        case kBool:
            return Read<uint8_t>(value_) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

uint32_t ParameterValue::ToUnsignedInt() const noexcept {
    switch (tag_) {
        case kChar:
            // Sign extension comes first, so a char of -1 becomes 4294967295 and not 255.
            return static_cast<uint32_t>(static_cast<int32_t>(Read<int8_t>(value_)));
        case kUnsignedChar:
            return Read<uint8_t>(value_);
        case kInt:
        case kUnsignedInt:
        case kLong:
        case kUnsignedLong:
            return Read<uint32_t>(value_);
        case kFloat:
            return TruncToUnsigned(Read<float>(value_));
        case kDouble:
            return TruncToUnsigned(Read<double>(value_));
        case kBool:
            return Read<uint8_t>(value_) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

// Conversion to float or double: integers round to nearest (ties to even), a double beyond the
// float range becomes an infinity.
template <typename R>
static R ToFloating(int32_t tag, const unsigned char* bytes) noexcept {
    switch (tag) {
        case ParameterValue::kChar:
            return static_cast<R>(Read<int8_t>(bytes));
        case ParameterValue::kUnsignedChar:
            return static_cast<R>(Read<uint8_t>(bytes));
        case ParameterValue::kInt:
        case ParameterValue::kLong:
            return static_cast<R>(Read<int32_t>(bytes));
        // Unsigned tags need their own case here, unlike in ToInt: a signed read would turn
        // 4294967295 into -1. As a float that value rounds to 4294967296.
        case ParameterValue::kUnsignedInt:
        case ParameterValue::kUnsignedLong:
            return static_cast<R>(Read<uint32_t>(bytes));
        case ParameterValue::kFloat:
            return static_cast<R>(Read<float>(bytes));
        case ParameterValue::kDouble:
            return static_cast<R>(Read<double>(bytes));
        case ParameterValue::kBool:
            return Read<uint8_t>(bytes) != 0 ? R(1) : R(0);
        default:
            return R(0);
    }
}

float ParameterValue::ToFloat() const noexcept {
    return ToFloating<float>(tag_, value_);
}

double ParameterValue::ToDouble() const noexcept {
    return ToFloating<double>(tag_, value_);
}

std::ostream& operator<<(std::ostream& stream, const ParameterValue& value) {
    // The operator has no access to the private bytes, so it rebuilds them from GetBits; copying
    // out and back preserves their order.
    const uint64_t bits = value.GetBits();
    unsigned char bytes[8];
    std::memcpy(bytes, &bits, sizeof bytes);
    switch (value.GetTag()) {
        case ParameterValue::kChar:
            // The type named in Read selects the stream's inserter, so char gives a character
            // where int32_t gives digits.
            return stream << Read<char>(bytes);
        case ParameterValue::kUnsignedChar:
            return stream << Read<unsigned char>(bytes);
        case ParameterValue::kInt:
        case ParameterValue::kLong:
            return stream << Read<int32_t>(bytes);
        case ParameterValue::kUnsignedInt:
        case ParameterValue::kUnsignedLong:
            return stream << Read<uint32_t>(bytes);
        case ParameterValue::kFloat:
            return stream << static_cast<double>(Read<float>(bytes));
        case ParameterValue::kDouble:
            return stream << Read<double>(bytes);
        case ParameterValue::kBool:
            return stream << (Read<uint8_t>(bytes) != 0);
        default:
            return stream << "";  // only the padding of a field width
    }
}

}  // namespace Kelmora
