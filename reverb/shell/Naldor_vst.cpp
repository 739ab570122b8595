// Construction, destruction and the host callbacks that name, read and switch programs
// and parameters.
#include "reverb/shell/Naldor_vst.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include <boost/filesystem/operations.hpp>

#include "platform/os/utf8_text.h"
#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/HostText.h"
#include "reverb/engine/ReverbBase.h"
#include "reverb/programs/BuildParameters.h"
#include "reverb/shell/Preference.h"

using namespace Kelmora;
namespace fs = boost::filesystem;

namespace {

using vst2::CopyHostText;
using vst2::HostText;

// Hosts read UTF-8: the program's texts (the Room Width unit is one Windows-1252 byte, names may
// come from older preset files) are handed over in UTF-8, never cut inside a character.
void CopyText(const std::string& text, char* into, std::size_t capacity) {
    platform::os::CopyUtf8(text, into, capacity);
}

}  // namespace

Naldor_vst::Naldor_vst(audioMasterCallback audioMaster, EditorFactory editorFactory)
    : AudioEffectX(audioMaster, 0, 0) {
    presetBank = new CPresetBank();
    const bool built = BuildParameters();

    Persistence::CPreference* preferences = Persistence::CPreference::Instance();
    preferences->Reload();

    programsAreChunks(true);
    inputPeak = 0.0f;
    outputPeak = 0.0f;
    meterDataReady = true;

    if (built) {
        presetBank->SetPreset(curProgram, *currentPreset);
        if (ApplyPreset(*presetBank->GetPreset(0))) curProgram = 0;
    }

    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing(true);
    setUniqueID(kReverbUniqueId);
    canMono(true);

    if (editorFactory != nullptr) {
        effectEditor = editorFactory(this);
        if (effectEditor != nullptr) setEditor(effectEditor->AsEffEditor());
    }

    // Autoload, only from a user folder that was read from the preferences and exists.
    fs::path userFolder;
    boost::system::error_code error;
    if (preferences->Get(Persistence::kUserPath, &userFolder) && !userFolder.empty() &&
        fs::is_directory(userFolder, error)) {
        fs::path autoload = userFolder / "autoload.fxp";
        if (fs::exists(autoload, error) &&
            EditorCommand(kCommandAutoloadPreset, &autoload, static_cast<int>(sizeof(void*))) != 0 &&
            effectEditor != nullptr) {
            effectEditor->SetCurrentPresetPath(autoload.string());
        }
    }

    suspend();
    try {
        engineBuilder = std::thread([this] { RunEngineBuilder(); });
    } catch (const std::system_error&) {
        // No thread to be had: the next control-thread call builds what the audio thread asked.
    }
}

Naldor_vst::~Naldor_vst() {
    StopEngineBuilder();
    delete editor;  // the editor goes first; it may still call back into the effect
    editor = nullptr;
    effectEditor = nullptr;
    delete engine;
    engine = nullptr;
    delete currentPreset;
    currentPreset = nullptr;
    delete presetBank;
    presetBank = nullptr;
}

bool Naldor_vst::BuildParameters() {
    currentPreset = Kelmora::BuildParameters(*presetBank, startPresetIndex).release();
    numParams = presetBank->GetPreset(0)->GetHostParameterCount();
    numPrograms = presetBank->GetCount();
    cEffect.numParams = numParams;
    cEffect.numPrograms = numPrograms;
    return true;
}

platform::os::WindowHandle Naldor_vst::MessageOwner() {
    return effectEditor != nullptr ? effectEditor->GetMessageOwner() : nullptr;
}

void Naldor_vst::StopEngineBuilder() {
    if (!engineBuilder.joinable()) return;
    builderStop.store(true);
    builderWake.release();
    engineBuilder.join();
}

bool Naldor_vst::HasEngine() {
    ParameterSection lock(*this);
    return engine != nullptr;
}

Naldor_vst::ParameterSection::ParameterSection(Naldor_vst& effect) : effect(effect) {
    effect.parameterLock.Enter();
    if (++effect.parameterDepth != 1 || !effect.hostParameters.Pending()) return;
    // Values posted before the section are applied first: what it reads includes them, and a
    // program or chunk it loads replaces them instead of being overwritten by them at its end.
    try {
        effect.TakeHostParameters();
    } catch (...) {
        --effect.parameterDepth;
        effect.parameterLock.Leave();
        throw;
    }
}

Naldor_vst::ParameterSection::~ParameterSection() {
    const bool outermost = --effect.parameterDepth == 0;
    effect.parameterLock.Leave();
    // Values posted while the section held the lock found it held and were left to it.
    if (outermost && effect.hostParameters.PendingAfterUnlock()) effect.ApplyHostParameters();
    if (outermost && !effect.engineBuilder.joinable() && !effect.OnAudioThread())
        effect.BuildRequestedEngine();
}

void Naldor_vst::TakeHostParameters() {
    hostParameters.TakeAll([this](int index, float value) { SetParameterValue(index, value); });
}

void Naldor_vst::ApplyHostParameters() {
    // Whoever posted a value tried the lock after posting, and a holder checks again after it
    // let go, so a value is never left waiting while nobody holds the lock.
    while (hostParameters.PendingAfterUnlock()) {
        CScopedTryLock lock(parameterLock);
        if (!lock.locked) return;
        ++parameterDepth;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{parameterDepth};
        TakeHostParameters();
    }
}

// ---- parameters and programs seen by the host ----------------------------------------------

void Naldor_vst::setParameter(VstInt32 index, float value) {
    if (!IsHostParameter(index) || !hostParameters.Post(index, value)) return;
    // On the audio thread the value waits for the start of the next block, which applies
    // it before processing (so renders stay repeatable); elsewhere it is applied now.
    if (OnAudioThread()) return;
    ApplyHostParameters();
}

