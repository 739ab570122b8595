/*
 * Adds the 2.x half of the interface on top of AudioEffect. Its dispatcher unpacks the opcodes it
 * knows into virtual calls and passes the others down to the base class. The methods after it go
 * the other way: they pack their arguments into the host callback's index, value, ptr and opt, and
 * callHost answers 0 where there is no callback. Their results therefore have to be read with 0 as
 * a possible "no answer".
 */
#include "platform/vst2/AudioEffectX.h"

#include <cstdint>

#include "platform/vst2/AEffEditor.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

// The meaning of index, value, ptr and opt changes with the opcode. Where a case tests ptr, a null
// gives the host 0 and the virtual method is not called, so overrides of those methods need no
// test of their own.
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effProcessEvents:
            return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter:
            return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;  // null text: capability query
        case effGetProgramNameIndexed:
            // The order is swapped on the way: value becomes the first argument and index the
            // second.
            return ptr != nullptr &&
                           getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr))
                       ? 1
                       : 0;
        case effCopyProgram:
            return copyProgram(index) ? 1 : 0;
        case effGetInputProperties:
            return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetSpeakerArrangement:
            // Two addresses are needed but there is just one pointer argument, so the first
            // travels as an integer in value. Both are passed on untested, so an override has to
            // expect null.
            return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                         static_cast<VstSpeakerArrangement*>(ptr))
                       ? 1
                       : 0;
        case effGetSpeakerArrangement:
            // The callee answers through both addresses, so neither may be null.
            if (value == 0 || ptr == nullptr) return 0;
            return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                         static_cast<VstSpeakerArrangement**>(ptr))
                       ? 1
                       : 0;
        case effSetBlockSizeAndSampleRate:
            // One call carries both settings: the block size in value and the sample rate in opt.
            setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt);
            return 0;
        case effSetBypass:
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            return ptr != nullptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorString:
            return ptr != nullptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetProductString:
            return ptr != nullptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            return ptr != nullptr ? canDo(static_cast<char*>(ptr)) : 0;
        case effGetTailSize:
            return getGetTailSize();
        case effIdle:
            return fxIdle();
        case effGetNumProgramCategories:
            return getNumCategories();
        case effGetErrorText:
            return ptr != nullptr && getErrorText(static_cast<char*>(ptr)) ? 1 : 0;
        case effKeysRequired:
            return keysRequired()
                       ? 0
                       : 1;  // inverted on the wire since the first interface: 0 means "send me keys"
        case effGetParameterProperties:
            return ptr != nullptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr))
                       ? 1
                       : 0;
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
        case effEditKeyUp:
            if (editor != nullptr) {
                // The three parts of a key press come in three different arguments, the last one
                // as a float. The casts are required because braces refuse narrowing. The key is a
                // local, so an editor must not keep its address.
                VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
                return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
            }
            return 0;
        case effSetEditKnobMode:
            return editor != nullptr && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
        case effBeginSetProgram:
            return beginSetProgram() ? 1 : 0;
        case effEndSetProgram:
            return endSetProgram() ? 1 : 0;
        case effStartProcess:
            return startProcess();
        case effStopProcess:
            return stopProcess();
        case effSetTotalSampleToProcess:
            return setTotalSampleToProcess(static_cast<VstInt32>(value));
        case effShellGetNextPlugin:
            return ptr != nullptr ? getNextShellPlugin(static_cast<char*>(ptr)) : 0;
        case effSetPanLaw:
            return setPanLaw(static_cast<VstInt32>(value), opt) ? 1 : 0;
        case effBeginLoadBank:
            return ptr != nullptr ? beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
        case effBeginLoadProgram:
            return ptr != nullptr ? beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
        case effSetProcessPrecision:
            return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
        case effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        default:
            // effClose ends up here too, and the base class then deletes this object, so nothing
            // may touch a member after the call.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstPlugCategory AudioEffectX::getPlugCategory() {
    // Follows the flag set by isSynth; an effect of another category has to override this method.
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

VstIntPtr AudioEffectX::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // The one test for a missing callback that the host calls below rely on.
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

