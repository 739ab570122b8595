/*
 * Opens a VST 2 library, calls its entry and then talks to the plug-in through the effect record
 * the entry returned. Loading opens the effect and tells it sample rate and block size;
 * destruction undoes this in reverse. Calls from the plug-in come in at one static function, which
 * finds the object by the record's address, or by a thread-local pointer while the entry still
 * runs, then logs the call and answers it. Rate and block size change while the plug-in is
 * suspended, and process() belongs between resume() and suspend(). The registry and the call log
 * have a mutex each, because callbacks may come from several threads.
 */
#include "tools/vsthost/Plugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace vsthost {
namespace {

typedef AEffect* (*PluginEntry)(audioMasterCallback);

// The plug-in being created on this thread: during its entry call it has no AEffect we could know.
thread_local Plugin* loadingPlugin = nullptr;

// Every loaded plug-in by the address of its effect record. The callback only compares addresses and
// never reads a record: a plug-in may call with one that is half-built, not its own, or whose host
// field (resvd1) still holds rubbish.
std::mutex registryMutex;
// Guarded by registryMutex. A lookup takes the first match, so of two entries with the same
// address the older one wins.
std::vector<std::pair<const AEffect*, Plugin*>> registry;

void enroll(const AEffect* effect, Plugin* plugin) {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry.emplace_back(effect, plugin);
}

// Erases by object and not by record, so it works after effect_ has been cleared and does nothing
// for a plug-in that load() gave up on before enrolling it.
void withdraw(const Plugin* plugin) {
    std::lock_guard<std::mutex> lock(registryMutex);
    std::erase_if(registry, [plugin](const auto& entry) { return entry.second == plugin; });
}

// The lock covers the search and not the use of the result: a Plugin must outlive the callbacks
// that still run for it.
Plugin* enrolled(const AEffect* effect) {
    if (effect == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex);
    for (const auto& [known, plugin] : registry)
        if (known == effect) return plugin;
    return nullptr;
}

constexpr size_t kMaxRecordedCalls = 100000;  // a long render must not grow the log without end
constexpr size_t kTextBuffer = 512;           // plug-ins often write past the nominal 8 or 24 bytes
constexpr VstInt32 kMaxChannels = 256;
constexpr size_t kMaxCanDoText = 256;  // a canDo text without its NUL is read no further

}  // namespace

std::string fourCCText(VstInt32 id) {
    char text[16];
    const auto u = static_cast<uint32_t>(id);
    const char c[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                       static_cast<char>(u)};
    if (std::all_of(c, c + 4, [](char ch) { return ch >= 0x20 && ch < 0x7f; })) {
        std::snprintf(text, sizeof text, "%c%c%c%c", c[0], c[1], c[2], c[3]);
    } else {
        std::snprintf(text, sizeof text, "0x%08X", u);
    }
    return text;
}

// The rate and block size are read from the member options_, which is declared before them and so
// is already filled; the parameter has been moved from by then.
Plugin::Plugin(std::string path, HostOptions options)
    : path_(std::move(path)),
      options_(std::move(options)),
      sampleRate_(options_.sampleRate),
      blockSize_(options_.blockSize) {}

