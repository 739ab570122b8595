// The framework's effect base: the VST 2 effect of every product built on the framework. It owns the
// programs, the processing object and (through the SDK base) the editor; runs a fixed opening and
// closing sequence around the product's Init; passes audio through until everything is in place;
// routes parameter changes; reads and writes the chunk format; keeps settings in the preference store.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eq/common/CommonStream.h"
#include "eq/common/REGKeys.h"
#include "eq/common/TrevkaRegistry.h"
#include "eq/gpf/GPFEditorHooks.h"
#include "eq/gpf/GPFPluginAlgorithm.h"
#include "eq/gpf/GPFVstPreset.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/HostParameterMailbox.h"

namespace GenericPluginFramework {

// State word of the effect.
enum GPFEffectFlags : int32_t {
    kGPFResumed = 1,
    kGPFSoftBypass = 2,
    kGPFHold = 4,
    kGPFEditorOpen = 8,
    kGPFProgramsAreChunks = 16,
    kGPFSupportMenu = 32,
    kGPFInSetProgram = 64,
    kGPFOpened = 128,
    kGPFSoftBypassSupported = 4096,
    kGPFMessagePending = 8192,
    kGPFMessageDelivered = 16384,
};

// A four-character value with its first character in the high byte ('Vdrz' -> 0x5664727A).
constexpr int32_t GPFFourCC(const char (&text)[5]) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(text[3])));
}

// Name of the preference store that keeps the framework's settings.
inline constexpr const char* kGPFSettingsStoreName = "TrevkaPluginRegistry";

// Header fields of a program chunk body, as ReadPresetHeader reports them.
struct GPFPresetHeader {
    int32_t headerSize;
    int32_t uniqueId;
    int32_t version;
    int32_t savedCount;
    int32_t publicCount;
    int32_t programIndex;
};

// One line of the message file: title, text, detail, the host's product ("Unknown" when empty or
// null) and the date and time, each followed by a tab. Line breaks and tabs inside a field become
// blanks, so every field stays one field of one line.
std::string GPFBuildMessageLine(const char* title, const char* text, const char* detail,
                                const char* hostProduct, const char* dateTime);

class GPFAudioEffectX : public AudioEffectX {
public:
    explicit GPFAudioEffectX(audioMasterCallback audioMaster);
    ~GPFAudioEffectX() override;

