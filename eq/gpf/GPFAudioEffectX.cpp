// The effect base: construction, opening and closing, resume and suspend, the audio callbacks with
// their pass-through, idle, events, the dispatcher's vendor requests, names and capabilities.
#include "eq/gpf/GPFAudioEffectX.h"

#include <cstring>
#include <thread>

#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFEmbeddedConfig.h"
#include "platform/vst2/AEffEditor.h"

namespace GenericPluginFramework {

GPFAudioEffectX::GPFAudioEffectX(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, 0, 0) {
    editor = nullptr;
    // A host may resume and process without ever sending a block size: blocks up to the default
    // size are processed, not passed through.
    hostBlockSize_.store(getBlockSize());
    try {
        chunkStream_ = std::make_unique<CommonMemStreamWrapper>(1, 2048);
    } catch (...) {
        CommonThrow(CommonCode::Refused);
    }
}

GPFAudioEffectX::~GPFAudioEffectX() {
    CloseOnce();
    // The editor goes while this effect is still whole: its destructor ends the edit gestures
    // still open, and only this effect's endEdit can pass them on to the host.
    editorHooks_ = nullptr;
    delete editor;
    editor = nullptr;
}

void GPFAudioEffectX::CloseOnce() {
    if (closeCounter_ == 0) Terminate();
    ++closeCounter_;
}

void GPFAudioEffectX::SetFlags(int32_t mask, bool on) {
    if (on)
        flags_.fetch_or(mask);
    else
        flags_.fetch_and(~mask);
}

int32_t GPFAudioEffectX::TestFlags(int32_t mask) {
    return (flags_.load() & mask) == mask ? 1 : 0;
}

CommonResult GPFAudioEffectX::OpenSettingsStore(ITrevkaRegistryAccess** access, const char* name) {
    *access = nullptr;
    void* raw = nullptr;
    CommonResult rc = TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID, &raw);
    if (rc < 0) return rc;
    auto* store = static_cast<ITrevkaRegistryAccess*>(raw);
    rc = store->Init();
    if (rc < 0) {
        store->Release();
        return rc;
    }
    *access = store;
    return store->Load(name, 0);
}

namespace {
ITrevkaRegistry* RegistryOf(ITrevkaRegistryAccess* access) {
    void* raw = nullptr;
    if (access == nullptr || access->QueryInterface(ITrevkaRegistry::kIID, &raw) < 0) return nullptr;
    return static_cast<ITrevkaRegistry*>(raw);
}
}  // namespace

CommonResult GPFAudioEffectX::Initialize() {
    return CommonBoundary(
        [&]() -> CommonResult {
            CommonResult rc = Init();
            if (rc < 0) return rc;
            ITrevkaRegistryAccess* access = nullptr;
            rc = OpenSettingsStore(&access, kGPFSettingsStoreName);
            if (access == nullptr) return rc;  // the store could not be made
            if (rc == 0) {
                if (ITrevkaRegistry* store = RegistryOf(access)) {
                    ReadSettings(store);
                    ReadSupportMenuSetting(store);
                    store->Release();
                }
            }
            access->Release();
            DeliverMessage(false);
            SetFlags(kGPFOpened, true);
            return 0;
        },
        CommonCode::Fail);
}

CommonResult GPFAudioEffectX::Terminate() {
    suspend();
    CommonResult result = CommonBoundary(
        [&]() -> CommonResult {
            // Settings are written back only by an effect that read them: a failed start must not
            // replace the stored ones with its defaults (the write begins by deleting the effect's key).
            if (!TestFlags(kGPFOpened)) return 0;
            ITrevkaRegistryAccess* access = nullptr;
            CommonResult rc = OpenSettingsStore(&access, kGPFSettingsStoreName);
            if (access == nullptr) return rc;
            if (rc >= 0) {
                ITrevkaRegistry* store = RegistryOf(access);
                rc = store != nullptr ? WriteSettings(store) : CommonCode::NoInterface;
                if (store != nullptr) store->Release();
                if (rc >= 0) rc = access->Save(kGPFSettingsStoreName, 0);
            }
            access->Release();
            return rc < 0 ? rc : 0;
        },
        CommonCode::Fail);
    {
        ChangeSection changes(*this);
        currentProgram_.store(nullptr);
        delete algorithm_.exchange(nullptr);
        programs_.reset();
    }
    chunkStream_.reset();
    return result;
}

