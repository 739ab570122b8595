// Programs: GPFVstPreset holds one complete set of parameters, a name of at most 23 characters, a
// change counter, an optional index table and an optional MIDI map; GPFVstPresetArray is the effect's
// list of programs (copies).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "eq/gpf/GPFParameter.h"
#include "platform/vst2/aeffectx.h"

namespace GenericPluginFramework {

class GPFPluginAlgorithm;
class GPFVstPresetArray;

inline constexpr int32_t kGPFMidiMapSize = 134;
inline constexpr int32_t kGPFPresetNameSize = 24;  // 23 characters and the NUL

// MIDI map positions above the 128 controller numbers.
enum GPFMidiMapPosition : int32_t {
    kGPFMidiAll = 128,
    kGPFMidiNotes = 129,
    kGPFMidiPitchBend = 130,
    kGPFMidiChannelPressure = 131,
    kGPFMidiPolyPressure = 132,
    kGPFMidiProgramChange = 133,
};

class GPFVstPreset {
public:
    explicit GPFVstPreset(bool ownsParameters = true);
    GPFVstPreset(const GPFVstPreset& other);
    virtual ~GPFVstPreset();
    GPFVstPreset& operator=(const GPFVstPreset&) = delete;

    virtual void Clear();
    virtual int32_t AddParameter(GPFParameterBase* parameter);
    virtual void SetNormalized(int32_t index, float x);
    virtual float GetNormalized(int32_t index) const;
    virtual float GetMin(int32_t index) const;
    virtual float GetMax(int32_t index) const;
    virtual float GetValue(int32_t index) const;
    virtual int32_t GetMinRounded(int32_t index) const;
    virtual int32_t GetMaxRounded(int32_t index) const;
    virtual int32_t GetValueRounded(int32_t index) const;
    virtual float SetValue(int32_t index, float x);
    virtual int32_t SetFromDisplay(int32_t index, const char* text);
    virtual void ProcessMidiEvents(const VstEvents* events, GPFPluginAlgorithm* algorithm);

    // Clear, then clones of other's parameters, its name, counters and tables. Onto itself: nothing.
    void CopyFrom(const GPFVstPreset& other);

    // By parameter number (the index table when built, else the first in list order).
    GPFParameterBase* GetParameter(int32_t index) const;
    GPFParameterBase* GetParameterAt(int32_t position) const;
    int32_t GetParameterCount() const { return static_cast<int32_t>(parameters_.size()); }

    void GetName(char* out) const;   // out: 24 bytes
    void SetName(const char* text);  // keeps platform::os::KeptText(text, 23)
    // The name as chunks and files hold it: UTF-8 (platform::os::CopyUtf8), at most 23 bytes.
    void GetNameUtf8(char* out) const;  // out: 24 bytes
    void SetArray(GPFVstPresetArray* array) { array_ = array; }
    GPFVstPresetArray* GetArray() const { return array_; }

    void MarkChanged();
    void UnmarkChanged();
    int32_t GetChanged() const { return changed_.load(std::memory_order_relaxed); }
    void MarkAllParametersChanged();

    void BuildIndexTable();
    void BuildMidiMap();
    bool HasIndexTable() const { return indexTableBuilt_; }
    bool HasMidiMap() const { return midiMapBuilt_; }
    // Pairs of (parameter index, MIDI map position) ended by a negative index.
    void SetMidiControllers(const int32_t* pairs);

    int32_t GetPublicCount() const { return publicCount_; }
    int32_t GetStoreCount() const { return storeCount_; }
    // Parameters a program chunk holds: none of flags 16, 128, 32; flag 8 only with includeGlobal.
    int32_t CountSavedParameters(bool includeGlobal) const;
    bool OwnsParameters() const { return ownsParameters_; }

private:
    void AddClonesOf(const GPFVstPreset& other);
    void CopyTablesFrom(const GPFVstPreset& other);

    std::vector<GPFParameterBase*> parameters_;
    bool ownsParameters_;
    char name_[kGPFPresetNameSize] = {};
    std::atomic<int32_t> changed_{0};
    GPFVstPresetArray* array_ = nullptr;
    std::vector<GPFParameterBase*> indexTable_;
    bool indexTableBuilt_ = false;
    bool midiMapBuilt_ = false;
    std::vector<GPFParameterBase*> midiMap_;
    int32_t publicCount_ = 0;
    int32_t storeCount_ = 0;
};

class GPFVstPresetArray {
public:
    GPFVstPresetArray() = default;
    virtual ~GPFVstPresetArray() = default;
    GPFVstPresetArray(const GPFVstPresetArray&) = delete;
    GPFVstPresetArray& operator=(const GPFVstPresetArray&) = delete;

    int32_t GetCount() const { return static_cast<int32_t>(programs_.size()); }
    GPFVstPreset* Get(int32_t position) const;
    // Appends a copy linked to this array; the new count, or 0 when the copy could not be made.
    int32_t Add(const GPFVstPreset& program);

private:
    std::vector<std::unique_ptr<GPFVstPreset>> programs_;
};

}  // namespace GenericPluginFramework
