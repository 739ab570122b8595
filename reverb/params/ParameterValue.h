#pragma once

#include <cstdint>
#include <iosfwd>

namespace Kelmora {

// The tagged scalar in which plain parameter values travel between the parameter model, the programs,
// the shell and the editor. Every reader converts from whatever type is stored, so a float parameter
// accepts an int or a bool and an int parameter accepts a float.
//
// Layout: a signed 32-bit tag, four bytes that are always zero, then eight bytes holding the member
// the tag names (16 bytes in all). "long" and "unsigned long" are 32 bits wide, as in the stored
// formats this value came from; make them with Long() and UnsignedLong().
//
// Conversions never invoke undefined behaviour: NaN and out-of-range floating values convert to the
// fixed answers of the conversion table (see ParameterValue.cpp), and an unknown tag reads as 0.
class ParameterValue {
public:
    enum Tag : int32_t {
        kChar = 1,
        kUnsignedChar = 2,
        kInt = 3,
        kUnsignedInt = 4,
        kLong = 5,
        kUnsignedLong = 6,
        kFloat = 7,
        kDouble = 8,
        kBool = 9,
    };

    // {kInt, 0}: the neutral answer for "no such parameter".
    ParameterValue() noexcept;

    ParameterValue(char v) noexcept;
    ParameterValue(signed char v) noexcept;
    ParameterValue(unsigned char v) noexcept;
    ParameterValue(int32_t v) noexcept;
    ParameterValue(uint32_t v) noexcept;
    ParameterValue(float v) noexcept;
    ParameterValue(double v) noexcept;
    ParameterValue(bool v) noexcept;
    // A 64-bit long would silently lose its upper half; say which 32-bit type is meant instead.
    ParameterValue(long) = delete;
    ParameterValue(unsigned long) = delete;
    ParameterValue(long long) = delete;
    ParameterValue(unsigned long long) = delete;

    static ParameterValue Long(int32_t v) noexcept;
    static ParameterValue UnsignedLong(uint32_t v) noexcept;
    // Any tag (also one outside 1..9) with the eight raw value bytes, little-endian: for tests and
    // readers of foreign data. A member narrower than eight bytes lives in the low bytes.
    static ParameterValue FromBits(int32_t tag, uint64_t bits) noexcept;

    ParameterValue(const ParameterValue&) noexcept = default;
    ParameterValue& operator=(const ParameterValue& source) noexcept;

    int32_t GetTag() const noexcept { return tag_; }
    uint64_t GetBits() const noexcept;

    bool ToBool() const noexcept;
    int8_t ToChar() const noexcept;
    uint8_t ToUnsignedChar() const noexcept;
    int32_t ToInt() const noexcept;
    uint32_t ToUnsignedInt() const noexcept;
    int32_t ToLong() const noexcept { return ToInt(); }
    uint32_t ToUnsignedLong() const noexcept { return ToUnsignedInt(); }
    float ToFloat() const noexcept;
    double ToDouble() const noexcept;

private:
    int32_t tag_;
    int32_t reserved_ = 0;  // always zero, so values compare and persist byte for byte
    alignas(double) unsigned char value_[8] = {};
};

static_assert(sizeof(ParameterValue) == 16, "ParameterValue is 16 bytes: tag, padding, value");

// Writes the stored member with the stream's own inserter for its type, in the stream's current
// state (width, precision, locale). Char tags write one character; an unknown tag writes nothing
// but the padding of a field width the stream may have set.
std::ostream& operator<<(std::ostream& stream, const ParameterValue& value);

}  // namespace Kelmora