// Failures throw, and the unique_ptr then runs the destructor, which copes with each stage
// reached: no library, a library without an effect, or an enrolled effect.
std::unique_ptr<Plugin> Plugin::load(const std::string& path, const HostOptions& options) {
    // A bare name would make dlopen search the system's library folders; we only load files.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    std::unique_ptr<Plugin> plugin(new Plugin(file, options));
    // RTLD_NOW makes an unresolved symbol fail here, with a text from dlerror(), and not in the
    // middle of a later call. RTLD_LOCAL keeps this plug-in's symbols from satisfying those of
    // libraries loaded after it.
    plugin->library_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin->library_ == nullptr) {
        const char* why = dlerror();
        throw Error("cannot load " + file + ": " + (why != nullptr ? why : "unknown error"));
    }
    auto entry = reinterpret_cast<PluginEntry>(dlsym(plugin->library_, "VSTPluginMain"));
    plugin->entry_ = "VSTPluginMain";
    if (entry == nullptr) {
        entry = reinterpret_cast<PluginEntry>(dlsym(plugin->library_, "main"));
        plugin->entry_ = "main";
    }
    if (entry == nullptr) throw Error(file + " exports neither VSTPluginMain nor main");

    AEffect* effect = nullptr;
    // Plug-ins ask for the host version inside their entry. With this pointer set, hostCallback()
    // can pass the question to answer(), so options.version and the call log apply even then.
    loadingPlugin = plugin.get();
    try {
        effect = entry(&Plugin::hostCallback);
    } catch (...) {
        loadingPlugin = nullptr;
        throw Error(file + ": the entry threw an exception");
    }
    // Cleared on both ways out of the entry; otherwise a later call on this thread with an unknown
    // record would be credited to this object, perhaps after its end.
    loadingPlugin = nullptr;
    // Until effect_ is set below, a throw leaves it null, and the destructor sends no effClose to
    // a record that failed these checks.
    if (effect == nullptr)
        throw Error(file + ": the entry gave no effect (host version answer " +
                    std::to_string(options.version) + ")");
    if (effect->magic != kEffectMagic || effect->dispatcher == nullptr)
        throw Error(file + ": the entry gave a record that is no VST 2 effect");
    plugin->effect_ = effect;
    // Has to come before effOpen: the plug-in may call the host from inside it, and loadingPlugin
    // is already null again.
    enroll(effect, plugin.get());
    // Callers size their channel buffers by these counts and process() loops over them. 0 and 256
    // pass; -1 and 257 throw.
    if (effect->numInputs < 0 || effect->numInputs > kMaxChannels || effect->numOutputs < 0 ||
        effect->numOutputs > kMaxChannels)
        throw Error(file + ": implausible channel counts " + std::to_string(effect->numInputs) + " in, " +
                    std::to_string(effect->numOutputs) + " out");

    // The rate travels in the float argument, the block size in the integer one. The plug-in stays
    // suspended, so the caller has to resume() it before processing.
    plugin->dispatch(effOpen);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, plugin->sampleRate_);
    plugin->dispatch(effSetBlockSize, 0, plugin->blockSize_);
    return plugin;
}

// The order matters: suspend() and effClose run code in the library, so dlclose() comes last, and
// the registry entry stays until effClose is over so that callbacks made while closing still find
// this object.
Plugin::~Plugin() {
    if (effect_ != nullptr) {
        if (resumed_) suspend();
        dispatch(effClose);
        // Plug-ins free their record during effClose, so the pointer is dropped and not read
        // again.
        effect_ = nullptr;
    }
    withdraw(this);
    if (library_ != nullptr) dlclose(library_);
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// The buffer starts zeroed, so a plug-in that ignores the opcode yields an empty string. The
// forced NUL cuts a text that fills all 512 bytes to 511.
std::string Plugin::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, value, buffer);
    buffer[kTextBuffer - 1] = '\0';
    return buffer;
}

std::string Plugin::effectName() {
    return text(effGetEffectName);
}
std::string Plugin::vendorString() {
    return text(effGetVendorString);
}
std::string Plugin::productString() {
    return text(effGetProductString);
}
VstInt32 Plugin::vendorVersion() {
    return static_cast<VstInt32>(dispatch(effGetVendorVersion));
}
VstInt32 Plugin::vstVersion() {
    return static_cast<VstInt32>(dispatch(effGetVstVersion));
}
VstInt32 Plugin::category() {
    return static_cast<VstInt32>(dispatch(effGetPlugCategory));
}

// The opcode takes a non-const pointer, so the plug-in gets a writable copy with its NUL and
// cannot alter the caller's string.
VstInt32 Plugin::canDo(const std::string& what) {
    std::vector<char> buffer(what.begin(), what.end());
    buffer.push_back('\0');
    return static_cast<VstInt32>(dispatch(effCanDo, 0, 0, buffer.data()));
}

// The plug-in points us to a rectangle of its own, which is copied at once. The pointer decides,
// not the return value, and rect stays untouched when the answer is false.
bool Plugin::editorRect(ERect& rect) {
    if ((flags() & effFlagsHasEditor) == 0) return false;
    ERect* r = nullptr;
    dispatch(effEditGetRect, 0, 0, &r);
    if (r == nullptr) return false;
    rect = *r;
    return true;
}

// An answer of 0 means no properties, and the caller is then left with a reset record. The labels
// are fixed arrays, so their last byte is forced to NUL.
bool Plugin::pinProperties(bool input, VstInt32 index, VstPinProperties& properties) {
    properties = VstPinProperties{};
    if (dispatch(input ? effGetInputProperties : effGetOutputProperties, index, 0, &properties) == 0)
        return false;
    properties.label[kVstMaxLabelLen - 1] = '\0';
    properties.shortLabel[kVstMaxShortLabelLen - 1] = '\0';
    return true;
}