int32_t GPFAudioEffectX::CreatePresets() {
    if (!programs_) {
        try {
            programs_ = std::make_unique<GPFVstPresetArray>();
        } catch (...) {
            CommonThrow(CommonCode::Refused);
        }
    }
    return 1;
}

void GPFAudioEffectX::SetProgramAndParameterCounts(int32_t programs, int32_t parameters) {
    numPrograms = programs;
    numParams = parameters;
    cEffect.numPrograms = programs;
    cEffect.numParams = parameters;
}

int32_t GPFAudioEffectX::SetAlgorithm(GPFPluginAlgorithm* algorithm, int32_t programIndex) {
    if (algorithm == nullptr) CommonThrow(CommonCode::OutOfMemory);
    if (!programs_ || programs_->GetCount() == 0) CommonThrow(CommonCode::Fail);
    ChangeSection changes(*this);
    GPFPluginAlgorithm* old = algorithm_.exchange(algorithm);
    if (old != nullptr && old != algorithm) {
        WaitForAudioBlock();
        delete old;
    }
    algorithm->SetEffect(this);
    GPFVstPreset* program = programs_->Get(programIndex);
    if (program == nullptr) CommonThrow(CommonCode::Fail);
    currentProgram_.store(program);
    curProgram = programIndex;
    PushAllParameters();
    return 1;
}

int32_t GPFAudioEffectX::SetEditor(GPFEditorHooks* hooks) {
    AEffEditor* vstEditor = hooks != nullptr ? hooks->GetVstEditor() : nullptr;
    if (hooks == nullptr || vstEditor == nullptr) CommonThrow(CommonCode::OutOfMemory);
    setEditor(vstEditor);
    editorHooks_ = hooks;
    return 1;
}

// ---- resume, suspend, channels -------------------------------------------------------------------

namespace {
// Set while this thread is inside one of the audio callbacks: a host that suspends from there (from
// a call the plug-in made to it) must not wait for its own block.
thread_local bool t_inAudioCallback = false;
// Set for good once this thread ran a block of any effect: a processing thread, where a host
// plays automation back. Constant-initialised and trivially destroyed, as t_inAudioCallback (the
// library may be unloaded while the host's threads live on); both share the library's one
// thread-local block, which the thread's first block already needs.
thread_local bool t_processingThread = false;
}  // namespace

bool GPFAudioEffectX::OnProcessingThread() {
    return t_processingThread;
}

bool GPFAudioEffectX::OnLastBlockThread() const {
    // The mark first: an id compares equal on a thread given the id of an ended one.
    return t_processingThread && std::this_thread::get_id() == audioThread_.load(std::memory_order_relaxed);
}

