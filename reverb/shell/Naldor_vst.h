#pragma once
// The reverb's VST 2 effect: stands between the host, the engine, the programs, the
// preference store and the editor.
//
// Threads and locks: the host's audio thread enters only through processReplacing and
// process and only ever tries processLock. Every other entry runs on the host's control
// threads; whoever needs both locks takes parameterLock first, then processLock.
// parameterLock also guards the current program and the bank against concurrent changes
// (program switches, chunk loads and automation from different threads). A new engine (other
// precision or quality) is built and configured aside and handed to the audio thread through
// an atomic pointer, so processing is never kept out for it.
//
// setParameter and setParameterAutomated may come on any thread, the audio thread included:
// they post the value to a mailbox (atomics). On the audio thread that is all; the next block
// applies it before processing, when parameterLock can be had at once. Elsewhere it is
// applied at once when parameterLock is free; otherwise the thread holding the lock applies it
// before it lets go, and any section that takes the lock applies what waits before it reads
// or loads anything: a later display, chunk or program name on the setting thread shows the
// value, and a program change or chunk load replaces values posted before it. Nothing waits;
// getParameter takes no lock and answers the posted value, else the value last applied. The
// host entries refuse indexes outside the host's parameters; the internal ones (precision,
// crossover display, cut switches, lock) are changed through SetParameterValue and
// SetPrecision only.
//
// setParameter, getParameter and the blocks on the audio thread allocate nothing and never
// wait: a Quality or precision change applied there only asks the engine builder, a thread of
// the effect's own started with it, to build the engine aside; the audio thread keeps the
// running engine until the new one is handed over. (Program changes and chunk loads copy
// programs and take parameterLock: hosts make them on control threads.)
//
// The editor learns of changes through EditorChanges(): one flag per index (and
// kPresetNameIndex for the program name), marked on the changing thread and taken by the
// editor on its own thread, in its idle. IEffectEditor::setParameter is still called on the
// changing thread, which may be the audio thread: it must only note the change.
#include <atomic>
#include <cstdint>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/HostParameterMailbox.h"
#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/programs/CPreset.h"
#include "reverb/programs/CPresetBank.h"
#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/EffectEditor.h"
#include "reverb/shell/ParameterChanges.h"
#include "reverb/sync/CriticalSection.h"

namespace Naldor_Reverb {
using vst2::HostParameterMailbox;
}

class CReverbBase;
class TiXmlElement;

// The commands that the editor (and the autoload) send through Naldor_vst::EditorCommand.
// The file commands take the address of a boost::filesystem::path, never of a std::string
// holding the path text: the effect reads the payload as a path object.
enum EditorCommandType : int {
    kCommandGetReflections = 0,     // EarlyReflectionList, filled in
    kCommandRenamePreset = 1,       // const std::string* new name
    kCommandLoadPreset = 2,         // const boost::filesystem::path* file
    kCommandAutoloadPreset = 3,     // as kCommandLoadPreset, without the Ignore preferences
    kCommandSavePreset = 4,         // const boost::filesystem::path* file
    kCommandGetCutFrequencies = 5,  // float[2]: low cut, high cut in Hz
};

class Naldor_vst : public AudioEffectX {
public:
    // Builds the editor for a new effect; null while the plug-in has no editor.
    using EditorFactory = Naldor_Reverb::IEffectEditor* (*)(Naldor_vst* effect);

    explicit Naldor_vst(audioMasterCallback audioMaster, EditorFactory editorFactory = nullptr);
    ~Naldor_vst() override;

