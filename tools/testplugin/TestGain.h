// A tiny gain effect built on platform/vst2, loaded by vsthost in tests (never installed): two
// parameters, two programs, program and bank chunks, a one-colour X11 editor, and a
// vendor-specific request that makes it call the host the way a real editor would.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"

namespace testplugin {

enum Parameter { kGain = 0, kMute, kNumParams };
constexpr int kNumPrograms = 2;
constexpr VstInt32 kUniqueId = vstFourCC('T', 'g', 'G', 'n');

// effVendorSpecific with index kPokeIndex: beginEdit(0), setParameterAutomated(0, opt), endEdit(0),
// updateDisplay, sizeWindow(320, 200); answers 1.
constexpr VstInt32 kPokeIndex = vstFourCC('P', 'o', 'k', 'e');

struct Program {
    char name[kVstMaxProgNameLen] = {};
    float values[kNumParams] = {};
};

// A window of one colour (kEditorColour) inside the host's window: enough for a host to show,
// measure and photograph. Asks the host for its size when it opens.
constexpr unsigned long kEditorColour = 0x3366CC;
constexpr VstInt16 kEditorWidth = 200, kEditorHeight = 100;

class TestGainEditor : public AEffEditor {
public:
    explicit TestGainEditor(AudioEffect* effect) : AEffEditor(effect) {}
    ~TestGainEditor() override;
    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;

private:
    ERect rect_{0, 0, kEditorHeight, kEditorWidth};
    void* display_ = nullptr;  // the editor's own X connection while open
    unsigned long window_ = 0;
};

class TestGain : public AudioEffectX {
public:
    explicit TestGain(audioMasterCallback audioMaster);

    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;
    bool string2parameter(VstInt32 index, char* text) override;

    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    void resume() override;
    VstInt32 fxIdle() override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1000; }
    VstInt32 canDo(char* text) override;
    VstPlugCategory getPlugCategory() override { return kPlugCategEffect; }
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) override;

    // Linear gain the current settings give: 0..1 maps to 0..2 (0.5 is unity), mute gives 0.
    float linearGain() const;

private:
    // The bank; the live values of the current program are mirrored in values_ for the audio thread.
    Program programs_[kNumPrograms];
    std::atomic<float> values_[kNumParams];
    std::vector<uint8_t> chunk_;
};

}  // namespace testplugin