    // ---- SDK virtuals --------------------------------------------------------------------------
    // The host's set. One made on a control thread (not a thread that runs the blocks, where
    // automation plays back) that moves the reading of another parameter (the product's
    // GetFollowingParameters) has the moved parameter reported to the host later, outside this
    // call: see ReportMovedParameters. The host's answer to a report (TakeAnswerWait) changes
    // nothing.
    void setParameter(VstInt32 index, float value) override;
    // The plug-in's own set (its editor's): what it moves the editor tells the host itself.
    void setOwnParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    // Host automation and edit brackets go to the host only for its own parameters (below numParams).
    void setParameterAutomated(VstInt32 index, float value) override;
    bool beginEdit(VstInt32 index) override;
    bool endEdit(VstInt32 index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset = false) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) override;
    void suspend() override;
    // The host's block size, also kept where the audio thread may read it.
    void setBlockSize(VstInt32 newBlockSize) override;
    void setBlockSizeAndSampleRate(VstInt32 newBlockSize, float newSampleRate) override;
    void resume() override;
    void programsAreChunks(bool state = true) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool copyProgram(VstInt32 destination) override;
    bool updateDisplay() override;
    bool setBypass(bool onOff) override;
    bool getEffectName(char* name) override { return false; }
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;
    VstInt32 fxIdle() override;
    bool beginSetProgram() override;
    bool endSetProgram() override;

    // ---- framework operations ----------------------------------------------------------------
    virtual CommonResult Initialize();
    virtual CommonResult Terminate();
    virtual CommonResult Init() { return 0; }
    virtual int32_t PassThrough(float** inputs, float** outputs, int32_t frames, bool replacing);
    virtual void PushAllParameters();
    virtual GPFVstPreset* GetCurrentPreset() { return currentProgram_.load(std::memory_order_acquire); }
    virtual int32_t GetPresetDataSize();
    virtual void SetMidiCountParameter(int32_t index) { midiCountParameter_ = index; }
    virtual int32_t GetMidiCountParameter() { return midiCountParameter_; }
    virtual void ReadMeters(float* inPeaks, int32_t inCount, float* outPeaks, int32_t outCount);
    virtual void SetMetering(bool on);
    virtual int32_t HasNewMeterValues();
    virtual int32_t GetAlgorithmInfo(int32_t id, void* out, int32_t type);
    virtual int32_t GetEditorInfo(int32_t id, void* out, int32_t type);
    virtual CommonResult OnResume() { return 0; }
    virtual CommonResult OnSuspend() { return 0; }
    virtual int32_t GetParameterCount();
    virtual int32_t GetPublicParameterCount();
    virtual void SetChunkVersion(int32_t v) { chunkVersion_ = v; }
    virtual void SetMinChunkVersion(int32_t v) { minChunkVersion_ = v; }
    virtual void SetMaxChunkVersion(int32_t v) { maxChunkVersion_ = v; }
    virtual int32_t GetLoadedChunkVersion() { return loadedChunkVersion_; }

    // Chunk bodies and framed chunks. Writers return 0 or the first failure; readers the same.
    virtual CommonResult ReadBankBody(ICommonStream* stream);
    virtual CommonResult ReadPresetHeader(ICommonStream* stream, GPFPresetHeader* out);
    virtual CommonResult ReadPresetBody(ICommonStream* stream, int32_t programIndex, bool includeGlobal);
    virtual CommonResult ReadParameterBody(ICommonStream* stream, GPFVstPreset* program,
                                           int32_t filePublicCount);
    virtual CommonResult WriteBankBody(ICommonStream* stream);
    virtual CommonResult WritePresetBody(ICommonStream* stream, int32_t programIndex, bool includeGlobal);
    virtual CommonResult WriteParameterBody(ICommonStream* stream, GPFVstPreset* program,
                                            GPFParameterBase* parameter);

    virtual void SetFlags(int32_t mask, bool on);
    virtual int32_t TestFlags(int32_t mask);
    virtual void SetMessage(int32_t code, int32_t flags);
    virtual void ClearMessage(int32_t flags);
    virtual int32_t GetMessageCode() { return messageCode_.load(std::memory_order_relaxed); }
    // Product hook: the four texts of the pending message (buffers of 256 bytes). Base: false.
    virtual bool GetMessageTexts(char* title, char* text, char* detail, char* storeName) { return false; }
    virtual bool DeliverMessage(bool showFallback);
    // Product hook: the name the host shows for a parameter (text: 64 bytes), so a product whose
    // parameters repeat names can tell them apart in hosts. Stored settings, chunks, preset files and
    // exports keep the parameter's own name. Base: that name.
    virtual void GetHostParameterName(GPFParameterBase* parameter, char* text) { parameter->GetName(text); }
    // Product hook for a parameter that other parameters move (a level that follows another one):
    // when values posted for others and not yet applied will move it, its host value once they are
    // applied, so that getParameter gives the value in effect on its way and a host setting that
    // value back is not taken for an echo of the old one. Runs inside getParameter on any thread,
    // the audio thread included: it only reads (PostedValue, the program), never locks or
    // allocates. Base: false (the posted or the held value is read).
    virtual bool GetMovedReading(VstInt32 index, float* value) { return false; }
    // Product hook: the host parameters a set of `index` can move (a right level that follows its
    // left level), at most kGPFMaxFollowers, into `followers`; returns their count. Runs while a
    // host value is applied, on any thread: no lock, no allocation. Base: none.
    static constexpr int32_t kGPFMaxFollowers = 4;
    virtual int32_t GetFollowingParameters(VstInt32 index, VstInt32* followers) { return 0; }
    // Product hook: whether two host values of `index` name the same value (a level within its
    // tolerance), so that a follower that moved less than that is not reported. Runs where
    // GetFollowingParameters does: no lock, no allocation. Base: equal values.
    virtual bool SameHostValue(VstInt32 index, float a, float b) { return a == b; }
    virtual void SetSoftBypassSupport(bool on) { SetFlags(kGPFSoftBypassSupported, on); }
    virtual int32_t CreatePresets();
    virtual void SetProgramAndParameterCounts(int32_t programs, int32_t parameters);
    virtual int32_t SetAlgorithm(GPFPluginAlgorithm* algorithm, int32_t programIndex);
    virtual int32_t SetEditor(GPFEditorHooks* editor);
    virtual CommonResult ReadBankChunk(ICommonStream* stream);
    virtual CommonResult ReadPresetChunk(ICommonStream* stream, int32_t programIndex, bool includeGlobal);
    virtual CommonResult ReadParameterChunk(ICommonStream* stream, GPFVstPreset* program,
                                            int32_t filePublicCount);
    virtual CommonResult WriteBankChunk(ICommonStream* stream);
    virtual CommonResult WritePresetChunk(ICommonStream* stream, int32_t programIndex, bool includeGlobal);
    virtual CommonResult WriteParameterChunk(ICommonStream* stream, GPFVstPreset* program,
                                             GPFParameterBase* parameter);
    virtual int32_t CountMidiEvents(const VstEvents* events);
    virtual void SyncGlobalParameters();
    virtual void CopyGlobalParameters(int32_t from, int32_t to);
    virtual CommonResult ReadSettings(ITrevkaRegistry* store);
    virtual CommonResult WriteSettings(ITrevkaRegistry* store);
    virtual CommonResult OpenEffectKey(ITrevkaRegistry* store, REGKeyHandle** key);
    // "%s@%0.4X" of the name and the index (private ones counted after the public count); buffer: 64.
    virtual int32_t MakeSettingKeyName(char* buffer, GPFParameterBase* parameter);
    virtual CommonResult UpdateChannelConfiguration();

    // Tells the host (audioMasterAutomate, no gesture: nobody edits) of each parameter a host's set
    // from a control thread moved since the last report, with the value it reads now, once. Hosts
    // do not poll values: without it a host's control of a right level would stay where it was
    // while the left level it follows moves. Called at the start of every block, after the posted
    // values are applied (every host keeps calling it, editor or not; no lock, no allocation) and
    // from the editor's idle; whichever comes first reports. A program change or a chunk load
    // drops what waits: hosts read every value again after those.
    void ReportMovedParameters();
    // The host value posted for index and not yet applied (or being applied), if any.
    bool PostedValue(VstInt32 index, float* value) const { return hostValues_.Peek(index, value); }
    // A parameter the host sees (public): 0 <= index < numParams.
    bool IsHostParameter(VstInt32 index) const;
    void ParameterChanged(int32_t index, GPFVstPreset* program, int32_t arg);
    void ProcessPendingParameters();

    // The change lock: every call of the algorithm's ParameterChanged, every channel change and every
    // program switch runs while it is held, so the algorithm sees one change at a time. setParameter
    // never waits for it: the value is posted to a mailbox and whoever holds the lock applies it
    // before letting go. The lock is recursive; the audio thread only ever tries it.
    class ChangeSection {
    public:
        explicit ChangeSection(GPFAudioEffectX& effect) : effect_(effect) { effect_.EnterChanges(); }
        ~ChangeSection() { effect_.LeaveChanges(); }
        ChangeSection(const ChangeSection&) = delete;
        ChangeSection& operator=(const ChangeSection&) = delete;

    private:
        GPFAudioEffectX& effect_;
    };
    void EnterChanges();
    // Takes the lock only when it is free (or held by this thread) at once.
    bool TryEnterChanges();
    // Applies the posted values when this is the outermost section, then lets go.
    void LeaveChanges();
    int32_t GetNumAlgorithmInputs();
    int32_t GetNumAlgorithmOutputs();
    void CloseOnce();
    void ReadSupportMenuSetting(ITrevkaRegistry* store);

    GPFPluginAlgorithm* GetAlgorithm() { return algorithm_.load(std::memory_order_acquire); }
    GPFEditorHooks* GetEditorHooks() { return editorHooks_; }
    GPFVstPresetArray* GetPresetArray() { return programs_.get(); }
    int32_t GetFlags() { return flags_.load(std::memory_order_relaxed); }
    // Frame count of an oversized block waiting for the next idle (0: none).
    int32_t GetPendingFrameCount() { return pendingFrames_.load(std::memory_order_relaxed); }

    // The pieces of the message centre (never reached while GetMessageTexts gives nothing).
    // The message file's line for these texts, the host's product and the time now.
    std::string MakeMessageLine(const char* title, const char* text, const char* detail);
    CommonResult ReadMessageSettings(const char* storeName, char* file, char* application, char* window,
                                     int32_t capacity);
    CommonResult AppendMessageLine(const char* line, const char* file, bool retry);
    CommonResult ActivateMessageApplication(const char* windowTitle, const char* applicationPath);
    void ShowErrorBox(const char* caption, const char* text, const char* detail);

    // Readers into given programs (copies, for reading all or nothing).
    CommonResult ReadBankChunkInto(ICommonStream* stream, const std::vector<GPFVstPreset*>& targets);
    CommonResult ReadBankBodyInto(ICommonStream* stream, const std::vector<GPFVstPreset*>& targets);
    CommonResult ReadPresetChunkInto(ICommonStream* stream, GPFVstPreset* target, bool includeGlobal);
    CommonResult ReadPresetBodyInto(ICommonStream* stream, GPFVstPreset* target, bool includeGlobal);

    // Fixed vendor texts.
    static constexpr const char* kVendorString = "Trevka Works Audio Software";
    static constexpr const char* kDefaultShortVendor = "Trevka Works.";  // 13 characters