// A record may leave the parameter entries empty although it counts parameters.
float Plugin::getParameter(VstInt32 index) {
    return effect_->getParameter != nullptr ? effect_->getParameter(effect_, index) : 0.0f;
}
void Plugin::setParameter(VstInt32 index, float value) {
    if (effect_->setParameter != nullptr) effect_->setParameter(effect_, index, value);
}
std::string Plugin::parameterName(VstInt32 index) {
    return text(effGetParamName, index);
}
std::string Plugin::parameterDisplay(VstInt32 index) {
    return text(effGetParamDisplay, index);
}
std::string Plugin::parameterLabel(VstInt32 index) {
    return text(effGetParamLabel, index);
}

// Compares exactly and asks the plug-in for one name after another; when two parameters share a
// name, the lowest index wins.
int Plugin::findParameter(const std::string& name) {
    for (VstInt32 i = 0; i < numParams(); ++i)
        if (parameterName(i) == name) return i;
    return -1;
}

VstInt32 Plugin::program() {
    return static_cast<VstInt32>(dispatch(effGetProgram));
}
// The begin and end calls bracket the change for the plug-in. The index is not checked here;
// applySettings() compares it with numPrograms() first.
void Plugin::setProgram(VstInt32 index) {
    dispatch(effBeginSetProgram);
    dispatch(effSetProgram, 0, index);
    dispatch(effEndSetProgram);
}
std::string Plugin::programName() {
    return text(effGetProgramName);
}

std::string Plugin::programName(VstInt32 index) {
    char buffer[kTextBuffer] = {};
    if (dispatch(effGetProgramNameIndexed, index, -1, buffer) != 0) {
        buffer[kTextBuffer - 1] = '\0';
        return buffer;
    }
    // Plug-ins without indexed names: visit the program, as hosts do, and come back.
    const VstInt32 current = program();
    // The current program needs no switch. Otherwise, with program 2 current and 5 wanted, the
    // steps are: set 5, read its name, set 2 again.
    if (index == current) return programName();
    dispatch(effSetProgram, 0, index);
    std::string name = programName();
    dispatch(effSetProgram, 0, current);
    return name;
}

// The memory belongs to the plug-in, so the bytes are copied before another call can change or
// free it. An empty result means that it gave no chunk.
std::vector<uint8_t> Plugin::getChunk(bool isPreset) {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
    // Negative sizes end here, so the cast to size_t below cannot turn one into a huge number.
    if (data == nullptr || size <= 0) return {};
    // Nothing tells how far the plug-in's buffer really goes; a size beyond any real state is a lie
    // that copying would turn into a read far past that buffer.
    if (static_cast<size_t>(size) > kMaxChunkBytes)
        throw Error("the plug-in gave an implausible chunk size of " + std::to_string(size) + " bytes");
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// The copy dies on return, so the plug-in must have taken what it needs by then. The result is the
// plug-in's own answer; empty data gives 0 without a call.
VstIntPtr Plugin::setChunk(const std::vector<uint8_t>& data, bool isPreset) {
    if (data.empty()) return 0;  // nothing to restore; some plug-ins would read from a null pointer
    // Plug-ins may keep reading from the pointer while they parse; hand them a private copy.
    std::vector<uint8_t> copy(data);
    return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data());
}

void Plugin::setSampleRate(float rate) {
    // Remembered because suspend() clears resumed_; a plug-in that was not running is not started
    // by the change.
    const bool wasResumed = resumed_;
    if (wasResumed) suspend();
    // Stored before the dispatch, so a plug-in that asks for the rate from inside effSetSampleRate
    // hears the new one.
    sampleRate_ = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    if (wasResumed) resume();
}

// Works like setSampleRate(). The value is the most frames that process() may be given in one
// call.
void Plugin::setBlockSize(VstInt32 frames) {
    const bool wasResumed = resumed_;
    if (wasResumed) suspend();
    blockSize_ = frames;
    dispatch(effSetBlockSize, 0, frames);
    if (wasResumed) resume();
}

// Power comes on before processing starts, and suspend() takes the two steps back in reverse. The
// flag makes a repeated call harmless to the plug-in's state.
void Plugin::resume() {
    if (resumed_) return;
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    resumed_ = true;
}

