// Parameter objects: the abstract GPFParameterBase, GPFStdParameter<T> (T = float or int32_t) with a
// definition shared by reference count between all copies of one parameter, GPFScaledFloat whose
// mapping and text come from a GPFScaler, and the switch GPFOnOffValue ("ON"/"OFF").
//
// Values, change counters and pending marks are atomics: the host writes them on any thread while the
// audio thread reads them.
#pragma once

#include <atomic>
#include <cstdint>

#include "eq/common/CommonStream.h"

namespace GenericPluginFramework {

class GPFVstPreset;

// Parameter flags.
enum GPFParameterFlags : int32_t {
    kGPFParamPublic = 1,
    kGPFParamPrivate = 2,
    kGPFParamPerProgram = 4,
    kGPFParamGlobal = 8,
    kGPFParamStoreFloat = 16,
    kGPFParamNoChunk = 32,
    kGPFParamAutomatable = 64,
    kGPFParamStoreData = 128,
    kGPFParamNoReset = 256,
    kGPFParamDeferred = 512,
};

// Flags as a definition keeps them: public unless private, global for the stored and chunk-less
// kinds, per program unless global. 0 gives 69.
int32_t GPFNormalizeParameterFlags(int32_t flags);

// min + clamp(x, 0, 1) * (max - min)
float GPFLinearMap(float x, float min, float max);

// Rewrites a printf format so that its first conversion takes a double: integer and other conversions
// become "%5.0f", float conversions keep flags, width and precision. The result goes to out (capacity).
void GPFRewriteDisplayFormat(const char* format, char* out, int32_t capacity);

// Largest name or label a parameter hands out, without the NUL.
inline constexpr int32_t kGPFMaxNameLength = 23;

class GPFParameterBase {
public:
    virtual ~GPFParameterBase() = default;

    virtual GPFParameterBase* Clone() const = 0;
    virtual void CopyFrom(const GPFParameterBase& other) = 0;
    virtual void SetNormalized(float x) = 0;
    virtual float GetNormalized() const = 0;
    virtual void SetVstValue(float x) = 0;
    virtual float GetVstValue() const = 0;
    // Prints the plain value with the display format and appends the label (text: 64 bytes or more).
    virtual void FormatValue(char* text, float plain) = 0;
    virtual void GetDisplay(char* text) = 0;
    // 1 when the text was read and taken, 0 otherwise (value unchanged).
    virtual int32_t SetFromDisplay(const char* text) = 0;
    virtual float GetMin() const = 0;
    virtual float GetMax() const = 0;
    virtual float GetValue() const = 0;
    virtual int32_t GetMinRounded() const = 0;
    virtual int32_t GetMaxRounded() const = 0;
    virtual int32_t GetValueRounded() const = 0;
    virtual float SetValue(float x) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void GetName(char* out) const = 0;  // out: 24 bytes
    virtual int32_t GetIndex() const = 0;
    virtual void GetLabel(char* out) const = 0;  // out: 24 bytes
    virtual const char* GetDisplayFormat() const = 0;
    virtual const char* GetScanFormat() const = 0;
    // Address of the 4-byte value (float bits or integer); *size = 4 when size is given.
    virtual const void* GetData(int32_t* size) const = 0;
    // The value's 4 bytes, read atomically (GetData's bytes without a racing read).
    virtual uint32_t GetBits() const = 0;
    // 4 bytes: the value limited to the range and marked changed; result 4. Other sizes: 0.
    virtual int32_t SetData(const void* data, int32_t size) = 0;
    // The stored bytes taken as they are (settings blocks): not limited, not marked.
    virtual int32_t SetRawData(const void* data, int32_t size) = 0;
    virtual CommonResult Write(ICommonStream* stream) const = 0;
    virtual CommonResult Read(ICommonStream* stream) = 0;
    virtual int32_t GetDataSize() const = 0;
    virtual void SetChanged(bool on) = 0;
    virtual int32_t GetChanged() const = 0;
    virtual void SetPending(int32_t pending) = 0;
    virtual int32_t GetPending() const = 0;
    virtual void SetOwner(GPFVstPreset* owner) = 0;
    virtual GPFVstPreset* GetOwner() const = 0;
    virtual void Increment() = 0;
    virtual void Decrement() = 0;
    virtual void SetMidiController(int32_t position) = 0;
    virtual int32_t GetMidiController() const = 0;
    virtual int32_t GetFlags() const = 0;
    virtual int32_t TestFlags(int32_t mask) const = 0;
    virtual void SetAux1(uint8_t v) = 0;
    virtual uint8_t GetAux1() const = 0;
    virtual void SetAux2(uint8_t v) = 0;
    virtual uint8_t GetAux2() const = 0;
    virtual bool UsesOwnValue() const { return false; }
};

// The definition shared by every copy of one parameter.
template <class T>
class GPFStdParameterGlobal {
public:
    GPFStdParameterGlobal(int32_t index, T min, T max, const char* name, const char* label,
                          const char* displayFormat, const char* scanFormat, int32_t midiController,
                          int32_t flags);
    virtual ~GPFStdParameterGlobal();
    GPFStdParameterGlobal(const GPFStdParameterGlobal&) = delete;
    GPFStdParameterGlobal& operator=(const GPFStdParameterGlobal&) = delete;

