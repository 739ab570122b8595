/*
 * Answers the framework's hooks for the equalizer out of a configuration string built into the
 * library. Init reads the unique ID and channel counts from it, creates the programs, then the
 * algorithm and last the editor, and returns at the first step that fails. CreatePresets applies
 * the factory programs one after another to a single working program, adds it to the list after
 * each, and links the band switches once the list is filled. Questions about levels, their
 * followers and equal values go straight to the level-pair functions.
 */
#include "eq/product/TrevkaEQPlugin.h"

#include <cstdio>
#include <new>

#include "eq/gpf/GPFEmbeddedConfig.h"
#include "eq/product/TrevkaEQAlgorithm.h"
#include "eq/product/TrevkaEQLevelPairs.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/TrevkaEQPSettings.h"
#include "eq/product/TrevkaEQPresets.h"

// The library's embedded configuration: names, capability answers, channels and unique ID.
GPF_DEFINE_EMBEDDED_CONFIGURATION(
    "effectName=TrevkaEQ,productString=TREVKA WORKS TrevkaEQ,shortVendorString=TREVKA WORKS,1in1out=1,"
    "1in2out=1,2in1out=-1,2in2out=1,2in4out=-1,4in2out=-1,4in4out=-1,4in8out=-1,8in4out=-1,8in8out=-1,"
    "receiveVstEvents=1,receiveVstMidiEvents=-1,LiveWithoutToolbar=0,noRealTime=0,canMono=1,"
    "useMaxChannels=0,maxInputChannels=2,maxOutputChannels=2,useDefaultChannels=0,defaultInputChannels=2,"
    "defaultOutputChannels=2,uniqueID=Vdrz,")