float Naldor_vst::getParameter(VstInt32 index) {
    if (!IsHostParameter(index)) return 0.0f;
    float value = 0.0f;
    if (hostParameters.Peek(index, &value)) return value;
    // The values last applied, read without the lock: holding it, even for a moment, could
    // make a setParameter on another thread leave its value to this reader, which applies
    // nothing.
    return publishedValues[index].load(std::memory_order_relaxed);
}

void Naldor_vst::setParameterAutomated(VstInt32 index, float value) {
    if (!IsHostParameter(index)) return;
    setParameter(index, value);
    if (audioMaster != nullptr) {
        audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
    }
}

void Naldor_vst::setProgram(VstInt32 index) {
    if (index < 0 || index >= numPrograms) return;
    ParameterSection lock(*this);
    presetBank->SetPreset(curProgram, *currentPreset);
    if (ApplyPreset(*presetBank->GetPreset(index))) curProgram = index;
}

void Naldor_vst::setProgramName(char* text) {
    if (text == nullptr) return;
    SetPresetName(std::string(text));
}

void Naldor_vst::getProgramName(char* text) {
    ParameterSection lock(*this);
    CopyHostText(currentPreset->GetName(), text, HostText::kProgramName);
}

void Naldor_vst::getParameterLabel(VstInt32 index, char* text) {
    if (!IsHostParameter(index)) return CopyHostText(std::string(), text, HostText::kParameterLabel);
    ParameterSection lock(*this);
    CopyHostText(currentPreset->GetUnit(index), text, HostText::kParameterLabel);
}

void Naldor_vst::getParameterDisplay(VstInt32 index, char* text) {
    if (!IsHostParameter(index)) return CopyHostText(std::string(), text, HostText::kParameterDisplay);
    ParameterSection lock(*this);
    CopyHostText(currentPreset->GetDisplayText(index), text, HostText::kParameterDisplay);
}

void Naldor_vst::getParameterName(VstInt32 index, char* text) {
    if (!IsHostParameter(index)) return CopyHostText(std::string(), text, HostText::kParameterName);
    ParameterSection lock(*this);
    CopyHostText(currentPreset->GetParameterName(index), text, HostText::kParameterName);
}

VstInt32 Naldor_vst::getChunk(void** data, bool isPreset) {
    return WriteChunk(data, isPreset);
}

VstInt32 Naldor_vst::setChunk(void* data, VstInt32 size, bool isPreset) {
    return ReadChunk(data, size, isPreset, false);
}

bool Naldor_vst::string2parameter(VstInt32 index, char* text) {
    if (text == nullptr) return true;  // the host asks whether texts are understood
    if (!IsHostParameter(index)) return false;
    const std::string parsed(text, strnlen(text, 64));
    ParameterSection lock(*this);
    // Through the same path as every other change, so that the engine and the editor follow
    // the typed value (and the crossover coupling applies).
    ParameterValue value;
    if (!currentPreset->TextToValue(index, parsed, &value)) return false;
    SetParameterValue(index, currentPreset->ToNormalized(index, value));
    return true;
}

bool Naldor_vst::beginEdit(VstInt32 index) {
    return IsHostParameter(index) ? AudioEffectX::beginEdit(index) : false;
}

bool Naldor_vst::endEdit(VstInt32 index) {
    return IsHostParameter(index) ? AudioEffectX::endEdit(index) : false;
}

bool Naldor_vst::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (index < 0 || index >= numPrograms || text == nullptr) return false;
    ParameterSection lock(*this);
    CopyHostText(presetBank->GetPreset(index)->GetName(), text, HostText::kProgramName);
    return true;
}

bool Naldor_vst::getEffectName(char* text) {
    CopyText("Kelmora Reverb", text, kVstMaxEffectNameLen);
    return true;
}

bool Naldor_vst::getProductString(char* text) {
    CopyText("Kelmora Reverb", text, kVstMaxProductStrLen);
    return true;
}

bool Naldor_vst::getVendorString(char* text) {
    CopyText("Kelmora", text, kVstMaxVendorStrLen);
    return true;
}

VstInt32 Naldor_vst::getVendorVersion() {
    return 1;
}

VstInt32 Naldor_vst::canDo(char* text) {
    if (text == nullptr) return 0;
    static const char* const kCanDo[] = {"1in2out", "2in2out", "plugAsChannelInsert", "plugAsSend",
                                         "receiveVstMidiEvent"};
    for (const char* capability : kCanDo) {
        if (std::strcmp(text, capability) == 0) return 1;
    }
    return 0;
}

VstPlugCategory Naldor_vst::getPlugCategory() {
    return kPlugCategRoomFx;
}

void Naldor_vst::setBlockSizeAndSampleRate(VstInt32 size, float rate) {
    setSampleRate(rate);
    setBlockSize(size);
}

// ---- own operations ---------------------------------------------------------------------------

void Naldor_vst::SetPresetName(const std::string& name) {
    ParameterSection lock(*this);
    const std::string before = currentPreset->GetName();
    currentPreset->SetName(name);
    if (currentPreset->GetName() == before) return;
    editorChanges.Mark(kPresetNameIndex);
    if (effectEditor != nullptr) effectEditor->setParameter(kPresetNameIndex, 1.0f);
}

std::string Naldor_vst::GetPresetName() {
    ParameterSection lock(*this);
    return currentPreset->GetName();
}

int Naldor_vst::GetPresetCount() {
    return presetBank != nullptr ? presetBank->GetCount() : 0;
}

CPreset* Naldor_vst::GetCurrentPreset() {
    return currentPreset;
}
