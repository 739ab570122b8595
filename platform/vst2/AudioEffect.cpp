/*
 * Connects the C record a VST 2 host holds with a C++ plug-in object. The host calls the static
 * entry points stored in the record; they recover the object from its object field and go on to
 * virtual methods, most opcodes by way of dispatcher. In the other direction, the object calls the
 * host through audioMaster, which may be null. The record is a member of the object, so both end
 * together when effClose deletes the effect.
 */
#include "platform/vst2/AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "platform/os/modal_dialog.h"
#include "platform/vst2/AEffEditor.h"

namespace {

// The object field is a void pointer that the constructor filled from an AudioEffect pointer, so
// it has to be cast back to exactly that type, not to a derived class.
AudioEffect* effectOf(AEffect* e) {
    return e != nullptr ? static_cast<AudioEffect*>(e->object) : nullptr;
}

// Fixed-point text in the classic "C" locale, so a host running under e.g. de_DE still shows "0.50".
void formatFixed(char* text, VstInt32 maxLen, double value, int precision) {
    if (text == nullptr || maxLen <= 0) return;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(precision);
    out << value;
    vst_strncpy(text, out.str().c_str(), static_cast<size_t>(maxLen));
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster),
      editor(nullptr),
      sampleRate(44100.0f),
      blockSize(1024),
      numPrograms(numPrograms),
      numParams(numParams),
      curProgram(0) {
    // Zeroing comes first: it clears the flags, the delay and whatever is not assigned below, and
    // would wipe the assignments if it came later.
    std::memset(&cEffect, 0, sizeof cEffect);
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    // A default identifier and version; a plug-in sets its own identifier through setUniqueID.
    cEffect.uniqueID = vstFourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processClassReplacing;
    cEffect.processDoubleReplacing = processClassDoubleReplacing;
}

AudioEffect::~AudioEffect() {
    // The derived plug-in's destructor has already run by now, so an editor that calls back into
    // the effect while being destroyed reaches the base class versions of the virtual methods.
    delete editor;
    editor = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            // The effect must have been created with new. After this line neither members nor the
            // host's AEffect pointer are valid, hence the constant result.
            delete this;  // the host's close request ends the effect's life
            return 1;
        case effSetProgram:
            // Compared at full pointer width before the narrowing cast, so a huge value cannot
            // wrap round to a valid program number. With 16 programs, 0 to 15 pass.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (ptr != nullptr) setProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetProgramName:
            if (ptr != nullptr) getProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetParamLabel:
            if (ptr != nullptr) getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamDisplay:
            if (ptr != nullptr) getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamName:
            if (ptr != nullptr) getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            if (value == 0)
                suspend();
            else
                resume();
            return 0;
        case effEditGetRect:
            if (editor != nullptr && ptr != nullptr)
                return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            return 0;
        case effEditOpen:
            if (editor != nullptr) return editor->open(ptr) ? 1 : 0;
            return 0;
        case effEditClose:
            if (editor != nullptr) editor->close();
            return 0;
        case effEditIdle:
            if (editor != nullptr) {
                // The scope object needs a name: it then lasts to the closing brace and covers the
                // idle call, where an unnamed temporary would end at once.
                const platform::os::DialogOwnerScope owner(editor->dialogOwner());
                editor->idle();
            }
            return 0;
        case effIdentify:
            return vstFourCC('N', 'v', 'E', 'f');
        case effGetChunk:
            if (ptr == nullptr) return 0;
            // A nonzero index asks for the single preset, 0 for the whole bank.
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            // The size arrives in a pointer-wide value. Without the upper limit, 0x100000001 would
            // be cut to a size of 1 on a 64-bit system.
            if (ptr == nullptr || value < 0 || value > INT32_MAX) return 0;
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default:
            return 0;
    }
}

// Renders each slice into scratch and then adds it to the host's buffers. Because an output is
// touched only after its slice has been rendered, a host may pass the same buffer as input and
// output. A block of 150 frames runs as slices of 64, 64 and 22.
void AudioEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    constexpr int kSlice = 64;
    constexpr int kMaxChannels = 32;
    const int numIn = cEffect.numInputs;
    const int numOut = cEffect.numOutputs;
    // The channel counts come from the record and must fit the fixed arrays below; otherwise the
    // call adds nothing.
    if (outputs == nullptr || numIn > kMaxChannels || numOut > kMaxChannels || numIn < 0 || numOut < 0)
        return;
    // Kept on the stack, so nothing is allocated on the audio thread. It is not cleared, so
    // processReplacing has to write all n samples of the output channels.
    float scratch[kMaxChannels][kSlice];
    float* slicedOut[kMaxChannels];
    float* slicedIn[kMaxChannels];
    for (int done = 0; done < sampleFrames; done += kSlice) {
        const int n = std::min(kSlice, sampleFrames - done);
        // A missing input stays null instead of becoming a null pointer plus an offset, so
        // processReplacing can still recognise it.
        for (int c = 0; c < numIn; ++c)
            slicedIn[c] = inputs != nullptr && inputs[c] ? inputs[c] + done : nullptr;
        // Set again for each slice, as processReplacing receives the array itself and could change
        // its pointers.
        for (int c = 0; c < numOut; ++c) slicedOut[c] = scratch[c];
        processReplacing(slicedIn, slicedOut, n);
        for (int c = 0; c < numOut; ++c) {
            if (outputs[c] == nullptr) continue;
            for (int i = 0; i < n; ++i) outputs[c][done + i] += scratch[c][i];
        }
    }
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // Set first, then told: a host that reads the parameter back from within its callback finds
    // the new value.
    setOwnParameter(index, value);
    tellAutomated(index, value);
}