bool AudioEffectX::beginEdit(VstInt32 index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}
bool AudioEffectX::endEdit(VstInt32 index) {
    return callHost(audioMasterEndEdit, index) != 0;
}
bool AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}
bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    // Width goes in index and height in value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}
bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}
bool AudioEffectX::needIdle() {
    return callHost(audioMasterNeedIdle) != 0;
}
void AudioEffectX::wantEvents(VstInt32 filter) {
    // The filter travels in value, not in index, and the host's answer is dropped.
    callHost(audioMasterWantMidi, 0, filter);
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // The host returns an address as an integer. It is null when the host answers 0 or there is no
    // callback, so callers have to test it before reading.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    // Just the answer 1 counts as success here, while the calls above accept any nonzero result.
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::isInputConnected(VstInt32 input) {
    // Inverted on the wire: 0 means connected. A host that does not know the call and answers 0,
    // or a missing callback, thus counts as connected. The value argument picks the side, 0 for
    // inputs and 1 for outputs.
    return callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffectX::isOutputConnected(VstInt32 output) {
    return callHost(audioMasterPinConnected, output, 1) == 0;
}

double AudioEffectX::updateSampleRate() {
    const VstIntPtr rate = callHost(audioMasterGetSampleRate);
    // The rate comes back as an integer, so fractions of a hertz are lost. An answer of 0 or less
    // keeps the previous rate. The field is written directly, so an overridden setSampleRate does
    // not run.
    if (rate > 0) sampleRate = static_cast<float>(rate);
    return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize() {
    const VstIntPtr size = callHost(audioMasterGetBlockSize);
    // Tested before narrowing, so an oversized answer leaves the old block size in place. As with
    // the rate, setBlockSize is not called.
    if (size > 0 && size <= INT32_MAX) blockSize = static_cast<VstInt32>(size);
    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetInputLatency));
}
VstInt32 AudioEffectX::getOutputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetOutputLatency));
}
VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}
VstInt32 AudioEffectX::getAutomationState() {
    return static_cast<VstInt32>(callHost(audioMasterGetAutomationState));
}

bool AudioEffectX::getHostVendorString(char* text) {
    if (text == nullptr) return false;
    // Emptied beforehand, so a host that writes nothing leaves an empty text and not the buffer's
    // old content.
    text[0] = '\0';
    const bool ok = callHost(audioMasterGetVendorString, 0, 0, text) != 0;
    // Written whatever the host answered, so the caller's buffer must have at least
    // kVstMaxVendorStrLen bytes.
    text[kVstMaxVendorStrLen - 1] = '\0';  // a careless host must not leave us unterminated
    return ok;
}

bool AudioEffectX::getHostProductString(char* text) {
    if (text == nullptr) return false;
    text[0] = '\0';
    const bool ok = callHost(audioMasterGetProductString, 0, 0, text) != 0;
    // Here the buffer needs kVstMaxProductStrLen bytes, a constant separate from the vendor one.
    text[kVstMaxProductStrLen - 1] = '\0';
    return ok;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
    return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion));
}

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void* ptrArg, float floatArg) {
    return callHost(audioMasterVendorSpecific, lArg1, lArg2, ptrArg, floatArg);
}

VstInt32 AudioEffectX::canHostDo(char* text) {
    // Reduces the host's answer to yes or no: a negative "no" and a 0 for "don't know" both become
    // 0.
    return text != nullptr && callHost(audioMasterCanDo, 0, 0, text) > 0 ? 1 : 0;
}

VstInt32 AudioEffectX::getHostLanguage() {
    return static_cast<VstInt32>(callHost(audioMasterGetLanguage));
}
void* AudioEffectX::getDirectory() {
    return reinterpret_cast<void*>(callHost(audioMasterGetDirectory));
}

bool AudioEffectX::openFileSelector(VstFileSelect* ptr) {
    // A null record is refused here without asking the host. The result tells whether the host
    // answered nonzero, so the record's content should be read only after true.
    return ptr != nullptr && callHost(audioMasterOpenFileSelector, 0, 0, ptr) != 0;
}

bool AudioEffectX::closeFileSelector(VstFileSelect* ptr) {
    return ptr != nullptr && callHost(audioMasterCloseFileSelector, 0, 0, ptr) != 0;
}

VstInt32 AudioEffectX::getNumAutomatableParameters() {
    return static_cast<VstInt32>(callHost(audioMasterGetNumAutomatableParameters));
}