    // ---- host callbacks ------------------------------------------------------------------------
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void setParameterAutomated(VstInt32 index, float value) override;
    void setProgram(VstInt32 index) override;
    void setProgramName(char* text) override;
    void getProgramName(char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;
    void process(float** inputs, float** outputs, VstInt32 frames) override;
    bool string2parameter(VstInt32 index, char* text) override;
    bool beginEdit(VstInt32 index) override;
    bool endEdit(VstInt32 index) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(char* text) override;
    VstPlugCategory getPlugCategory() override;
    void setBlockSizeAndSampleRate(VstInt32 size, float rate) override;

    // ---- own operations (the editor calls them through its effect pointer) ----------------------
    virtual void SetPresetName(const std::string& name);
    // A copy: the current program's name may be replaced by a program change at any time.
    virtual std::string GetPresetName();
    virtual void SetParameterValue(int index, float normalized);
    // The editor's precision switch: 0 single, 1 double precision (not a host parameter).
    virtual void SetPrecision(int bitDepth);
    virtual int GetPresetCount();
    virtual bool ReadMeters(float* input, float* output);
    virtual bool HasMeterData();
    virtual void ResetMeters();
    virtual void MeasureOutputPeak(float** outputs, int frames);
    virtual void MeasureInputPeak(float** inputs, int frames);
    virtual Kelmora::CPreset* GetCurrentPreset();
    virtual bool ApplyPreset(const Kelmora::CPreset& program);
    virtual void PushAllParameters();
    virtual void ApplyParameterToEngine(int index, Kelmora::CPreset* program);
    virtual int EditorCommand(int type, void* data, int size);
    virtual bool BuildParameters();
    virtual bool ReadPresetXml(Kelmora::CPreset* preset, TiXmlElement* presetElement,
                               bool applyIgnorePreferences);
    virtual bool ReadFxpFile(std::vector<char>* chunk, const boost::filesystem::path& file);
    virtual void WritePresetXml(const Kelmora::CPreset& preset, TiXmlElement* parent);
    virtual bool WriteFxpFile(const std::vector<char>* chunk, const boost::filesystem::path& file);
    virtual void BeforeParameterChange(int index, float* value);

    int WriteChunk(void** data, bool isPreset);
    int ReadChunk(const void* data, int size, bool isPreset, bool applyIgnorePreferences);

    // For the host's and the tests' view: the current program number and whether an engine
    // is running.
    int GetCurrentProgramIndex() const { return curProgram; }
    bool HasEngine();

    // The parameters (and kPresetNameIndex) that changed since the editor last took them.
    Naldor_Reverb::ParameterChanges& EditorChanges() { return editorChanges; }

    // The current program for a reader on its own thread (the editor's user-interface thread):
    // holds the parameter lock while it lives, so that no program switch or chunk load replaces
    // the program's parameters meanwhile. Hold it only for reading, never across a dialog.
    class PresetReader;

protected:
    Naldor_Reverb::IEffectEditor* GetEffectEditor() { return effectEditor; }
    // Builds the engine into *holder (CreateReverbEngine); a seam for tests that watch the
    // engine calls.
    virtual bool CreateEngine(CReverbBase** holder, float sampleRate, int blockSize, int quality,
                              int bitDepth);
    // Ends the engine builder (an engine it is building is finished first). A class that
    // overrides CreateEngine calls it in its destructor, before its own part is gone.
    void StopEngineBuilder();

private:
    // parameterLock taken by a control thread. The outermost section applies the host values
    // waiting when it starts (so a program or chunk it loads wins over them) and, once it let
    // go, those that arrived while it was held.
    class ParameterSection {
    public:
        explicit ParameterSection(Naldor_vst& effect);
        ~ParameterSection();
        ParameterSection(const ParameterSection&) = delete;
        ParameterSection& operator=(const ParameterSection&) = delete;

    private:
        Naldor_vst& effect;
    };

    // Applies the values waiting in the host mailbox when parameterLock can be had at once.
    void ApplyHostParameters();
    // Applies the values waiting in the host mailbox; with parameterLock held.
    void TakeHostParameters();
    // Builds an engine with the given quality and precision aside, gives it every parameter and
    // swaps it in under processLock. Called with parameterLock held.
    void RebuildEngine(int quality, int bitDepth);
    // The engine that parameter changes address: the running one, or the one being built.
    CReverbBase* SettingsEngine() { return engineUnderConstruction ? engineUnderConstruction : engine; }
    void WaitForBlocksInProgress();
    // The engine builder: the audio thread asks (never waits, never allocates), the builder
    // takes parameterLock and builds the engine the current program's Quality and precision
    // call for, if the running one does not match them.
    void RequestEngineRebuild();
    void RunEngineBuilder();
    // Builds what RequestEngineRebuild asked for, if anything; on a control thread.
    void BuildRequestedEngine();
    bool IsHostParameter(int index) const { return index >= 0 && index < numParams; }
    bool OnAudioThread() const {
        return std::this_thread::get_id() == audioThread.load(std::memory_order_relaxed);
    }
    void ProcessBlock(float** inputs, float** outputs, int frames, bool replacing);
    void PassThrough(float** inputs, float** outputs, int frames, bool replacing);
    bool BuildEngineOnDemand();
    platform::os::WindowHandle MessageOwner();

    CReverbBase* engine = nullptr;
    std::atomic<float> inputPeak{0.0f};
    std::atomic<float> outputPeak{0.0f};
    std::atomic<bool> meterDataReady{false};
    bool engineReady = false;
    bool bitDepthSwitching = false;
    Kelmora::CPreset* currentPreset = nullptr;
    Kelmora::CPresetBank* presetBank = nullptr;
    std::vector<char> chunkBuffer;
    CCriticalSection parameterLock;
    CCriticalSection processLock;
    std::int32_t startPresetIndex = 0;
    Naldor_Reverb::IEffectEditor* effectEditor = nullptr;
    CReverbBase* engineUnderConstruction = nullptr;
    int parameterDepth = 0;  // nesting of ParameterSection; changed only by the lock holder
    Naldor_Reverb::HostParameterMailbox hostParameters;
    // The normalized values last applied, for getParameter, which takes no lock.
    std::atomic<float> publishedValues[Naldor_Reverb::HostParameterMailbox::kSlots] = {};
    Naldor_Reverb::ParameterChanges editorChanges;
    // The engine as the audio thread reads it, and how many blocks entered and left processing:
    // a replaced engine is deleted once every block that could still see it has left.
    std::atomic<CReverbBase*> audioEngine{nullptr};
    // The thread that last called processReplacing or process.
    std::atomic<std::thread::id> audioThread{};
    std::atomic<std::uint64_t> audioBlocksEntered{0};
    std::atomic<std::uint64_t> audioBlocksLeft{0};
    std::counting_semaphore<> builderWake{0};
    std::atomic<bool> rebuildWanted{false};
    std::atomic<bool> builderStop{false};
    std::thread engineBuilder;  // last: started once every member it uses exists
};

class Naldor_vst::PresetReader {
public:
    explicit PresetReader(Naldor_vst& effect) : section(effect), preset(effect.currentPreset) {}
    PresetReader(const PresetReader&) = delete;
    PresetReader& operator=(const PresetReader&) = delete;
    Kelmora::CPreset* get() const { return preset; }
    Kelmora::CPreset* operator->() const { return preset; }
    Kelmora::CPreset& operator*() const { return *preset; }

private:
    ParameterSection section;
    Kelmora::CPreset* preset;
};

// The plug-in's unique ID, 'Vomb'.
constexpr VstInt32 kReverbUniqueId = ('V' << 24) | ('o' << 16) | ('m' << 8) | 'b';
