// One VST 2 plug-in loaded the way a Linux host loads it: dlopen, the entry `VSTPluginMain` or `main`,
// the host callback (answers recorded for tests), and the calls a host makes, as plain C++.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vst2/aeffectx.h"

namespace vsthost {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest chunk vsthost takes from a plug-in or a file: far above any plug-in state.
constexpr size_t kMaxChunkBytes = size_t{64} << 20;

// What the host tells a plug-in about itself.
struct HostOptions {
    VstIntPtr version =
        kVstVersion;  // the answer to audioMasterVersion; 0 makes well-behaved plug-ins refuse
    std::string vendor = "Karaoke Audio Suite";
    std::string product = "vsthost";
    VstInt32 vendorVersion = 1000;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 512;
};

// One call the plug-in made to the host. `text` holds the string argument of canDo.
struct HostCall {
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    std::string text;
};

class Plugin {
public:
    // Loads, creates and opens the effect (effOpen, sample rate, block size), not yet resumed.
    // Throws Error when the file cannot be loaded, has no entry, or the entry gives no valid effect.
    static std::unique_ptr<Plugin> load(const std::string& path, const HostOptions& options = {});
    ~Plugin();  // suspends when resumed, closes the effect and unloads the file

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    AEffect* effect() const { return effect_; }
    const std::string& path() const { return path_; }
    const std::string& entrySymbol() const { return entry_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    // ---- the descriptor ---------------------------------------------------------------------------
    VstInt32 uniqueId() const { return effect_->uniqueID; }
    VstInt32 version() const { return effect_->version; }
    VstInt32 flags() const { return effect_->flags; }
    VstInt32 numInputs() const { return effect_->numInputs; }
    VstInt32 numOutputs() const { return effect_->numOutputs; }
    VstInt32 numParams() const { return effect_->numParams; }
    VstInt32 numPrograms() const { return effect_->numPrograms; }
    VstInt32 initialDelay() const { return effect_->initialDelay; }

    // ---- texts and answers ------------------------------------------------------------------------
    std::string effectName();
    std::string vendorString();
    std::string productString();
    VstInt32 vendorVersion();
    VstInt32 vstVersion();
    VstInt32 category();
    VstInt32 canDo(const std::string& what);  // 1 yes, -1 no, 0 don't know
    bool editorRect(ERect& rect);             // the editor's size, when it has one and tells it
    bool pinProperties(bool input, VstInt32 index,
                       VstPinProperties& properties);  // false: the plug-in has none

    // ---- parameters and programs -----------------------------------------------------------------
    float getParameter(VstInt32 index);
    void setParameter(VstInt32 index, float value);
    std::string parameterName(VstInt32 index);
    std::string parameterDisplay(VstInt32 index);
    std::string parameterLabel(VstInt32 index);
    int findParameter(const std::string& name);  // -1 when no parameter has that name
    VstInt32 program();
    void setProgram(VstInt32 index);
    std::string programName();                // the current program
    std::string programName(VstInt32 index);  // by index, switching programs only when the plug-in must
    std::vector<uint8_t> getChunk(bool isPreset);
    VstIntPtr setChunk(const std::vector<uint8_t>& data, bool isPreset);

    // ---- running ----------------------------------------------------------------------------------
    void setSampleRate(float rate);
    void setBlockSize(VstInt32 frames);
    float sampleRate() const { return sampleRate_; }
    VstInt32 blockSize() const { return blockSize_; }
    void resume();   // effMainsChanged(1), effStartProcess
    void suspend();  // effStopProcess, effMainsChanged(0)
    bool resumed() const { return resumed_; }
    // Replacing processing, or the accumulating call into zeroed outputs for plug-ins without it.
    void process(float** inputs, float** outputs, VstInt32 frames);
    // The host's idle call (effIdle) on the calling thread, once the plug-in has asked for idle calls
    // (audioMasterNeedIdle); otherwise nothing.
    void idle();

    // Called when the editor asks for a new window size (audioMasterSizeWindow); unset: accepted, ignored.
    std::function<bool(int width, int height)> onSizeWindow;
    // Called when the plug-in gives the host an idle call (audioMasterIdle), as editors do from inside
    // their mouse loops; unset: nothing.
    std::function<void()> onHostIdle;

    // ---- what the plug-in asked of the host ---------------------------------------------------------
    std::vector<HostCall> calls() const;
    size_t countCalls(VstInt32 opcode) const;
    void clearCalls();

    // The callback every loaded plug-in gets; finds its Plugin by the address of the effect record.
    static VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void* ptr, float opt);

private:
    Plugin(std::string path, HostOptions options);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0);

    std::string path_;
    HostOptions options_;
    void* library_ = nullptr;
    AEffect* effect_ = nullptr;
    std::string entry_;
    float sampleRate_;
    VstInt32 blockSize_;
    bool resumed_ = false;
    std::atomic<bool> processing_{false};
    std::atomic<bool> wantsIdle_{false};
    mutable std::mutex callsMutex_;
    std::vector<HostCall> calls_;
};

// "Vomb" for printable IDs, else the number in hex.
std::string fourCCText(VstInt32 id);

}  // namespace vsthost
