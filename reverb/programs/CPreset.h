#pragma once

#include <map>
#include <string>

#include "reverb/params/IParameter.h"
#include "reverb/params/ParameterValue.h"

namespace Kelmora {

// One program: a name (at most 512 characters) and one owned parameter object per parameter index.
// Requests by index are forwarded to that parameter; an index the program does not hold gets a
// neutral answer ({kInt, 0}, 0.0, "", false or no change) and nothing throws except GetParameter.
// Copies are deep: every copy holds its own clones. No locking here; the owner protects a preset that
// several threads reach.
class CPreset {
public:
    static constexpr std::size_t kMaxNameLength = 512;

    explicit CPreset(const std::string& name);
    CPreset(const CPreset& source);
    CPreset& operator=(const CPreset& source);
    ~CPreset();

    // Deep copies; the caller owns them. CloneWithName names the copy as SetName does.
    CPreset* Clone() const;
    CPreset* CloneWithName(const std::string& name) const;

    const std::string& GetName() const { return name_; }
    // Names come from hosts, chunks, files and the editor: kept as platform::os::KeptText with
    // kMaxNameLength bytes (a UTF-8 name cut between characters).
    void SetName(const std::string& name);

    // Takes ownership. A parameter whose index is already held is destroyed and nothing changes.
    void AddParameter(IParameter* parameter);
    // Throws std::out_of_range "Out of Range in \"CPreset::GetParameter\"" for an index not held.
    IParameter* GetParameter(int index) const;
    // All parameters in ascending index order; callers neither insert nor erase.
    const std::map<int, IParameter*>& GetParameters() const { return parameters_; }
    int GetHostParameterCount() const { return hostParameterCount_; }
    int GetInternalParameterCount() const { return internalParameterCount_; }

    ParameterValue GetValue(int index) const;
    void SetValue(int index, ParameterValue value);
    ParameterValue GetMin(int index) const;
    ParameterValue GetMax(int index) const;
    ParameterValue GetDefault(int index) const;
    float GetNormalized(int index) const;
    float ToNormalized(int index, const ParameterValue& value) const;
    void SetNormalized(int index, float normalized);
    std::string GetDisplayText(int index) const;
    std::string GetDisplayTextWithUnit(int index, const std::string& separator) const;
    std::string ValueToText(int index, const ParameterValue& value) const;
    bool SetFromText(int index, const std::string& text);
    bool TextToValue(int index, const std::string& text, ParameterValue* out) const;
    std::string GetParameterName(int index) const;
    std::string GetUnit(int index) const;

private:
    IParameter* Find(int index) const;
    void DeleteParameters();

    std::map<int, IParameter*> parameters_;
    std::string name_;
    int hostParameterCount_ = 0;
    int internalParameterCount_ = 0;
};

}  // namespace Kelmora
