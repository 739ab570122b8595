#pragma once
// Fixtures of the preset browser's tests: one application-data folder for the whole program
// (the preference store reads its folder once), preset files with a real program inside, a
// frame without a window, and an effect with a host that records automation.
#include <string>
#include <vector>

#include "platform/vstgui/headless/HeadlessFrame.h"
#include "platform/vstgui/vstgui.h"
#include "reverb/shell/Naldor_vst.h"

namespace presettest {

// The application-data folder of the test program (XDG_DATA_HOME).
std::string DataHome();

// Writes a preset file of this plug-in holding a program named `programName`.
std::string WritePreset(const std::string& path, const std::string& programName);

// Sets a preference of the process-wide store.
void SetIntPreference(int key, int value);
// Flags that a new preference file lacks ("GlobalLoadCacheFlag", "GlobalSaveCacheFlag"), written
// into the file as a user would, then read again.
void SetFlagPreference(const char* element, int value);
void SetPathPreference(int key, const std::string& path);

// A frame's editor that runs the frame's idle from mouse loops and records edit gestures.
struct FrameEditor : VSTGUIEditorInterface {
    CFrame* frame = nullptr;
    std::vector<long> begun;
    void doIdleStuff() override {
        if (frame) frame->idle();
    }
    long getKnobMode() const override { return kLinearMode; }
    void beginEdit(long index) override { begun.push_back(index); }
    void endEdit(long) override {}
    CFrame* getFrame() const override { return frame; }
};

VstIntPtr QuietHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

}  // namespace presettest