    void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    // Replaces the name (every copy sees it).
    void SetName(const char* text);

    std::atomic<int32_t> refs{1};
    T min;
    T max;
    int32_t index;
    std::atomic<int32_t> midiController;
    char* name = nullptr;
    char* label = nullptr;
    char* displayFormat = nullptr;
    char* scanFormat = nullptr;
    int32_t flags;
};

template <class T>
class GPFStdParameter : public GPFParameterBase {
public:
    using Global = GPFStdParameterGlobal<T>;

    GPFStdParameter(int32_t index, T defaultValue, T min, T max, const char* name, const char* label,
                    const char* displayFormat, const char* scanFormat, int32_t flags);
    GPFStdParameter(const GPFStdParameter& other);
    ~GPFStdParameter() override;
    GPFStdParameter& operator=(const GPFStdParameter&) = delete;

    GPFParameterBase* Clone() const override;
    void CopyFrom(const GPFParameterBase& other) override;
    void SetNormalized(float x) override;
    float GetNormalized() const override;
    // A host's value; the value GetVstValue hands out, set back, keeps the plain value held.
    void SetVstValue(float x) override;
    float GetVstValue() const override { return GetNormalized(); }
    void FormatValue(char* text, float plain) override;
    void GetDisplay(char* text) override;
    int32_t SetFromDisplay(const char* text) override;
    float GetMin() const override;
    float GetMax() const override;
    float GetValue() const override { return static_cast<float>(Value()); }
    int32_t GetMinRounded() const override;
    int32_t GetMaxRounded() const override;
    int32_t GetValueRounded() const override;
    float SetValue(float x) override;
    void SetName(const char* name) override;
    void GetName(char* out) const override;
    int32_t GetIndex() const override;
    void GetLabel(char* out) const override;
    const char* GetDisplayFormat() const override;
    const char* GetScanFormat() const override;
    const void* GetData(int32_t* size) const override;
    uint32_t GetBits() const override;
    int32_t SetData(const void* data, int32_t size) override;
    int32_t SetRawData(const void* data, int32_t size) override;
    CommonResult Write(ICommonStream* stream) const override;
    CommonResult Read(ICommonStream* stream) override;
    int32_t GetDataSize() const override { return 4; }
    void SetChanged(bool on) override;
    int32_t GetChanged() const override { return changed_.load(std::memory_order_relaxed); }
    void SetPending(int32_t pending) override { pending_.store(pending, std::memory_order_release); }
    int32_t GetPending() const override { return pending_.load(std::memory_order_acquire); }
    void SetOwner(GPFVstPreset* owner) override { owner_ = owner; }
    GPFVstPreset* GetOwner() const override { return owner_; }
    void Increment() override;
    void Decrement() override;
    void SetMidiController(int32_t position) override;
    int32_t GetMidiController() const override;
    int32_t GetFlags() const override;
    int32_t TestFlags(int32_t mask) const override;
    void SetAux1(uint8_t v) override { aux1_.store(v, std::memory_order_relaxed); }
    uint8_t GetAux1() const override { return aux1_.load(std::memory_order_relaxed); }
    void SetAux2(uint8_t v) override { aux2_ = v; }
    uint8_t GetAux2() const override { return aux2_; }

