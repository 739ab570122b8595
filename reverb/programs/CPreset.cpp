/*
 * Keeps a program as a map from parameter index to an owned parameter object and forwards requests
 * to it. The forwarding methods look the index up with Find and turn a null result into a neutral
 * answer, while GetParameter turns it into an exception. Parameters enter through AddParameter,
 * which also keeps the two counts, and copying goes through it as well. The map holds raw
 * pointers, so ownership is settled by hand in AddParameter, the assignment and the destructor.
 */
#include "reverb/programs/CPreset.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/os/utf8_text.h"

namespace Kelmora {

CPreset::CPreset(const std::string& name) : name_(platform::os::KeptText(name, kMaxNameLength)) {}

// The map starts empty and the counts at zero, so the assignment below has nothing old to delete
// and does all the cloning.
CPreset::CPreset(const CPreset& source) : name_(source.name_) {
    *this = source;
}

CPreset& CPreset::operator=(const CPreset& source) {
    // Without this test, assigning a preset to itself would replace every parameter by a clone and
    // delete the ones that callers may still point to.
    if (this == &source) return *this;
    // Build the new set aside and swap it in: a failed allocation (a clone, a map node, the name)
    // leaves this preset as it was and leaks nothing. AddParameter recounts the flags of the clones.
    CPreset copy{std::string()};
    for (const auto& entry : source.parameters_) copy.AddParameter(entry.second->Clone());
    std::string name = source.name_;
    // Only swaps follow, and they do not throw, so the map, the counts and the name change
    // together. Pointers taken earlier from GetParameter on this preset are dangling once the
    // function returns.
    parameters_.swap(copy.parameters_);
    std::swap(hostParameterCount_, copy.hostParameterCount_);
    std::swap(internalParameterCount_, copy.internalParameterCount_);
    name_.swap(name);
    return *this;  // copy now holds the old parameters and deletes them
}

CPreset::~CPreset() {
    DeleteParameters();
}

CPreset* CPreset::Clone() const {
    return new CPreset(*this);
}

CPreset* CPreset::CloneWithName(const std::string& name) const {
    // Held in a unique_ptr because SetName may throw while it allocates; the copy would leak
    // otherwise.
    std::unique_ptr<CPreset> copy(new CPreset(*this));
    copy->SetName(name);
    return copy.release();
}

void CPreset::SetName(const std::string& name) {
    name_ = platform::os::KeptText(name, kMaxNameLength);
}

// Leaves the keys in the map with null pointers. The destructor is its one caller, and the map
// itself goes right after.
void CPreset::DeleteParameters() {
    for (auto& entry : parameters_) {
        delete entry.second;
        entry.second = nullptr;
    }
}

void CPreset::AddParameter(IParameter* parameter) {
    if (parameter == nullptr) return;
    // Owned from the first step, so the duplicate exit and a throwing insert both destroy the
    // parameter.
    std::unique_ptr<IParameter> owned(parameter);
    const int index = owned->GetIndex();
    if (parameters_.count(index) != 0) return;  // already held: the offered object goes
    parameters_.emplace(index, owned.get());
    static_cast<void>(owned.release());  // the preset owns it now that the insert cannot throw
    const int flags = parameter->GetFlags();
    // The two bits are tested separately, so a parameter with both set raises both counts. Flags
    // are read once, on entry; a later change to them would not be counted.
    if (flags & kParameterHostVisible) ++hostParameterCount_;
    if (flags & kParameterInternal) ++internalParameterCount_;
}

// Returns null for an index not held, which the forwarding methods rely on instead of catching an
// exception.
IParameter* CPreset::Find(int index) const {
    const auto found = parameters_.find(index);
    return found == parameters_.end() ? nullptr : found->second;
}

IParameter* CPreset::GetParameter(int index) const {
    IParameter* parameter = Find(index);
    if (parameter == nullptr) throw std::out_of_range("Out of Range in \"CPreset::GetParameter\"");
    // The preset still owns the object; the caller must not delete it.
    return parameter;
}

ParameterValue CPreset::GetValue(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetValue() : ParameterValue();
}

void CPreset::SetValue(int index, ParameterValue value) {
    // An unknown index is ignored without a sign to the caller.
    if (IParameter* p = Find(index)) p->SetValue(value);
}

ParameterValue CPreset::GetMin(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetMin() : ParameterValue();
}

ParameterValue CPreset::GetMax(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetMax() : ParameterValue();
}

ParameterValue CPreset::GetDefault(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetDefault() : ParameterValue();
}

float CPreset::GetNormalized(int index) const {
    const IParameter* p = Find(index);
    // 0.0 may also be a held parameter's real position, so it does not prove that the index is
    // missing.
    return p != nullptr ? p->GetNormalized() : 0.0f;
}

float CPreset::ToNormalized(int index, const ParameterValue& value) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->ToNormalized(value) : 0.0f;
}

void CPreset::SetNormalized(int index, float normalized) {
    if (IParameter* p = Find(index)) p->SetNormalized(normalized);
}

std::string CPreset::GetDisplayText(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetDisplayText() : std::string();
}

std::string CPreset::GetDisplayTextWithUnit(int index, const std::string& separator) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetDisplayTextWithUnit(separator) : std::string();
}

// Formats the value passed in, not the stored one, and changes nothing.
std::string CPreset::ValueToText(int index, const ParameterValue& value) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->ValueToText(value) : std::string();
}

bool CPreset::SetFromText(int index, const std::string& text) {
    IParameter* p = Find(index);
    // False means either an index not held or a text the parameter refused.
    return p != nullptr && p->SetFromText(text);
}

bool CPreset::TextToValue(int index, const std::string& text, ParameterValue* out) const {
    const IParameter* p = Find(index);
    // For an index not held the call stops before the parameter is asked, so out is left
    // untouched.
    return p != nullptr && p->TextToValue(text, out);
}

std::string CPreset::GetParameterName(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetName() : std::string();
}

std::string CPreset::GetUnit(int index) const {
    const IParameter* p = Find(index);
    return p != nullptr ? p->GetUnit() : std::string();
}

}  // namespace Kelmora