void GPFAudioEffectX::WaitForAudioBlock() {
    if (t_inAudioCallback) return;
    // The audio thread marks itself busy before it reads the flags; once the resumed flag is clear and
    // no block is in flight, nothing the audio thread could touch is in use.
    for (int spins = 0; audioBusy_.load(std::memory_order_seq_cst) != 0; ++spins) {
        if (spins < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void GPFAudioEffectX::suspend() {
    if (!TestFlags(kGPFResumed)) return;
    SetFlags(kGPFResumed, false);
    WaitForAudioBlock();
    if (GPFPluginAlgorithm* algorithm = GetAlgorithm()) {
        algorithm->Stop();
        OnSuspend();
    }
    DeliverMessage(true);
}

void GPFAudioEffectX::setBlockSize(VstInt32 newBlockSize) {
    AudioEffectX::setBlockSize(newBlockSize);
    hostBlockSize_.store(newBlockSize);
}

void GPFAudioEffectX::setBlockSizeAndSampleRate(VstInt32 newBlockSize, float newSampleRate) {
    AudioEffectX::setBlockSizeAndSampleRate(newBlockSize, newSampleRate);
    hostBlockSize_.store(newBlockSize);
}

void GPFAudioEffectX::resume() {
    if (TestFlags(kGPFResumed)) return;
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        GPFPluginAlgorithm* algorithm = GetAlgorithm();
        if (algorithm == nullptr) return CommonCode::OutOfMemory;
        needIdle();
        // Channel counts, rate and buffers change while no parameter change can reach the algorithm.
        ChangeSection changes(*this);
        UpdateChannelConfiguration();
        const float rate = getSampleRate();
        if (rate != lastSampleRate_) {
            if (!algorithm->SetSampleRate(rate)) return CommonCode::Fail;
            lastSampleRate_ = rate;
            PushAllParameters();
        }
        const int32_t block = getBlockSize();
        if (block != lastBlockSize_) {
            if (!algorithm->SetBlockSize(block)) return CommonCode::Fail;
            lastBlockSize_ = block;
        }
        const CommonResult hook = OnResume();
        if (hook < 0) return hook;
        algorithm->Start();
        processBlockSize_.store(algorithm->GetBlockSize());
        SetFlags(kGPFResumed, true);
        return 0;
    });
    if (rc < 0) SetFlags(kGPFResumed, false);
    DeliverMessage(true);
}

CommonResult GPFAudioEffectX::UpdateChannelConfiguration() {
    const bool synth = (cEffect.flags & effFlagsIsSynth) != 0;
    int32_t inputs = 0;
    if (!synth)
        while (inputs < cEffect.numInputs && isInputConnected(inputs)) ++inputs;
    int32_t outputs = 0;
    while (outputs < cEffect.numOutputs && isOutputConnected(outputs)) ++outputs;
    // Hosts answer the old pin query every way: always "not connected", or from a pin map that is
    // still empty before the first run, while they pass audio all the same. A count of 0 means the
    // answer is useless: take every channel (a host that truly connects nothing passes silence).
    if (inputs == 0 && !synth) inputs = cEffect.numInputs;
    if (outputs == 0) outputs = cEffect.numOutputs;
    if (outputs == 0) return CommonCode::Fail;
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    if (algorithm == nullptr) return CommonCode::OutOfMemory;
    if (algorithm->GetNumInputs() == inputs && algorithm->GetNumOutputs() == outputs) return 0;
    if (editorHooks_ != nullptr) {
        const CommonResult rc = editorHooks_->OnChannelsChanged(inputs, outputs);
        if (rc < 0) return rc;
    }
    const CommonResult rc = algorithm->SetChannels(inputs, outputs);
    if (rc < 0) return rc;
    // The product sets the gains of the new channels again from the parameters.
    PushAllParameters();
    // The work buffers were remade for the new channels at the current block size.
    return 0;
}

// ---- audio ---------------------------------------------------------------------------------------

int32_t GPFAudioEffectX::PassThrough(float** inputs, float** outputs, int32_t frames, bool replacing) {
    if (outputs == nullptr || frames <= 0) return cEffect.numOutputs;
    const float* source = nullptr;
    bool silent = inputs == nullptr;
    for (int32_t i = 0; i < cEffect.numOutputs; ++i) {
        float* out = outputs[i];
        if (!silent && i < cEffect.numInputs) source = inputs[i];
        if (source == nullptr) silent = true;
        if (out == nullptr) continue;
        if (silent) {
            if (replacing) std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float));
            continue;
        }
        int32_t n = 0;
        if (replacing) {
            if (out != source) {
                for (; n + 4 <= frames; n += 4) {
                    out[n] = source[n];
                    out[n + 1] = source[n + 1];
                    out[n + 2] = source[n + 2];
                    out[n + 3] = source[n + 3];
                }
                for (; n < frames; ++n) out[n] = source[n];
            }
        } else {
            for (; n + 4 <= frames; n += 4) {
                out[n] += source[n];
                out[n + 1] += source[n + 1];
                out[n + 2] += source[n + 2];
                out[n + 3] += source[n + 3];
            }
            for (; n < frames; ++n) out[n] += source[n];
        }
    }
    return cEffect.numOutputs;
}

