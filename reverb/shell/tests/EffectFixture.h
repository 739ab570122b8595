#pragma once
// Fixtures for tests of the effect object: a recording host, a recording editor, a
// recording engine and an effect whose engine can be swapped for the recording one.
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vst2/AEffEditor.h"
#include "reverb/engine/ReverbBase.h"
#include "reverb/shell/Naldor_vst.h"
#include "tools/testsupport/RecordingMessages.h"

namespace shelltest {

// The host callback: answers the version query with 2400 (or 0 when told) and records
// automation and display-update calls.
struct HostLog {
    struct Call {
        int opcode;
        int index;
        float value;
    };
    std::vector<Call> calls;
    int versionAnswer = 2400;
};
HostLog& Host();
VstIntPtr RecordingHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt);

class FakeEditor : public AEffEditor, public Naldor_Reverb::IEffectEditor {
public:
    explicit FakeEditor(AudioEffect* effect) : AEffEditor(effect) {}
    AEffEditor* AsEffEditor() override { return this; }
    void setParameter(int index, float normalized) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            notified.push_back(index);
            values.push_back(normalized);
        }
        if (onNotify) onNotify(index);
    }
    bool IsCrossoverControlFocused() override { return dragging; }
    void SetCurrentPresetPath(const std::string& path) override { currentFile = path; }
    platform::os::WindowHandle GetMessageOwner() override { return owner; }

    std::vector<int> Notified() {
        std::lock_guard<std::mutex> lock(mutex);
        return notified;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        notified.clear();
        values.clear();
    }
    int Count(int index) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count(notified.begin(), notified.end(), index));
    }

    std::mutex mutex;
    std::vector<int> notified;
    std::vector<float> values;
    bool dragging = false;
    // Runs on the notifying thread, inside the effect's parameter lock.
    std::function<void(int)> onNotify;
    std::string currentFile;
    platform::os::WindowHandle owner = nullptr;
};

// Records every setter call as text ("SetDryLevel 0") and processes nothing.
class RecordingEngine : public CReverbBase {
public:
    explicit RecordingEngine(std::vector<std::string>* log) : log(log) {}
    void Process(float**, float** outputs, int frames, bool) override;
    void SetDecay(float v) override { Log("SetDecay", v); }
    void SetDryLevel(float v) override { Log("SetDryLevel", v); }
    void SetWetLevel(float v) override { Log("SetWetLevel", v); }
    void SetRevType(int v) override { Log("SetRevType", v); }
    void SetBands(float a, float b, float c, float d, float e) override;
    void SetRoomSize(float v) override { Log("SetRoomSize", v); }
    void SetAttack(float v) override { Log("SetAttack", v); }
    void SetSpread(float v) override { Log("SetSpread", v); }
    void SetDiffusion(float v) override { Log("SetDiffusion", v); }
    void SetDensity(float v) override { Log("SetDensity", v); }
    void SetEcho(float a, float b) override;
    void SetPredelay(float v) override { Log("SetPredelay", v); }
    void SetRoomWidth(float v) override { Log("SetRoomWidth", v); }
    void SetModulation(float v) override { Log("SetModulation", v); }
    void SetCutFrequencies(float lo, float hi) override;
    void GetCutFrequencies(float* lo, float* hi) override;
    void SetCutEnable(bool lo, bool hi) override;
    void SetQuality(int v) override {
        quality = v;
        Log("SetQuality", v);
    }
    void SetDryOn(bool v) override { Log("SetDryOn", v); }
    void SetWetOn(bool v) override { Log("SetWetOn", v); }
    void SetSampleRate(float v) override {
        rate = v;
        Log("SetSampleRate", v);
    }
    void SetBlockSize(int v) override {
        block = v;
        Log("SetBlockSize", v);
    }
    float GetSampleRate() override { return rate; }
    int GetBlockSize() override { return block; }
    int GetQuality() override { return quality; }
    void Reset() override { log->push_back("Reset"); }
    int Is64Bit() override { return 0; }
    void GetEarlyReflections(EarlyReflectionList* list) override;
    bool IsConstructed() override { return true; }
    void Reserved(int) override {}

    float loCut = 0, hiCut = 0;

private:
    void Log(const char* what, double value);
    std::vector<std::string>* log;
    float rate = 44100;
    int block = 0;
    int quality = -1;
};

// The effect with a switchable engine factory and an optional fake editor.
class TestEffect : public Naldor_vst {
public:
    explicit TestEffect(bool withEditor = true, bool recordingEngine = false);
    // The engine builder may call CreateEngine: it ends while this part still exists.
    ~TestEffect() override { StopEngineBuilder(); }
    FakeEditor* Editor() { return static_cast<FakeEditor*>(GetEffectEditor()); }
    std::vector<std::string> engineLog;
    bool useRecordingEngine;
    bool failEngine = false;
    bool failPrecisionSwitch = false;  // the switch loses the engine, as when memory runs out
    std::atomic<int> enginesBuilt{0};  // also counted on the engine builder's thread

protected:
    bool CreateEngine(CReverbBase** holder, float sampleRate, int blockSize, int quality,
                      int bitDepth) override;
};

// Every test of the effect runs with its own application-data folders and a message sink.
class EffectTest : public ::testing::Test {
protected:
    EffectTest();
    ~EffectTest() override;
    // The process-wide preference store's folder: Kelmora/Reverb inside the test folder.
    static std::string ReverbFolder();
    void SetPreference(int key, int value);

    testsupport::RecordingMessages messages;
};

// A stereo buffer pair for processing calls.
struct StereoBlock {
    explicit StereoBlock(int frames, float value = 0.0f);
    std::vector<float> left, right, outLeft, outRight;
    float* in[2];
    float* out[2];
};

}  // namespace shelltest
