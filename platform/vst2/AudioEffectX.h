// The 2.x extension of AudioEffect: the extended opcodes (events, names, capabilities, pins, bypass,
// editor keys, program brackets ...) with their default answers, and the extended host calls.
#pragma once

#include "platform/vst2/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // ---- host -> plug-in, with the usual default answers -----------------------------------------
    virtual VstInt32 processEvents(VstEvents* events) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32 index) { return true; }
    virtual bool string2parameter(VstInt32 index, char* text) { return false; }
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) { return false; }
    virtual bool copyProgram(VstInt32 destination) { return false; }
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties) { return false; }
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties) { return false; }
    virtual VstPlugCategory getPlugCategory();  // synth when flagged, else unknown
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput,
                                       VstSpeakerArrangement* pluginOutput) {
        return false;
    }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** pluginInput,
                                       VstSpeakerArrangement** pluginOutput) {
        *pluginInput = nullptr;
        *pluginOutput = nullptr;
        return false;
    }
    virtual void setBlockSizeAndSampleRate(VstInt32 newBlockSize, float newSampleRate) {
        blockSize = newBlockSize;
        sampleRate = newSampleRate;
    }
    virtual bool setBypass(bool onOff) { return false; }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) {
        return 0;
    }
    virtual VstInt32 canDo(char* text) { return 0; }  // 1 yes, -1 no, 0 don't know
    virtual VstInt32 getGetTailSize() { return 0; }
    // Older hosts' calls, still made by some.
    virtual VstInt32 fxIdle() { return 0; }
    virtual VstInt32 getNumCategories() { return 1; }
    virtual bool getErrorText(char* text) { return false; }
    virtual bool keysRequired() { return false; }
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* p) { return false; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool setProcessPrecision(VstInt32 precision) { return false; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
    virtual bool setPanLaw(VstInt32 type, float val) { return false; }
    virtual VstInt32 beginLoadBank(VstPatchChunkInfo* ptr) { return 0; }
    virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* ptr) { return 0; }
    virtual VstInt32 setTotalSampleToProcess(VstInt32 value) { return value; }
    virtual VstInt32 getNextShellPlugin(char* name) { return 0; }

    // ---- plug-in -> host ---------------------------------------------------------------------------
    virtual bool beginEdit(VstInt32 index);  // true when the host answered non-zero
    virtual bool endEdit(VstInt32 index);
    virtual bool updateDisplay();
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual bool ioChanged();
    virtual bool needIdle();
    virtual void wantEvents(VstInt32 filter = 1);
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);  // null when the host has none
    virtual bool sendVstEventsToHost(VstEvents* events);
    virtual bool isInputConnected(VstInt32 input);  // the host answers 0 for "connected"
    virtual bool isOutputConnected(VstInt32 output);
    virtual double updateSampleRate();  // asks the host; keeps the current rate when it gives none
    virtual VstInt32 updateBlockSize();
    virtual VstInt32 getInputLatency();
    virtual VstInt32 getOutputLatency();
    virtual VstInt32 getCurrentProcessLevel();
    virtual VstInt32 getAutomationState();
    virtual bool getHostVendorString(char* text);   // text holds kVstMaxVendorStrLen bytes
    virtual bool getHostProductString(char* text);  // text holds kVstMaxProductStrLen bytes
    virtual VstInt32 getHostVendorVersion();
    virtual VstIntPtr hostVendorSpecific(VstInt32 lArg1, VstIntPtr lArg2, void* ptrArg, float floatArg);
    virtual VstInt32 canHostDo(char* text);  // 1 when the host says it can
    virtual VstInt32 getHostLanguage();
    virtual void* getDirectory();
    virtual bool openFileSelector(VstFileSelect* ptr);
    virtual bool closeFileSelector(VstFileSelect* ptr);
    virtual VstInt32 getNumAutomatableParameters();

protected:
    // One host call with this effect as sender; 0 when there is no host.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
};