void GPFAudioEffectX::RunAudio(float** inputs, float** outputs, int32_t frames, bool replacing) {
    if (frames < 0) frames = 0;
    audioBusy_.store(1, std::memory_order_seq_cst);
    t_inAudioCallback = true;
    t_processingThread = true;
    audioThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    bool processed = false;
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    const int32_t flags = flags_.load(std::memory_order_seq_cst);
    // Without buffers the algorithm has nothing to work on: the pass-through handles what there is.
    const bool ready = algorithm != nullptr && inputs != nullptr && outputs != nullptr &&
                       (flags & (kGPFOpened | kGPFResumed)) == (kGPFOpened | kGPFResumed) &&
                       (flags & kGPFHold) == 0;
    const int32_t hostBlock = hostBlockSize_.load(std::memory_order_relaxed);
    if (ready && frames <= processBlockSize_.load(std::memory_order_relaxed) && frames <= hostBlock) {
        // Values posted since the last block and deferred parameters, only when the change lock is
        // free at once: otherwise its holder applies the values and the deferred ones wait a block.
        if (TryEnterChanges()) {
            TakeHostValues();
            ProcessPendingParameters();
            LeaveChanges();
        }
        ReportMovedParameters();
        if (replacing)
            algorithm->ProcessReplacing(inputs, outputs, frames);
        else
            algorithm->ProcessAccumulating(inputs, outputs, frames);
        if (VstEvents* events = algorithm->GetOutputEvents())
            if (events->numEvents != 0) sendVstEventsToHost(events);
        processed = true;
    }
    t_inAudioCallback = false;
    audioBusy_.store(0, std::memory_order_release);
    if (processed) return;
    // Values this thread posted wait for a block that processes; a suspended effect takes them now
    // when the change lock is free.
    if (hostValues_.Pending() && TryEnterChanges()) LeaveChanges();
    ReportMovedParameters();
    // Every frame the host gave passes through, however many there are.
    PassThrough(inputs, outputs, frames, replacing);
    if (frames > hostBlock) {
        int32_t pending = pendingFrames_.load(std::memory_order_relaxed);
        while (frames > pending && !pendingFrames_.compare_exchange_weak(pending, frames)) {}
    }
}

void GPFAudioEffectX::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    RunAudio(inputs, outputs, sampleFrames, false);
}

void GPFAudioEffectX::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    RunAudio(inputs, outputs, sampleFrames, true);
}

VstInt32 GPFAudioEffectX::fxIdle() {
    const int32_t pending = pendingFrames_.load();
    if (pending > hostBlockSize_.load()) {
        // suspend waits for a block in flight to end before the buffers are remade at resume.
        suspend();
        setBlockSize(pending);
        pendingFrames_.store(0);
        resume();
    }
    DeliverMessage(false);
    return 1;
}

int32_t GPFAudioEffectX::CountMidiEvents(const VstEvents* events) {
    if (events == nullptr || events->numEvents <= 0) return 0;
    int32_t count = 0;
    for (VstInt32 i = 0; i < events->numEvents; ++i)
        if (events->events[i] != nullptr && events->events[i]->type == kVstMidiType) ++count;
    return count;
}

VstInt32 GPFAudioEffectX::processEvents(VstEvents* events) {
    GPFVstPreset* program = GetCurrentPreset();
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    const int32_t flags = flags_.load();
    if (events != nullptr && program != nullptr && algorithm != nullptr &&
        (flags & (kGPFOpened | kGPFResumed)) == (kGPFOpened | kGPFResumed) && (flags & kGPFHold) == 0) {
        if (midiCountParameter_ > 0)
            program->SetValue(midiCountParameter_, static_cast<float>(CountMidiEvents(events)));
        program->ProcessMidiEvents(events, algorithm);
        algorithm->ProcessEvents(events);
    }
    return 1;
}

// ---- dispatcher, names, capabilities -------------------------------------------------------------

