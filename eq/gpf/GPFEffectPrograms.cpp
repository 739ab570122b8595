// The effect base's program and parameter side: the host's program and parameter calls, routing of
// changes to the algorithm (at once or at the next block), global parameters, and stored settings.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "eq/gpf/GPFAudioEffectX.h"
#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/HostText.h"

namespace GenericPluginFramework {

using vst2::CopyHostText;
using vst2::HostText;

// ---- programs ------------------------------------------------------------------------------------

void GPFAudioEffectX::setProgram(VstInt32 program) {
    if (program == curProgram || !programs_ || GetAlgorithm() == nullptr) return;
    ChangeSection changes(*this);
    // Values posted before the switch belong to the program being left; taken now, so that
    // none of them lands on the new program when the section ends.
    TakeHostValues();
    GPFVstPreset* target = programs_->Get(program);
    if (target == nullptr) return;
    CopyGlobalParameters(curProgram, program);
    curProgram = program;
    currentProgram_.store(target, std::memory_order_release);
    PushAllParameters();
    DropMovedReports();
    if (editorHooks_ != nullptr) editorHooks_->UpdateAllControls();
}

void GPFAudioEffectX::setProgramName(char* name) {
    GPFVstPreset* program = GetCurrentPreset();
    if (name == nullptr || program == nullptr) return;
    // The host's text is read no further than the program keeps it and one byte more, which shows
    // whether the last character kept is whole (SetName cuts between characters).
    program->SetName(std::string(name, strnlen(name, kGPFPresetNameSize)).c_str());
}

void GPFAudioEffectX::getProgramName(char* name) {
    if (name == nullptr) return;
    ApplyPostedValues();
    char stored[kGPFPresetNameSize] = {};
    if (GPFVstPreset* program = GetCurrentPreset()) program->GetName(stored);
    CopyHostText(stored, name, HostText::kProgramName);
}

bool GPFAudioEffectX::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    if (text == nullptr || index < 0 || index >= numPrograms || !programs_) return false;
    GPFVstPreset* program = programs_->Get(index);
    if (program == nullptr) return false;
    char stored[kGPFPresetNameSize] = {};
    program->GetName(stored);
    CopyHostText(stored, text, HostText::kProgramName);
    return true;
}

bool GPFAudioEffectX::copyProgram(VstInt32 destination) {
    if (destination < 0 || destination >= numPrograms || !programs_) return false;
    GPFVstPreset* target = programs_->Get(destination);
    GPFVstPreset* current = GetCurrentPreset();
    if (target == nullptr || current == nullptr) return false;
    // The target's parameter objects are rebuilt: never the one the audio thread reads.
    if (target != current) target->CopyFrom(*current);
    return true;
}

bool GPFAudioEffectX::beginSetProgram() {
    SetFlags(kGPFInSetProgram, true);
    return true;
}

bool GPFAudioEffectX::endSetProgram() {
    SetFlags(kGPFInSetProgram, false);
    PushAllParameters();
    return true;
}

// ---- parameters ----------------------------------------------------------------------------------

// ---- the change lock and posted values ------------------------------------------------------------

