#pragma once

#include <iosfwd>
#include <string>

#include "reverb/params/ParameterValue.h"

namespace Kelmora {

// Parameter flag bits. A parameter only stores the word; programs count the bits.
enum ParameterFlag : int {
    kParameterHostVisible = 1,  // offered to the host and counted in its parameter count
    kParameterInternal = 2,     // kept in programs, chunks and preset files, hidden from the host
};

// One reverb parameter: plain value with range, default and previous value, name, unit, index and
// flags, a scaling between the plain value and the host's normalized 0..1 and a display that turns
// values into text and back. Plain values cross this interface as ParameterValue, normalized ones as
// float. A parameter takes no lock: its owner serialises access.
class IParameter {
public:
    virtual ~IParameter() = default;

    // A copy of the same concrete class; the caller owns it.
    virtual IParameter* Clone() const = 0;

    virtual ParameterValue GetValue() const = 0;
    // previous value = value; value = the argument converted to the value type and clamped.
    virtual void SetValue(const ParameterValue& value) = 0;
    // Range, default and previous value are stored as given: no exchange, no clamping.
    virtual ParameterValue GetMin() const = 0;
    virtual void SetMin(const ParameterValue& value) = 0;
    virtual ParameterValue GetMax() const = 0;
    virtual void SetMax(const ParameterValue& value) = 0;
    virtual ParameterValue GetPreviousValue() const = 0;
    virtual void SetPreviousValue(const ParameterValue& value) = 0;
    virtual ParameterValue GetDefault() const = 0;
    virtual void SetDefault(const ParameterValue& value) = 0;

    // The current value's normalized position through the scaling.
    virtual float GetNormalized() const = 0;
    // The normalized position of a value, clamped into the range first; nothing changes.
    virtual float ToNormalized(const ParameterValue& value) const = 0;
    // previous value = value; value = the scaling's plain value for the position, clamped.
    virtual void SetNormalized(float normalized) = 0;

    // The display text of the current value (a text callback's word or the display format).
    virtual std::string GetDisplayText() const = 0;
    // The display text, then separator and unit, cut to 64 characters; "off" stands alone.
    virtual std::string GetDisplayTextWithUnit(const std::string& separator) const = 0;
    // The display text of any value, unclamped; nothing changes.
    virtual std::string ValueToText(const ParameterValue& value) const = 0;
    // Reads a typed text; on success sets the value through SetValue and returns true. A text that
    // does not read, or reads as a non-finite number, changes nothing and gives false.
    virtual bool SetFromText(const std::string& text) = 0;
    // Reads a typed text without changing anything; writes *out (unclamped, the parameter's own
    // tag) on success. The text is either one number in the display's terms ("2k", "1,5", "-6 dB";
    // trailing garbage, hex and a second point are refused) or, whatever its letter case, a text
    // the parameter shows at its minimum, maximum or default ("-oo", "off", "on", "High"), also
    // with its unit after it ("-oo dB"). A list of names (room types) reads no text.
    virtual bool TextToValue(const std::string& text, ParameterValue* out) const = 0;

    virtual const std::string& GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual const std::string& GetUnit() const = 0;
    virtual void SetUnit(const std::string& unit) = 0;
    virtual const int& GetFlags() const = 0;
    virtual void SetFlags(const int& flags) = 0;

    // The stored "Value" text of chunk documents, written in the classic "C" locale whatever the
    // stream's locale: ints in decimal, floats as printf %g with six digits and a three-digit
    // exponent ("1.58489e-005"). Nothing precedes or follows the number.
    virtual std::ostream& WriteValue(std::ostream& stream) const = 0;
    // Extracts one number (float or int by value type) in the classic locale and sets it through
    // SetValue. Reads two- and three-digit exponents. On failure the parameter is unchanged and the
    // stream is left failed for the caller to see.
    virtual std::istream& ReadValue(std::istream& stream) = 0;
};

}  // namespace Kelmora