protected:
    // Makes, initialises and loads a registry-backed store; *access holds it (one reference) whenever it
    // was made, even when the load failed. The result is the load's.
    CommonResult OpenSettingsStore(ITrevkaRegistryAccess** access, const char* name);
    // Every program of the list, in order.
    std::vector<GPFVstPreset*> AllPrograms();
    // Reads a program (into the current one) or a bank into copies and takes the values only when
    // everything was read.
    CommonResult ReadProgramsAtomically(ICommonStream* stream, bool isPreset);
    // Largest chunk a host may hand over.
    static constexpr int32_t kMaxChunkBytes = 64 * 1024 * 1024;
    // The audio callbacks' common path.
    void RunAudio(float** inputs, float** outputs, int32_t frames, bool replacing);
    // Returns once no audio block is running the algorithm (the audio thread itself never waits).
    void WaitForAudioBlock();
    // A posted value into the current program, with the editor and the algorithm told (lock held).
    // `reportMoves`: the host's set from a control thread, whose moves of other parameters wait
    // for ReportMovedParameters.
    void ApplyHostValue(int32_t index, float value, bool reportMoves = false);
    // Posts a set (see setParameter); `reportMoves` as for ApplyHostValue.
    void PostParameter(VstInt32 index, float value, bool reportMoves);
    // Whether the calling thread has run an effect's block: a host plays automation back there
    // (some run blocks on several threads in turn). The thread carries the mark itself, so a new
    // thread given the id of an ended one is not taken for it.
    static bool OnProcessingThread();
    // Whether the calling thread ran this effect's last block: its sets wait for its next block.
    bool OnLastBlockThread() const;
    void MarkMovedReport(VstInt32 index, bool on);
    void DropMovedReports();
    // A host that keeps its controls in steps answers a report by setting the value it was told
    // back, rounded to its step. That answer is an echo: the first set of a reported parameter,
    // while nothing else moved it, within one step of the value told. Applied, it would move the
    // parameter's followers by the host's rounding, and host and plug-in would trade rounded values
    // for ever. Steps are taken to be no coarser than 1/1000 of the range. Ends the wait for an
    // answer of `index` (any set or move does); true when `value` is that answer.
    static constexpr float kGPFHostStep = 1.0f / 1000.0f;
    bool TakeAnswerWait(VstInt32 index, float value);
    // Applies every posted value (lock held).
    void TakeHostValues();
    // Before a read on a control thread that depends on the values (display, chunk): applies what
    // waits, also a value another thread posted while the lock was held. The audio thread never
    // waits for the lock and reads what is applied.
    void ApplyPostedValues();

    // Parameter values posted by setParameter, waiting for the change lock's holder.
    using HostValues = vst2::BasicHostParameterMailbox<128>;
    HostValues hostValues_;
    std::recursive_mutex changeLock_;
    // The thread of the last audio block: its setParameter calls wait for the next block start.
    std::atomic<std::thread::id> audioThread_{};
    // Parameters a host's set moved, waiting to be reported (one bit each, as the mailbox's slots).
    std::atomic<uint64_t> movedReports_[HostValues::kSlots / 64] = {};
    // Parameters reported and neither set nor moved since, with the value told (TakeAnswerWait).
    std::atomic<uint64_t> awaitingAnswers_[HostValues::kSlots / 64] = {};
    std::atomic<float> toldValues_[HostValues::kSlots] = {};
    int32_t changeDepth_ = 0;                     // sections open on the holding thread
    std::atomic<std::thread::id> changeOwner_{};  // the holding thread; none while the lock is free

    std::atomic<GPFPluginAlgorithm*> algorithm_{nullptr};
    GPFEditorHooks* editorHooks_ = nullptr;
    std::unique_ptr<GPFVstPresetArray> programs_;
    std::atomic<GPFVstPreset*> currentProgram_{nullptr};
    std::unique_ptr<CommonMemStreamWrapper> chunkStream_;
    float lastSampleRate_ = 0.0f;
    int32_t lastBlockSize_ = 0;
    int32_t midiCountParameter_ = 0;
    int32_t closeCounter_ = 0;
    int32_t chunkVersion_ = 256;
    int32_t minChunkVersion_ = 256;
    int32_t maxChunkVersion_ = 409;
    int32_t loadedChunkVersion_ = 0;
    std::atomic<int32_t> flags_{0};
    std::atomic<int32_t> messageCode_{0};
    std::atomic<int32_t> pendingFrames_{0};
    std::atomic<int32_t> messageGuard_{0};
    // Block size the audio thread may rely on: the algorithm's buffers hold at least this many frames.
    std::atomic<int32_t> processBlockSize_{0};
    // The host's block size; until the host sets one, the default every effect starts with.
    std::atomic<int32_t> hostBlockSize_{0};
    // Non-zero while an audio callback may be using the algorithm.
    std::atomic<int32_t> audioBusy_{0};
};

}  // namespace GenericPluginFramework