void GPFAudioEffectX::EnterChanges() {
    changeLock_.lock();
    if (changeDepth_++ == 0) changeOwner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool GPFAudioEffectX::TryEnterChanges() {
    if (!changeLock_.try_lock()) return false;
    if (changeDepth_++ == 0) changeOwner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

void GPFAudioEffectX::LeaveChanges() {
    for (;;) {
        const bool outermost = changeDepth_ == 1;
        // Sections opened while the values are applied are nested and leave them alone.
        if (outermost) TakeHostValues();
        if (--changeDepth_ == 0) changeOwner_.store(std::thread::id(), std::memory_order_relaxed);
        changeLock_.unlock();
        if (!outermost) return;
        // A value posted after the last take found the lock held and left it to this thread: look
        // again now that the lock is free.
        if (!hostValues_.PendingAfterUnlock() || !TryEnterChanges()) return;
    }
}

void GPFAudioEffectX::ApplyPostedValues() {
    if (!hostValues_.Pending() || OnLastBlockThread()) return;
    ChangeSection changes(*this);
    TakeHostValues();
}

void GPFAudioEffectX::TakeHostValues() {
    hostValues_.TakeAll(
        [this](int index, float value, bool reportMoves) { ApplyHostValue(index, value, reportMoves); });
}

void GPFAudioEffectX::ApplyHostValue(int32_t index, float value, bool reportMoves) {
    GPFVstPreset* program = GetCurrentPreset();
    GPFParameterBase* parameter = program != nullptr ? program->GetParameter(index) : nullptr;
    if (parameter == nullptr || GetAlgorithm() == nullptr) return;
    // Whoever set this value knows it: a report of it still waiting would only repeat it.
    MarkMovedReport(index, false);
    // The followers' host values before and after: one that moved is no longer what the host was
    // told of it, and is reported when the set is the host's from a control thread.
    VstInt32 followers[kGPFMaxFollowers] = {};
    float before[kGPFMaxFollowers] = {};
    const int32_t count = std::clamp(GetFollowingParameters(index, followers), 0, kGPFMaxFollowers);
    for (int32_t i = 0; i < count; ++i) {
        GPFParameterBase* follower = program->GetParameter(followers[i]);
        before[i] = follower != nullptr ? follower->GetVstValue() : 0.0f;
    }
    CommonBoundary([&]() -> CommonResult {
        parameter->SetVstValue(value);
        if (TestFlags(kGPFInSetProgram)) return 0;
        // Off the editor's thread this only marks; the editor's idle serves the mark.
        if (editorHooks_ != nullptr) {
            editorHooks_->setParameter(index, value);
            editorHooks_->postUpdate();
        }
        ParameterChanged(index, program, 0);
        return 0;
    });
    for (int32_t i = 0; i < count; ++i) {
        GPFParameterBase* follower = program->GetParameter(followers[i]);
        if (follower == nullptr) continue;
        const float after = follower->GetVstValue();
        if (after != before[i]) TakeAnswerWait(followers[i], after);
        if (reportMoves && !SameHostValue(followers[i], before[i], after))
            MarkMovedReport(followers[i], true);
    }
}

void GPFAudioEffectX::setParameter(VstInt32 index, float value) {
    // Any set ends the wait for an answer to a report of index; only a control thread's may be one
    // (a processing thread's sets are never reported, and automation played back is applied).
    const bool answer = TakeAnswerWait(index, value);
    if (OnProcessingThread()) {
        PostParameter(index, value, false);
        return;
    }
    if (answer) return;
    PostParameter(index, value, true);
}

void GPFAudioEffectX::setOwnParameter(VstInt32 index, float value) {
    TakeAnswerWait(index, value);
    PostParameter(index, value, false);
}

bool GPFAudioEffectX::TakeAnswerWait(VstInt32 index, float value) {
    if (index < 0 || index >= HostValues::kSlots) return false;
    const uint64_t bit = uint64_t{1} << (index % 64);
    if ((awaitingAnswers_[index / 64].fetch_and(~bit, std::memory_order_acq_rel) & bit) == 0) return false;
    return std::fabs(value - toldValues_[index].load(std::memory_order_relaxed)) <= kGPFHostStep;
}

void GPFAudioEffectX::PostParameter(VstInt32 index, float value, bool reportMoves) {
    GPFVstPreset* program = GetCurrentPreset();
    if (program == nullptr || GetAlgorithm() == nullptr || program->GetParameter(index) == nullptr) return;
    // Hosts call this on any thread, the audio thread included: post the value. The audio thread
    // leaves it to the start of its next block, which applies it before processing; elsewhere it is
    // applied now when the change lock is free, and by the lock's holder otherwise.
    if (hostValues_.Post(index, value, reportMoves)) {
        const std::thread::id self = std::this_thread::get_id();
        // Called back from a change this thread is applying (linked parameters pass theirs on
        // through here): apply at once, as a direct call would, so their guards see it.
        if (changeOwner_.load(std::memory_order_relaxed) == self) {
            TakeHostValues();
            return;
        }
        if (OnLastBlockThread()) return;
        if (TryEnterChanges()) LeaveChanges();
        return;
    }
    // An index beyond the mailbox (none of this system's products has one) waits for the lock.
    ChangeSection changes(*this);
    ApplyHostValue(index, value, reportMoves);
}

void GPFAudioEffectX::MarkMovedReport(VstInt32 index, bool on) {
    if (!IsHostParameter(index) || index >= HostValues::kSlots) return;
    const uint64_t bit = uint64_t{1} << (index % 64);
    if (on)
        movedReports_[index / 64].fetch_or(bit, std::memory_order_acq_rel);
    else
        movedReports_[index / 64].fetch_and(~bit, std::memory_order_acq_rel);
}

void GPFAudioEffectX::DropMovedReports() {
    for (auto& word : movedReports_) word.store(0, std::memory_order_release);
    for (auto& word : awaitingAnswers_) word.store(0, std::memory_order_release);
}

void GPFAudioEffectX::ReportMovedParameters() {
    for (size_t w = 0; w < std::size(movedReports_); ++w) {
        // Taken at once: a report goes out from one caller only.
        uint64_t bits = movedReports_[w].exchange(0, std::memory_order_acq_rel);
        while (bits != 0) {
            const auto index = static_cast<VstInt32>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
            bits &= bits - 1;
            const float value = getParameter(index);
            // Noted before the host hears it: a host may answer from inside the call.
            toldValues_[index].store(value, std::memory_order_relaxed);
            awaitingAnswers_[w].fetch_or(uint64_t{1} << (index % 64), std::memory_order_acq_rel);
            tellAutomated(index, value);
        }
    }
}

float GPFAudioEffectX::getParameter(VstInt32 index) {
    float posted = 0.0f;
    if (hostValues_.Pending() && GetMovedReading(index, &posted)) return posted;
    if (hostValues_.Peek(index, &posted)) return posted;
    GPFVstPreset* program = GetCurrentPreset();
    GPFParameterBase* parameter = program ? program->GetParameter(index) : nullptr;
    return parameter ? parameter->GetVstValue() : 0.0f;
}

bool GPFAudioEffectX::IsHostParameter(VstInt32 index) const {
    return index >= 0 && index < cEffect.numParams;
}

void GPFAudioEffectX::setParameterAutomated(VstInt32 index, float value) {
    setOwnParameter(index, value);
    // The host knows only its own parameters; the editor's private ones never reach it.
    if (IsHostParameter(index)) callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool GPFAudioEffectX::beginEdit(VstInt32 index) {
    return IsHostParameter(index) && AudioEffectX::beginEdit(index);
}

bool GPFAudioEffectX::endEdit(VstInt32 index) {
    return IsHostParameter(index) && AudioEffectX::endEdit(index);
}

namespace {
// The parameter's text, printed in full into a buffer of the framework's own text size, then
// handed over as much as the host's buffer for that kind holds.
template <class Getter>
void ParameterText(GPFVstPreset* program, VstInt32 index, char* text, HostText kind, Getter get) {
    if (text == nullptr) return;
    char full[64] = {};
    GPFParameterBase* parameter = program ? program->GetParameter(index) : nullptr;
    if (parameter != nullptr) get(parameter, full);
    CopyHostText(full, text, kind);
}
}  // namespace

void GPFAudioEffectX::getParameterName(VstInt32 index, char* text) {
    ParameterText(GetCurrentPreset(), index, text, HostText::kParameterName,
                  [this](GPFParameterBase* p, char* t) { GetHostParameterName(p, t); });
}

void GPFAudioEffectX::getParameterLabel(VstInt32 index, char* text) {
    ApplyPostedValues();
    ParameterText(GetCurrentPreset(), index, text, HostText::kParameterLabel,
                  [](GPFParameterBase* p, char* t) { p->GetLabel(t); });
}

void GPFAudioEffectX::getParameterDisplay(VstInt32 index, char* text) {
    ApplyPostedValues();
    ParameterText(GetCurrentPreset(), index, text, HostText::kParameterDisplay,
                  [](GPFParameterBase* p, char* t) { p->GetDisplay(t); });
}

bool GPFAudioEffectX::string2parameter(VstInt32 index, char* text) {
    if (text == nullptr) return true;  // the host asks whether texts are understood at all
    GPFVstPreset* program = GetCurrentPreset();
    if (program == nullptr) return false;
    GPFParameterBase* parameter = program->GetParameter(index);
    if (parameter == nullptr || parameter->SetFromDisplay(text) != 1) return false;
    // The new value goes where a host's setParameter would send it.
    setParameter(index, parameter->GetVstValue());
    return true;
}

void GPFAudioEffectX::ParameterChanged(int32_t index, GPFVstPreset* program, int32_t arg) {
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    if (algorithm == nullptr || (flags_.load() & (kGPFInSetProgram | kGPFHold)) != 0) return;
    ChangeSection changes(*this);
    if (index == -1) {
        algorithm->ParameterChanged(-1, program, arg);
        return;
    }
    GPFParameterBase* parameter = program ? program->GetParameter(index) : nullptr;
    if (parameter == nullptr) return;
    if (parameter->TestFlags(kGPFParamDeferred))
        parameter->SetPending(1);
    else
        algorithm->ParameterChanged(index, program, arg);
}

void GPFAudioEffectX::ProcessPendingParameters() {
    GPFVstPreset* program = GetCurrentPreset();
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    if (program == nullptr || algorithm == nullptr) return;
    const int32_t count = program->GetParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        GPFParameterBase* parameter = program->GetParameterAt(i);
        if (parameter->GetPending() == 0) continue;
        parameter->SetPending(0);
        algorithm->ParameterChanged(parameter->GetIndex(), program, 0);
    }
}

void GPFAudioEffectX::PushAllParameters() {
    ChangeSection changes(*this);
    GPFVstPreset* program = GetCurrentPreset();
    if (program == nullptr) return;
    program->MarkAllParametersChanged();
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    if (algorithm != nullptr && (flags_.load() & (kGPFInSetProgram | kGPFHold)) == 0)
        algorithm->ParameterChanged(-1, program, 0);
}

void GPFAudioEffectX::SyncGlobalParameters() {
    if (!programs_) return;
    GPFVstPreset* source = programs_->Get(curProgram);
    if (source == nullptr) return;
    for (int32_t i = 0; i < source->GetParameterCount(); ++i) {
        GPFParameterBase* parameter = source->GetParameterAt(i);
        if (!parameter->TestFlags(kGPFParamGlobal)) continue;
        const uint32_t bits = parameter->GetBits();
        for (int32_t p = 0; p < programs_->GetCount(); ++p) {
            GPFParameterBase* twin = programs_->Get(p)->GetParameter(parameter->GetIndex());
            if (twin == nullptr) return;
            if (twin != parameter) twin->SetData(&bits, 4);
        }
    }
}

void GPFAudioEffectX::CopyGlobalParameters(int32_t from, int32_t to) {
    if (from == to || !programs_) return;
    GPFVstPreset* source = programs_->Get(from);
    GPFVstPreset* target = programs_->Get(to);
    if (source == nullptr || target == nullptr) return;
    for (int32_t i = 0; i < source->GetParameterCount(); ++i) {
        GPFParameterBase* a = source->GetParameterAt(i);
        GPFParameterBase* b = target->GetParameterAt(i);
        if (a == nullptr || b == nullptr) return;
        if (!a->TestFlags(kGPFParamGlobal)) continue;
        const uint32_t bits = a->GetBits();
        b->SetData(&bits, 4);
    }
}

// ---- settings ------------------------------------------------------------------------------------

CommonResult GPFAudioEffectX::OpenEffectKey(ITrevkaRegistry* store, REGKeyHandle** key) {
    *key = nullptr;
    if (store == nullptr) return CommonCode::OutOfMemory;
    REGKeyHandle* folder = nullptr;
    const char* kind = (cEffect.flags & effFlagsIsSynth) != 0 ? "Synths" : "Effects";
    CommonResult rc = store->CreateKey(nullptr, kind, REGType::Folder, &folder);
    if (rc < 0) return rc;
    char name[kVstMaxEffectNameLen + 1] = {};
    getEffectName(name);
    name[kVstMaxEffectNameLen] = '\0';
    REGKeyHandle* effect = nullptr;
    rc = store->CreateKey(folder, name, REGType::Folder, &effect);
    if (rc < 0) return rc;
    *key = effect;
    return 0;
}

int32_t GPFAudioEffectX::MakeSettingKeyName(char* buffer, GPFParameterBase* parameter) {
    if (buffer == nullptr || parameter == nullptr) return 0;
    char name[kGPFMaxNameLength + 1];
    parameter->GetName(name);
    int32_t number = parameter->GetIndex();
    if (!parameter->TestFlags(kGPFParamPublic)) number -= GetPublicParameterCount();
    std::snprintf(buffer, 64, "%s@%.4X", name, static_cast<unsigned>(number));
    return 0;
}

namespace {
struct SettingsFolders {
    REGKeyHandle* publicFolder = nullptr;
    REGKeyHandle* privateFolder = nullptr;
};

CommonResult OpenSettingsFolders(ITrevkaRegistry* store, REGKeyHandle* effectKey, SettingsFolders* out) {
    REGKeyHandle* staticFolder = nullptr;
    CommonResult rc = store->CreateKey(effectKey, "Static", REGType::Folder, &staticFolder);
    if (rc < 0) return rc;
    rc = store->CreateKey(staticFolder, "Public", REGType::Folder, &out->publicFolder);
    if (rc < 0) return rc;
    return store->CreateKey(staticFolder, "Private", REGType::Folder, &out->privateFolder);
}

// The store type of a parameter kept in the store, 0 for the others.
uint32_t StoredType(GPFParameterBase* parameter) {
    if (parameter->TestFlags(kGPFParamStoreFloat)) return REGType::Float;
    if (parameter->TestFlags(kGPFParamStoreData)) return REGType::Chunk;
    return 0;
}
// Calls visit(parameter, value name, folder, type) for every parameter of program that lives in the
// store, after opening the effect's folders.
template <class Visit>
void ForEachStoredParameter(GPFAudioEffectX* effect, ITrevkaRegistry* store, GPFVstPreset* program,
                            Visit visit) {
    REGKeyHandle* effectKey = nullptr;
    CommonThrowIfFailed(effect->OpenEffectKey(store, &effectKey));
    SettingsFolders folders;
    CommonThrowIfFailed(OpenSettingsFolders(store, effectKey, &folders));
    for (int32_t i = 0; i < program->GetParameterCount(); ++i) {
        GPFParameterBase* parameter = program->GetParameterAt(i);
        const uint32_t type = StoredType(parameter);
        if (type == 0) continue;
        char name[64];
        effect->MakeSettingKeyName(name, parameter);
        visit(parameter, name,
              parameter->TestFlags(kGPFParamPublic) ? folders.publicFolder : folders.privateFolder, type);
    }
}
}  // namespace

CommonResult GPFAudioEffectX::ReadSettings(ITrevkaRegistry* store) {
    return CommonBoundary([&]() -> CommonResult {
        GPFVstPreset* program = programs_ ? programs_->Get(0) : nullptr;
        if (program == nullptr || store == nullptr) return CommonCode::OutOfMemory;
        ForEachStoredParameter(
            this, store, program,
            [&](GPFParameterBase* parameter, const char* name, REGKeyHandle* folder, uint32_t type) {
                REGKeyHandle* key = nullptr;
                if (store->OpenKey(folder, name, type, &key) != 0 || key == nullptr) return;
                unsigned char bytes[4];
                if (store->GetValue(key, bytes, 4) < 0) return;
                if (type == REGType::Chunk) {
                    parameter->SetRawData(bytes, 4);
                } else {
                    float value;
                    std::memcpy(&value, bytes, 4);
                    parameter->SetValue(value);
                }
            });
        SyncGlobalParameters();
        return 0;
    });
}

CommonResult GPFAudioEffectX::WriteSettings(ITrevkaRegistry* store) {
    return CommonBoundary([&]() -> CommonResult {
        if (!programs_ || store == nullptr) return CommonCode::OutOfMemory;
        REGKeyHandle* effectKey = nullptr;
        CommonThrowIfFailed(OpenEffectKey(store, &effectKey));
        CommonThrowIfFailed(store->DeleteKey(effectKey));
        SyncGlobalParameters();
        GPFVstPreset* program = programs_->Get(0);
        if (program == nullptr) return CommonCode::OutOfMemory;
        if (program->GetStoreCount() == 0) return 0;
        ForEachStoredParameter(
            this, store, program,
            [&](GPFParameterBase* parameter, const char* name, REGKeyHandle* folder, uint32_t type) {
                unsigned char bytes[4];
                if (type == REGType::Float) {
                    const float value = parameter->GetValue();
                    std::memcpy(bytes, &value, 4);
                } else {
                    const uint32_t bits = parameter->GetBits();
                    std::memcpy(bytes, &bits, 4);
                }
                REGKeyHandle* key = nullptr;
                if (store->CreateKey(folder, name, type, &key) < 0 || key == nullptr) return;
                CommonThrowIfFailed(store->SetValue(key, bytes, 4));
            });
        return 0;
    });
}

void GPFAudioEffectX::ReadSupportMenuSetting(ITrevkaRegistry* store) {
    REGKeyHandle* key = nullptr;
    const bool present =
        store != nullptr && store->OpenKey(nullptr, "EnableSupportMenu", REGType::Folder, &key) == 0;
    SetFlags(kGPFSupportMenu, present);
}

}  // namespace GenericPluginFramework
