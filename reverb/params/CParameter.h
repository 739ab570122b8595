#pragma once

#include <string>

#include "reverb/params/DisplayPolicies.h"
#include "reverb/params/IParameter.h"
#include "reverb/params/ScalingPolicies.h"

namespace Kelmora {

// One parameter: a value type T (float or int), a display policy Display<T> and a scaling policy
// working in float. Values are kept within min..max by SetValue and SetNormalized; a value that is
// not a number never enters: it is clamped to the minimum.
template <typename T, template <typename> class Display, typename Scaling>
class CParameter : public IParameter {
public:
    using ValueType = T;
    using DisplayType = Display<T>;
    using ScalingType = Scaling;

    // Name cut to 24 characters, unit to 8; a reversed range is exchanged; value and default are
    // clamped; the previous value starts as the clamped value.
    CParameter(int index, T value, T min, T max, T defaultValue, const std::string& name,
               const std::string& unit, const std::string& displayFormat, const std::string& parseFormat,
               const int& flags);
    // As above with the display's default formats ("%f" for float, "%i" for int).
    CParameter(int index, T value, T min, T max, T defaultValue, const std::string& name,
               const std::string& unit, const int& flags);
    // Member-wise, without clamping or cutting; an indexed display shares its list.
    CParameter(const CParameter& source) = default;
    CParameter& operator=(const CParameter&) = delete;
    ~CParameter() override = default;

    IParameter* Clone() const override;

    ParameterValue GetValue() const override { return ParameterValue(value_); }
    void SetValue(const ParameterValue& value) override;
    ParameterValue GetMin() const override { return ParameterValue(min_); }
    void SetMin(const ParameterValue& value) override { min_ = Convert(value); }
    ParameterValue GetMax() const override { return ParameterValue(max_); }
    void SetMax(const ParameterValue& value) override { max_ = Convert(value); }
    ParameterValue GetPreviousValue() const override { return ParameterValue(previous_); }
    void SetPreviousValue(const ParameterValue& value) override { previous_ = Convert(value); }
    ParameterValue GetDefault() const override { return ParameterValue(default_); }
    void SetDefault(const ParameterValue& value) override { default_ = Convert(value); }

    float GetNormalized() const override;
    float ToNormalized(const ParameterValue& value) const override;
    void SetNormalized(float normalized) override;

    std::string GetDisplayText() const override;
    std::string GetDisplayTextWithUnit(const std::string& separator) const override;
    std::string ValueToText(const ParameterValue& value) const override;
    bool SetFromText(const std::string& text) override;
    bool TextToValue(const std::string& text, ParameterValue* out) const override;

    const std::string& GetName() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    int GetIndex() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }
    const std::string& GetUnit() const override { return unit_; }
    void SetUnit(const std::string& unit) override { unit_ = unit; }
    const int& GetFlags() const override { return flags_; }
    void SetFlags(const int& flags) override { flags_ = flags; }

    std::ostream& WriteValue(std::ostream& stream) const override;
    std::istream& ReadValue(std::istream& stream) override;

    // A copy with, in this order, SetName(name), SetIndex(index), SetValue(value), SetFlags(flags):
    // the copy's previous value is this parameter's value. The caller owns it.
    virtual IParameter* CloneWith(int index, ParameterValue value, const std::string& name,
                                  const int& flags) const;

    virtual const Scaling& GetScaling() const { return scaling_; }
    virtual Scaling& GetScaling() { return scaling_; }
    virtual const DisplayType& GetDisplay() const { return display_; }
    virtual DisplayType& GetDisplay() { return display_; }
    virtual void SetScaling(const Scaling& scaling) { scaling_ = scaling; }
    virtual void SetDisplay(const DisplayType& display) { display_ = display; }

private:
    static T Convert(const ParameterValue& value);
    T Clamp(T candidate) const;
    // The typed text as a number of the display, else as one of the texts the parameter shows.
    bool ReadTyped(const std::string& text, T* out) const;
    bool MatchShownText(const std::string& text, T* out) const;

    DisplayType display_;
    Scaling scaling_;
    T value_;
    T min_;
    T max_;
    T default_;
    T previous_;
    std::string name_;
    std::string unit_;
    int index_;
    int flags_;
};

extern template class CParameter<float, CVstDisplayStandard, CVstScalingPow<float>>;
extern template class CParameter<float, CVstDisplayModule, CVstScalingSquare<float>>;
extern template class CParameter<float, CVstDisplayStandard, CVstScaling_Naldor_Ratio<float>>;
extern template class CParameter<float, CVstDisplayModule, CVstScalingLinear<float>>;
extern template class CParameter<int, CVstDisplayModule, CVstScalingLinearInteger<float>>;
extern template class CParameter<int, CVstDisplayIndexed, CVstScalingLinearInteger<float>>;
extern template class CParameter<float, CVstDisplayLevel, CVstScalingSquare<float>>;
extern template class CParameter<int, CVstDisplayStandard, CVstScalingLinear<float>>;

}  // namespace Kelmora
