/*
 * Keeps a program's parameters, finds them by number, position or MIDI message, and holds the list
 * of program copies. Lookups by number go through GetParameter, which reads the index table once
 * BuildIndexTable has made one and searches the list otherwise. ProcessMidiEvents uses the MIDI
 * map to choose the parameter whose number goes to the algorithm. Both tables hold plain pointers
 * to the listed parameters and AddParameter does not extend them, so they must be built again
 * after the list changes. Copying clones the parameters and builds new tables over the clones.
 */
#include "eq/gpf/GPFVstPreset.h"

#include <algorithm>
#include <cstring>

#include "eq/gpf/GPFPluginAlgorithm.h"
#include "platform/os/utf8_text.h"

namespace GenericPluginFramework {

GPFVstPreset::GPFVstPreset(bool ownsParameters) : ownsParameters_(ownsParameters) {
    std::strcpy(name_, "untitled");
}

GPFVstPreset::GPFVstPreset(const GPFVstPreset& other) : ownsParameters_(other.ownsParameters_) {
    // The counts start at zero here, so AddParameter's own counting of the clones gives the right
    // totals.
    AddClonesOf(other);
    std::memcpy(name_, other.name_, sizeof(name_));
    changed_.store(other.GetChanged(), std::memory_order_relaxed);
    array_ = other.array_;
    CopyTablesFrom(other);
}

GPFVstPreset::~GPFVstPreset() {
    if (ownsParameters_) Clear();
}

void GPFVstPreset::AddClonesOf(const GPFVstPreset& other) {
    parameters_.reserve(parameters_.size() + other.parameters_.size());
    // Going through AddParameter gives the clone this program as its owner and counts it by its
    // flags.
    for (GPFParameterBase* parameter : other.parameters_) AddParameter(parameter->Clone());
}

// The entries of other's tables point to other's parameters, so the tables are rebuilt, not
// copied. The clones must already be in the list.
void GPFVstPreset::CopyTablesFrom(const GPFVstPreset& other) {
    if (other.indexTableBuilt_) BuildIndexTable();
    if (other.midiMapBuilt_) BuildMidiMap();
}

// The tables go together with the parameters, since their entries would point to deleted objects.
// Until they are built again, GetParameter searches the list and ProcessMidiEvents does nothing.
void GPFVstPreset::Clear() {
    for (GPFParameterBase* parameter : parameters_) delete parameter;
    parameters_.clear();
    indexTable_.clear();
    indexTableBuilt_ = false;
    midiMap_.clear();
    midiMapBuilt_ = false;
}

// The list keeps the pointer itself and Clear deletes it, so the parameter must come from new.
// Null adds nothing and gives 0.
int32_t GPFVstPreset::AddParameter(GPFParameterBase* parameter) {
    if (parameter == nullptr) return 0;
    if (parameter->TestFlags(kGPFParamPublic)) ++publicCount_;
    if ((parameter->GetFlags() & (kGPFParamStoreFloat | kGPFParamStoreData)) != 0) ++storeCount_;
    parameter->SetOwner(this);
    parameters_.push_back(parameter);
    return GetParameterCount();
}

void GPFVstPreset::CopyFrom(const GPFVstPreset& other) {
    // Without this test Clear would delete the very parameters that are to be cloned.
    if (&other == this) return;
    Clear();
    AddClonesOf(other);
    std::memcpy(name_, other.name_, sizeof(name_));
    changed_.store(other.GetChanged(), std::memory_order_relaxed);
    array_ = other.array_;
    // Clear leaves both counts standing and AddParameter has added the clones to them: 10 public
    // parameters replaced by 10 others would stand at 20 here.
    publicCount_ = other.publicCount_;
    storeCount_ = other.storeCount_;
    CopyTablesFrom(other);
}

GPFParameterBase* GPFVstPreset::GetParameter(int32_t index) const {
    if (indexTableBuilt_) {
        if (index < 0 || index >= static_cast<int32_t>(indexTable_.size())) return nullptr;
        return indexTable_[static_cast<size_t>(index)];
    }
    for (GPFParameterBase* parameter : parameters_)
        if (parameter->GetIndex() == index) return parameter;
    return nullptr;
}

GPFParameterBase* GPFVstPreset::GetParameterAt(int32_t position) const {
    if (position < 0 || position >= GetParameterCount()) return nullptr;
    return parameters_[static_cast<size_t>(position)];
}

void GPFVstPreset::SetNormalized(int32_t index, float x) {
    if (GPFParameterBase* p = GetParameter(index)) p->SetNormalized(x);
}
// For a number without a parameter the float getters give -1 and the rounded ones 0. Both can be
// real values, so a caller that must tell the cases apart asks GetParameter.
float GPFVstPreset::GetNormalized(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetNormalized() : -1.0f;
}
float GPFVstPreset::GetMin(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetMin() : -1.0f;
}
float GPFVstPreset::GetMax(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetMax() : -1.0f;
}
float GPFVstPreset::GetValue(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetValue() : -1.0f;
}
int32_t GPFVstPreset::GetMinRounded(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetMinRounded() : 0;
}
int32_t GPFVstPreset::GetMaxRounded(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetMaxRounded() : 0;
}
int32_t GPFVstPreset::GetValueRounded(int32_t index) const {
    const GPFParameterBase* p = GetParameter(index);
    return p ? p->GetValueRounded() : 0;
}
float GPFVstPreset::SetValue(int32_t index, float x) {
    GPFParameterBase* p = GetParameter(index);
    return p ? p->SetValue(x) : 0.0f;
}
int32_t GPFVstPreset::SetFromDisplay(int32_t index, const char* text) {
    GPFParameterBase* p = GetParameter(index);
    return p ? p->SetFromDisplay(text) : 0;
}

void GPFVstPreset::GetName(char* out) const {
    if (out == nullptr) return;
    std::memcpy(out, name_, sizeof(name_));
    out[kGPFPresetNameSize - 1] = '\0';
}

void GPFVstPreset::GetNameUtf8(char* out) const {
    // A name that is not UTF-8 is kept as it came (see SetName) and written read as Windows-1252.
    platform::os::CopyUtf8(std::string(name_, strnlen(name_, sizeof(name_))), out, kGPFPresetNameSize);
}

void GPFVstPreset::SetName(const char* text) {
    if (text == nullptr) return;
    // Names come from hosts, chunks and files: a UTF-8 name is cut between characters.
    const std::string kept = platform::os::KeptText(text, sizeof(name_) - 1);
    // The kept text is a string of its own, so text may point into name_. It has at most 23 bytes,
    // so the zeroed store always ends it with a NUL.
    std::memset(name_, 0, sizeof(name_));
    std::memcpy(name_, kept.data(), kept.size());
}

// Stops at 2. A failed exchange loads the current value into c, so the limit is tested again and
// two callers that both saw 1 cannot reach 3.
void GPFVstPreset::MarkChanged() {
    int32_t c = changed_.load(std::memory_order_relaxed);
    while (c < 2 && !changed_.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) {}
}

void GPFVstPreset::UnmarkChanged() {
    int32_t c = changed_.load(std::memory_order_relaxed);
    while (c > 0 && !changed_.compare_exchange_weak(c, c - 1, std::memory_order_relaxed)) {}
}

void GPFVstPreset::MarkAllParametersChanged() {
    for (GPFParameterBase* parameter : parameters_) parameter->SetChanged(true);
}

void GPFVstPreset::BuildIndexTable() {
    indexTable_.clear();
    indexTableBuilt_ = false;
    int32_t largest = 0;
    for (GPFParameterBase* parameter : parameters_) largest = std::max(largest, parameter->GetIndex());
    // An empty list, or one with no number above 0, gets no table; GetParameter then goes on
    // searching the list.
    if (largest == 0) return;
    indexTable_.assign(static_cast<size_t>(largest) + 1, nullptr);
    for (GPFParameterBase* parameter : parameters_) {
        const int32_t index = parameter->GetIndex();
        // The first parameter with a number keeps the slot, as in the list search. Numbers 3, 7, 7
        // give eight entries, with the first 7 in slot 7.
        if (index >= 0 && indexTable_[static_cast<size_t>(index)] == nullptr)
            indexTable_[static_cast<size_t>(index)] = parameter;
    }
    indexTableBuilt_ = true;
}

void GPFVstPreset::BuildMidiMap() {
    midiMap_.assign(kGPFMidiMapSize, nullptr);
    midiMapBuilt_ = true;
    for (GPFParameterBase* parameter : parameters_) {
        const int32_t position = parameter->GetMidiController();
        // Unlike in the index table, a later parameter takes the position from an earlier one.
        if (position >= 0 && position < kGPFMidiMapSize) midiMap_[static_cast<size_t>(position)] = parameter;
    }
}

// {5, 7, 6, 130, -1} puts parameter 5 on controller 7 and parameter 6 on pitch bend. Unknown
// numbers are skipped, and an empty list leaves the map as it was.
void GPFVstPreset::SetMidiControllers(const int32_t* pairs) {
    if (pairs == nullptr) return;
    bool any = false;
    for (; pairs[0] >= 0; pairs += 2) {
        any = true;
        if (GPFParameterBase* parameter = GetParameter(pairs[0])) parameter->SetMidiController(pairs[1]);
    }
    if (any) BuildMidiMap();
}

int32_t GPFVstPreset::CountSavedParameters(bool includeGlobal) const {
    int32_t count = 0;
    for (const GPFParameterBase* parameter : parameters_) {
        const int32_t flags = parameter->GetFlags();
        if ((flags & (kGPFParamStoreFloat | kGPFParamStoreData | kGPFParamNoChunk)) != 0) continue;
        if ((flags & kGPFParamGlobal) != 0 && !includeGlobal) continue;
        ++count;
    }
    return count;
}

void GPFVstPreset::ProcessMidiEvents(const VstEvents* events, GPFPluginAlgorithm* algorithm) {
    if (!midiMapBuilt_ || events == nullptr || algorithm == nullptr) return;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // A parameter at kGPFMidiAll gets the event before its status byte is looked at, so the
        // other positions receive nothing while it is mapped.
        GPFParameterBase* target = midiMap_[kGPFMidiAll];
        if (target == nullptr) {
            const auto status = static_cast<uint8_t>(midi->midiData[0]);
            if (status < 0x80 || status > 0xEF) continue;
            int32_t position = -1;
            // The mask drops the channel: 0xB3 with data byte 7 is controller 7 on any channel and
            // goes to position 7.
            switch (status & 0xF0) {
                case 0xB0:
                    position = static_cast<uint8_t>(midi->midiData[1]) & 0x7F;
                    break;
                case 0x80:
                case 0x90:
                    position = kGPFMidiNotes;
                    break;
                case 0xE0:
                    position = kGPFMidiPitchBend;
                    break;
                case 0xD0:
                    position = kGPFMidiChannelPressure;
                    break;
                case 0xA0:
                    position = kGPFMidiPolyPressure;
                    break;
                case 0xC0:
                    position = kGPFMidiProgramChange;
                    break;
                default:
                    break;
            }
            if (position >= 0) target = midiMap_[static_cast<size_t>(position)];
        }
        if (target != nullptr) algorithm->OnMidiValue(target->GetIndex(), midi, this);
    }
}

GPFVstPreset* GPFVstPresetArray::Get(int32_t position) const {
    if (position < 0 || position >= GetCount()) return nullptr;
    return programs_[static_cast<size_t>(position)].get();
}

int32_t GPFVstPresetArray::Add(const GPFVstPreset& program) {
    try {
        auto copy = std::make_unique<GPFVstPreset>(program);
        // The copy constructor took over the source's array link, so it is set anew here.
        copy->SetArray(this);
        // Programs are held by pointer, so pointers from Get stay valid when the list grows.
        programs_.push_back(std::move(copy));
    } catch (...) {
        return 0;
    }
    return GetCount();
}

}  // namespace GenericPluginFramework