void AudioEffect::tellAutomated(VstInt32 index, float value) {
    if (audioMaster == nullptr || index < 0 || index >= cEffect.numParams) return;
    audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
    // Without a host callback the answer is 1 as well.
    VstInt32 version = 1;
    if (audioMaster != nullptr) {
        version = static_cast<VstInt32>(audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f));
        if (version == 0) version = 1;
    }
    return version;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    if (audioMaster == nullptr) return 0;
    return static_cast<VstInt32>(audioMaster(&cEffect, audioMasterCurrentId, 0, 0, nullptr, 0.0f));
}

void AudioEffect::masterIdle() {
    if (audioMaster != nullptr) audioMaster(&cEffect, audioMasterIdle, 0, 0, nullptr, 0.0f);
}

void AudioEffect::dB2string(float value, char* text, VstInt32 maxLen) {
    // The value is a linear gain, not decibels: 1.0 gives "0.00" and 0.5 gives "-6.02". Zero and
    // negative gains have no logarithm and take the "-oo" branch.
    if (value <= 0.0f) {
        // A negative maxLen is raised to 0 first, since the cast to size_t would turn it into an
        // enormous length.
        vst_strncpy(text, "-oo", static_cast<size_t>(std::max<VstInt32>(maxLen, 0)));
        return;
    }
    formatFixed(text, maxLen, 20.0 * std::log10(static_cast<double>(value)), 2);
}

void AudioEffect::Hz2string(float samples, char* text, VstInt32 maxLen) {
    // Takes a period in samples: at 44100 Hz, 100 samples show as "441.00". A period of 0 would
    // divide by zero and shows as "0.00".
    if (samples == 0.0f) {
        formatFixed(text, maxLen, 0.0, 2);
        return;
    }
    formatFixed(text, maxLen, static_cast<double>(getSampleRate()) / samples, 2);
}

void AudioEffect::ms2string(float samples, char* text, VstInt32 maxLen) {
    const float rate = getSampleRate();
    // At 44100 Hz, 441 samples show as "10.00"; a rate that is not positive gives "0.00" instead
    // of a division by zero.
    formatFixed(text, maxLen, rate > 0.0f ? samples * 1000.0 / rate : 0.0, 2);
}

void AudioEffect::float2string(float value, char* text, VstInt32 maxLen) {
    formatFixed(text, maxLen, value, 2);
}

void AudioEffect::int2string(VstInt32 value, char* text, VstInt32 maxLen) {
    if (text == nullptr || maxLen <= 0) return;
    // The longest 32-bit value, -2147483648, needs 11 characters and the NUL.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);  // integers are locale-independent in printf
    vst_strncpy(text, buffer, static_cast<size_t>(maxLen));
}

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt) {
    AudioEffect* self = effectOf(e);
    return self != nullptr ? self->dispatcher(opcode, index, value, ptr, opt) : 0;
}

float AudioEffect::getParameterClass(AEffect* e, VstInt32 index) {
    AudioEffect* self = effectOf(e);
    return self != nullptr ? self->getParameter(index) : 0.0f;
}

void AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value) {
    AudioEffect* self = effectOf(e);
    if (self == nullptr) return;
    // Hosts set back what they read (on saving, restoring, feeding back their controls): the
    // value getParameter hands out, a posted one included, is already in effect or on its way,
    // so it is no change and nothing of the plug-in runs for it. getParameter neither locks nor
    // waits, so this holds on the audio thread too.
    if (value == self->getParameter(index)) return;
    // The comparison above is exact, and the base getParameter returns 0. A plug-in that overrides
    // setParameter therefore has to override getParameter too, or a set to 0 would not arrive
    // here.
    self->setParameter(index, value);
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* self = effectOf(e)) self->process(inputs, outputs, sampleFrames);
}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* self = effectOf(e)) self->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs,
                                              VstInt32 sampleFrames) {
    if (AudioEffect* self = effectOf(e)) self->processDoubleReplacing(inputs, outputs, sampleFrames);
}