namespace GenericPluginFramework {

namespace {

// Shared by the plug-in instances of the process. While it is null, Init succeeds without an
// editor.
TrevkaEQPlugin::EditorFactory g_editorFactory = nullptr;

// The lookup's own answer is ignored: value already holds the fallback, so a lookup that writes
// nothing yields it.
int32_t EmbeddedLong(const char* key, int32_t fallback) {
    int32_t value = fallback;
    GPFGetEmbeddedLong(key, &value);
    return value;
}

}  // namespace

// Must run before an effect's Init, which reads the pointer once, near its end.
void TrevkaEQPlugin::SetEditorFactory(EditorFactory factory) {
    g_editorFactory = factory;
}

TrevkaEQPlugin::TrevkaEQPlugin(audioMasterCallback audioMaster) : GPFAudioEffectX(audioMaster) {}

// Closing from this destructor, while the object is still a TrevkaEQPlugin, lets virtual calls
// made on the way reach this class's overrides.
TrevkaEQPlugin::~TrevkaEQPlugin() {
    CloseOnce();
}

bool TrevkaEQPlugin::getEffectName(char* text) {
    return text != nullptr && GPFGetEmbeddedString("effectName", text, kVstMaxEffectNameLen + 1);
}

bool TrevkaEQPlugin::getProductString(char* text) {
    return text != nullptr && GPFGetEmbeddedString("productString", text, kVstMaxProductStrLen + 1);
}

// The host's question is itself the key: "2in2out" finds 1, "2in1out" finds -1, and a question
// without an entry gets 0, which a VST host reads as "don't know".
VstInt32 TrevkaEQPlugin::canDo(char* text) {
    int32_t answer = 0;
    return text != nullptr && GPFGetEmbeddedLong(text, &answer) ? answer : 0;
}

CommonResult TrevkaEQPlugin::Init() {
    int32_t id = GPFFourCC("Vdrz");
    GPFGetEmbeddedFourCharCode("uniqueID", &id);
    const int32_t mono = EmbeddedLong("canMono", 1);
    int32_t maxIn = 2, maxOut = 2, defaultIn = 2, defaultOut = 2;
    // With the configuration above both switches are 0, so the four channel counts stay at 2 and
    // the entries behind the switches are not read.
    if (EmbeddedLong("useMaxChannels", 0) != 0) {
        maxIn = EmbeddedLong("maxInputChannels", 2);
        maxOut = EmbeddedLong("maxOutputChannels", 2);
    }
    if (EmbeddedLong("useDefaultChannels", 0) != 0) {
        defaultIn = EmbeddedLong("defaultInputChannels", 2);
        defaultOut = EmbeddedLong("defaultOutputChannels", 2);
    }
    setUniqueID(id);
    setNumInputs(maxIn);
    setNumOutputs(maxOut);
    canMono(mono != 0);
    canProcessReplacing(true);
    programsAreChunks(true);
    SetChunkVersion(256);
    SetMinChunkVersion(256);
    SetMaxChunkVersion(409);
    SetSoftBypassSupport(false);
    if (CreatePresets() == 0) return CommonCode::OutOfMemory;
    auto* algorithm = new (std::nothrow) TrevkaEQAlgorithm(this, getSampleRate(), defaultIn, defaultOut);
    if (algorithm == nullptr) return CommonCode::OutOfMemory;
    const CommonResult rc = algorithm->Init();
    // Until SetAlgorithm the object belongs to this function, so a failed start must delete it
    // here. The editor's failure path further down no longer does, as the effect holds the
    // algorithm by then.
    if (rc < 0) {
        delete algorithm;
        return rc;
    }
    SetAlgorithm(algorithm, 0);
    if (g_editorFactory != nullptr) {
        const CommonResult editor = g_editorFactory(this);
        if (editor < 0) return editor;
    }
    return 0;
}

int32_t TrevkaEQPlugin::CreatePresets() {
    if (!GPFAudioEffectX::CreatePresets()) return 0;
    // One program serves as the source for the whole list, so a value that a factory text fails to
    // set carries over from the factory program before.
    GPFVstPreset working(true);
    AddTrevkaEQParameters(working);
    for (int32_t p = 0; p < kTrevkaEQFactoryProgramCount; ++p) {
        ApplyTrevkaEQFactoryProgram(working, p);
        if (programs_->Add(working) == 0) CommonThrow(CommonCode::OutOfMemory);
    }
    GPFVstPreset* first = programs_->Get(0);
    SetProgramAndParameterCounts(programs_->GetCount(), first != nullptr ? first->GetPublicCount() : 0);
    // Links are pointers between parameter objects. They have to be made on the programs in the
    // list, since those of the working program end with this function.
    for (int32_t p = 0; p < programs_->GetCount(); ++p) LinkBandSwitches(*programs_->Get(p));
    return 1;
}

bool TrevkaEQPlugin::copyProgram(VstInt32 destination) {
    const bool copied = GPFAudioEffectX::copyProgram(destination);
    if (copied && programs_)
        if (GPFVstPreset* target = programs_->Get(destination)) LinkBandSwitches(*target);
    return copied;
}

bool TrevkaEQPlugin::GetMovedReading(VstInt32 index, float* value) {
    return TrevkaEQMovedLevelReading(*this, index, value);
}

int32_t TrevkaEQPlugin::GetFollowingParameters(VstInt32 index, VstInt32* followers) {
    return TrevkaEQLevelFollowers(index, followers);
}

bool TrevkaEQPlugin::SameHostValue(VstInt32 index, float a, float b) {
    return TrevkaEQSameLevelValue(*this, index, a, b);
}

// Puts the band number in front of parameters 0 to 48: index 24 gives 24 / 7 + 1 = 4, hence "B4
// Freq". From 49 up the plain name is used. The caller's buffer must hold 64 characters.
void TrevkaEQPlugin::GetHostParameterName(GPFParameterBase* parameter, char* text) {
    char name[64] = {};
    parameter->GetName(name);
    const int32_t index = parameter->GetIndex();
    if (index >= 0 && index < BandParameter(kTrevkaEQBandCount, 0))
        std::snprintf(text, 64, "B%d %s", static_cast<int>(index / kBandKinds + 1), name);
    else
        std::snprintf(text, 64, "%s", name);
}

}  // namespace GenericPluginFramework