void Plugin::suspend() {
    if (!resumed_) return;
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

// Both tables need a pointer for each of the plug-in's channels, with room for the given frames.
// The flag is up during the call, so a plug-in that asks for the process level meanwhile is told
// realtime.
void Plugin::process(float** inputs, float** outputs, VstInt32 frames) {
    processing_.store(true, std::memory_order_relaxed);
    if ((flags() & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, inputs, outputs, frames);
    } else {
        // The accumulating call adds to what the outputs hold.
        for (VstInt32 c = 0; c < numOutputs(); ++c) std::fill(outputs[c], outputs[c] + frames, 0.0f);
        // Without either function the outputs keep the zeros just written, which is silence.
        if (effect_->process != nullptr) effect_->process(effect_, inputs, outputs, frames);
    }
    processing_.store(false, std::memory_order_relaxed);
}

// Nothing lowers the flag again: after one audioMasterNeedIdle, each call here reaches the
// plug-in.
void Plugin::idle() {
    if (wantsIdle_.load(std::memory_order_relaxed)) dispatch(effIdle);
}

// Returns a copy made under the lock, so the caller can walk through it while the plug-in goes on
// calling.
std::vector<HostCall> Plugin::calls() const {
    std::lock_guard<std::mutex> lock(callsMutex_);
    return calls_;
}

// Counts what the log holds; calls made after it reached its limit are missing until clearCalls()
// makes room.
size_t Plugin::countCalls(VstInt32 opcode) const {
    std::lock_guard<std::mutex> lock(callsMutex_);
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [opcode](const HostCall& c) { return c.opcode == opcode; }));
}

void Plugin::clearCalls() {
    std::lock_guard<std::mutex> lock(callsMutex_);
    calls_.clear();
}

VstIntPtr Plugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) {
    // The registry comes first, so a loaded plug-in that calls while another is being created on
    // this thread is still matched to its own object.
    Plugin* plugin = enrolled(effect);
    if (plugin == nullptr) plugin = loadingPlugin;
    // With no object there are no options to answer from: the version is the built-in one,
    // anything else gets 0, and nothing is logged.
    if (plugin == nullptr) return opcode == audioMasterVersion ? kVstVersion : 0;
    return plugin->answer(opcode, index, value, ptr, opt);
}

VstIntPtr Plugin::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    {
        // The lock ends with this block, before the switch, so the handlers called below may read
        // calls() or cause further callbacks without a deadlock. A full log drops the record, but
        // the call is still answered.
        std::lock_guard<std::mutex> lock(callsMutex_);
        if (calls_.size() < kMaxRecordedCalls) {
            HostCall call{opcode, index, value, opt, {}};
            if (opcode == audioMasterCanDo && ptr != nullptr) {
                const auto* what = static_cast<const char*>(ptr);
                call.text.assign(what, strnlen(what, kMaxCanDoText));
            }
            calls_.push_back(std::move(call));
        }
    }
    switch (opcode) {
        case audioMasterVersion:
            return options_.version;
        case audioMasterGetSampleRate:
            // The answer is an integer, so a fraction is cut off: 44100.5 would be told as 44100.
            return static_cast<VstIntPtr>(sampleRate_);
        case audioMasterGetBlockSize:
            return blockSize_;
        case audioMasterGetTime:
            return 0;  // no transport: no time info
        case audioMasterPinConnected:
            return 0;  // every pin is connected (0 means yes)
        case audioMasterGetCurrentProcessLevel:
            return processing_.load(std::memory_order_relaxed) ? kVstProcessLevelRealtime
                                                               : kVstProcessLevelUser;
        case audioMasterGetVendorString:
            if (ptr == nullptr) return 0;
            vst_strncpy(static_cast<char*>(ptr), options_.vendor.c_str(), kVstMaxVendorStrLen);
            return 1;
        case audioMasterGetProductString:
            if (ptr == nullptr) return 0;
            vst_strncpy(static_cast<char*>(ptr), options_.product.c_str(), kVstMaxProductStrLen);
            return 1;
        case audioMasterGetVendorVersion:
            return options_.vendorVersion;
        case audioMasterCanDo: {
            if (ptr == nullptr) return 0;
            const std::string_view what(static_cast<const char*>(ptr),
                                        strnlen(static_cast<const char*>(ptr), kMaxCanDoText));
            // Idle calls are given to plug-ins that ask for them (audioMasterNeedIdle).
            return what == "startStopProcess" || what == "sizeWindow" || what == "supplyIdle" ? 1 : 0;
        }
        case audioMasterGetLanguage:
            return 1;  // English
        case audioMasterSizeWindow:
            // The width comes in index and the height in value. The handler's verdict goes back to
            // the plug-in as 1 or 0.
            return onSizeWindow ? (onSizeWindow(index, static_cast<int>(value)) ? 1 : 0) : 1;
        case audioMasterNeedIdle:
            wantsIdle_.store(true, std::memory_order_relaxed);
            return 1;
        case audioMasterIdle:
            // Runs on the calling thread, nested inside whatever the plug-in is doing at that
            // moment.
            if (onHostIdle) onHostIdle();
            return 1;
        // These need no action beyond the log entry made above, from which editLine() can make
        // text.
        case audioMasterIOChanged:
        case audioMasterUpdateDisplay:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 1;
        default:
            return 0;  // automate, events, file selectors (headless) and everything else
    }
}

}  // namespace vsthost