VstIntPtr GPFAudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt) {
    if (opcode == effVendorSpecific) {
        if (index == GPFFourCC("QvAU")) {
            if (ptr == nullptr) return 0;
            // The host's buffer is taken to hold a vendor text (64 bytes).
            char text[kVstMaxVendorStrLen + 1];
            std::snprintf(text, sizeof(text), "%s", kDefaultShortVendor);
            char embedded[kVstMaxVendorStrLen + 1];
            if (GPFGetEmbeddedString("shortVendorString", embedded, sizeof(embedded)))
                std::snprintf(text, sizeof(text), "%s", embedded);
            std::memcpy(ptr, text, std::strlen(text) + 1);
            return 1;
        }
        if (index == 0x73744341 && value == 0x57686565) {
            return editorHooks_ != nullptr && editorHooks_->onWheel(opt) ? 1 : 0;
        }
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

VstInt32 GPFAudioEffectX::canDo(char* text) {
    if ((cEffect.flags & effFlagsIsSynth) == 0) return -1;
    if (text != nullptr &&
        (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0))
        return 1;
    return -1;
}

bool GPFAudioEffectX::getProductString(char* text) {
    return getEffectName(text);
}

bool GPFAudioEffectX::getVendorString(char* text) {
    if (text == nullptr) return false;
    std::snprintf(text, kVstMaxVendorStrLen, "%s", kVendorString);
    return true;
}

bool GPFAudioEffectX::setBypass(bool onOff) {
    if (!TestFlags(kGPFSoftBypassSupported)) return false;
    SetFlags(kGPFSoftBypass, onOff);
    if (GPFPluginAlgorithm* algorithm = GetAlgorithm()) algorithm->SetBypass(onOff);
    return true;
}

bool GPFAudioEffectX::updateDisplay() {
    return AudioEffectX::updateDisplay();
}

void GPFAudioEffectX::programsAreChunks(bool state) {
    SetFlags(kGPFProgramsAreChunks, state);
    AudioEffectX::programsAreChunks(state);
}

// ---- forwarding ----------------------------------------------------------------------------------

int32_t GPFAudioEffectX::GetPresetDataSize() {
    GPFVstPreset* program = programs_ ? programs_->Get(0) : nullptr;
    if (program == nullptr) return 0;
    int32_t size = 24;
    for (int32_t i = 0; i < program->GetParameterCount(); ++i) {
        int32_t n = 0;
        program->GetParameterAt(i)->GetData(&n);
        size += n;
    }
    return size;
}

void GPFAudioEffectX::ReadMeters(float* inPeaks, int32_t inCount, float* outPeaks, int32_t outCount) {
    if (GPFPluginAlgorithm* algorithm = GetAlgorithm())
        algorithm->ReadMeters(inPeaks, inCount, outPeaks, outCount);
}
void GPFAudioEffectX::SetMetering(bool on) {
    if (GPFPluginAlgorithm* algorithm = GetAlgorithm()) algorithm->SetMetering(on);
}
int32_t GPFAudioEffectX::HasNewMeterValues() {
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    return algorithm ? algorithm->HasNewMeterValues() : 0;
}
int32_t GPFAudioEffectX::GetAlgorithmInfo(int32_t id, void* out, int32_t type) {
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    return algorithm ? algorithm->GetInfo(id, out, type) : 0;
}
int32_t GPFAudioEffectX::GetEditorInfo(int32_t id, void* out, int32_t type) {
    return editorHooks_ ? editorHooks_->GetInfo(id, out, type) : 0;
}
int32_t GPFAudioEffectX::GetParameterCount() {
    GPFVstPreset* program = GetCurrentPreset();
    return program ? program->GetParameterCount() : 0;
}
int32_t GPFAudioEffectX::GetPublicParameterCount() {
    GPFVstPreset* program = GetCurrentPreset();
    return program ? program->GetPublicCount() : 0;
}
int32_t GPFAudioEffectX::GetNumAlgorithmInputs() {
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    return algorithm ? algorithm->GetNumInputs() : 0;
}
int32_t GPFAudioEffectX::GetNumAlgorithmOutputs() {
    GPFPluginAlgorithm* algorithm = GetAlgorithm();
    return algorithm ? algorithm->GetNumOutputs() : 0;
}

}  // namespace GenericPluginFramework