    // A new definition for this parameter alone (index -1 keeps the index; null texts and flags 0 keep
    // the old ones), then the value.
    virtual void Redefine(T value, int32_t index, const char* name, const char* label,
                          const char* displayFormat, const char* scanFormat, int32_t flags);
    // Clone, then Redefine (value, index, name, no label, no formats, flags) on the clone.
    virtual GPFParameterBase* CloneAs(T value, int32_t index, const char* name, int32_t flags) const;
    virtual T NormalizedToPlain(float x) const;
    virtual float PlainToNormalized(T v) const;
    virtual void SetValueClamped(const T* v);
    // The plain value SetVstValue(x) sets, limited to the range, without setting it: what the
    // parameter will hold once a host value posted for it is applied.
    T PlainOfVstValue(float x) const;

    T Value() const { return value_.load(std::memory_order_relaxed); }
    Global* Definition() const { return definition_; }

protected:
    // Takes over value, owner, changed state and definition of a parameter of the same class.
    void AdoptFrom(const GPFStdParameter& other);

    std::atomic<int32_t> changed_{0};
    std::atomic<int32_t> pending_{0};
    GPFVstPreset* owner_ = nullptr;
    // Read on any thread (a product marks with it what its editor is editing).
    std::atomic<uint8_t> aux1_{0};
    uint8_t aux2_ = 0;
    std::atomic<T> value_;
    Global* definition_ = nullptr;
};

extern template class GPFStdParameterGlobal<float>;
extern template class GPFStdParameterGlobal<int32_t>;
extern template class GPFStdParameter<float>;
extern template class GPFStdParameter<int32_t>;

class GPFScaledFloat;

// Decides a scaled parameter's mapping and text; shared by reference count.
class GPFScaler {
public:
    GPFScaler(float min, float max) : min(min), max(max) {}
    virtual ~GPFScaler() = default;
    virtual float ToPlain(GPFScaledFloat* parameter, float normalized) = 0;
    virtual float ToNormalized(GPFScaledFloat* parameter, float plain) = 0;
    virtual void Format(GPFScaledFloat* parameter, char* text) = 0;
    virtual int32_t Parse(GPFScaledFloat* parameter, const char* text) = 0;
    virtual int32_t AddRef() { return refs.fetch_add(1) + 1; }
    virtual int32_t Release() {
        const int32_t left = refs.fetch_sub(1) - 1;
        if (left <= 0) delete this;
        return left;
    }

    float min;
    float max;
    std::atomic<int32_t> refs{0};
};

class GPFScaledFloat : public GPFStdParameter<float> {
public:
    GPFScaledFloat(int32_t index, float defaultValue, float min, float max, const char* name,
                   const char* label, const char* displayFormat, const char* scanFormat, int32_t flags);
    GPFScaledFloat(const GPFScaledFloat& other);
    ~GPFScaledFloat() override;

    GPFScaler* SetScaler(GPFScaler* scaler);
    GPFScaler* GetScaler() const { return scaler_; }

    GPFParameterBase* Clone() const override;
    void CopyFrom(const GPFParameterBase& other) override;
    void FormatValue(char* text, float plain) override;
    void GetDisplay(char* text) override;
    int32_t SetFromDisplay(const char* text) override;
    float NormalizedToPlain(float x) const override;
    float PlainToNormalized(float v) const override;

private:
    GPFScaler* scaler_ = nullptr;
};

class GPFOnOffValue : public GPFStdParameter<int32_t> {
public:
    using GPFStdParameter<int32_t>::GPFStdParameter;
    GPFOnOffValue(const GPFOnOffValue& other) = default;

    GPFParameterBase* Clone() const override;
    void CopyFrom(const GPFParameterBase& other) override;
    void FormatValue(char* text, float plain) override;
    void GetDisplay(char* text) override;
    int32_t SetFromDisplay(const char* text) override;
    int32_t NormalizedToPlain(float x) const override;
    float PlainToNormalized(int32_t v) const override;
};

}  // namespace GenericPluginFramework
