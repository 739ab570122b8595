/*
 * Gives the effect tests a private data folder and fakes for host, engine and editor. Host
 * callbacks go into one shared log, while the recording engine writes its calls as text lines into
 * the log of the effect that built it. TestEffect picks that engine or the real one each time its
 * CreateEngine runs. Host log and preferences outlive a single test, so the fixture clears the
 * first when constructed and resets the second when destroyed.
 */
#include "EffectFixture.h"

#include <cstdio>
#include <sstream>

#include <boost/filesystem/operations.hpp>

#include "reverb/shell/Preference.h"
#include "tools/testsupport/TempFolder.h"

namespace fs = boost::filesystem;

namespace shelltest {
namespace {

// One application-data folder for the whole test program: the preference store is a
// process-wide singleton that reads its folder once.
struct AppDataEnvironment : ::testing::Environment {
    // Both variables must be set before anything touches the preference singleton. The Presets
    // folder is made here because the tests save straight into it.
    void SetUp() override {
        folder = std::make_unique<testsupport::TempFolder>("kelmora-shell");
        setenv("XDG_DATA_HOME", folder->file("user").c_str(), 1);
        setenv("XDG_DATA_DIRS", folder->file("common").c_str(), 1);
        folder->makeFolder("user/Kelmora/Reverb/Presets");
    }
    void TearDown() override { folder.reset(); }
    std::unique_ptr<testsupport::TempFolder> folder;
};
// Registered during static initialization; GoogleTest owns the object and runs SetUp before the
// first test.
AppDataEnvironment* environment =
    static_cast<AppDataEnvironment*>(::testing::AddGlobalTestEnvironment(new AppDataEnvironment));

}  // namespace

HostLog& Host() {
    static HostLog log;
    return log;
}

// Version queries are answered but not logged, so `calls` holds only the other opcodes.
VstIntPtr RecordingHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    if (opcode == audioMasterVersion) return Host().versionAnswer;
    Host().calls.push_back({opcode, index, opt});
    return 1;
}

void RecordingEngine::Log(const char* what, double value) {
    std::ostringstream text;
    text << what << ' ' << value;
    log->push_back(text.str());
}

void RecordingEngine::Process(float**, float** outputs, int frames, bool) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < frames; ++i) outputs[c][i] = 0.25f;  // a recognisable "wet" result
    }
}

void RecordingEngine::SetBands(float a, float b, float c, float d, float e) {
    std::ostringstream text;
    text << "SetBands " << a << ' ' << b << ' ' << c << ' ' << d << ' ' << e;
    log->push_back(text.str());
}

void RecordingEngine::SetEcho(float a, float b) {
    std::ostringstream text;
    text << "SetEcho " << a << ' ' << b;
    log->push_back(text.str());
}

void RecordingEngine::SetCutFrequencies(float lo, float hi) {
    loCut = lo;
    hiCut = hi;
    std::ostringstream text;
    text << "SetCutFrequencies " << lo << ' ' << hi;
    log->push_back(text.str());
}

// Writes both values or, if either pointer is null, neither.
void RecordingEngine::GetCutFrequencies(float* lo, float* hi) {
    if (lo != nullptr && hi != nullptr) {
        *lo = loCut;
        *hi = hiCut;
    }
}

void RecordingEngine::SetCutEnable(bool lo, bool hi) {
    std::ostringstream text;
    text << "SetCutEnable " << lo << ' ' << hi;
    log->push_back(text.str());
}

void RecordingEngine::GetEarlyReflections(EarlyReflectionList* list) {
    if (list != nullptr && list->count < EarlyReflectionList::kCapacity) {
        list->reflections[list->count++] = {12.5f, 0.5f};
    }
}

namespace {
Naldor_Reverb::IEffectEditor* MakeFakeEditor(Naldor_vst* effect) {
    return new FakeEditor(effect);
}
}  // namespace

// The base constructor runs before the override and useRecordingEngine take effect, so an engine
// built in there is the real one.
TestEffect::TestEffect(bool withEditor, bool recordingEngine)
    : Naldor_vst(&RecordingHostCallback, withEditor ? &MakeFakeEditor : nullptr),
      useRecordingEngine(recordingEngine) {}

bool TestEffect::CreateEngine(CReverbBase** holder, float sampleRate, int blockSize, int quality,
                              int bitDepth) {
    // A simulated failure returns before *holder is touched, so the previous engine stays in place
    // and enginesBuilt does not count it.
    if (failEngine || failPrecisionSwitch) return false;
    ++enginesBuilt;
    if (!useRecordingEngine) {
        return Naldor_vst::CreateEngine(holder, sampleRate, blockSize, quality, bitDepth);
    }
    delete *holder;
    auto* engine = new RecordingEngine(&engineLog);
    engine->SetSampleRate(sampleRate);
    engine->SetQuality(quality);
    engine->SetBlockSize(blockSize);
    *holder = engine;
    // Drops what the setup calls above logged, so a test sees only later calls.
    engineLog.clear();
    return true;
}

EffectTest::EffectTest() {
    Host().calls.clear();
}

EffectTest::~EffectTest() {
    // Put the shared preferences back to their defaults for the next test.
    SetPreference(Kelmora::Persistence::kIgnoreDryWet, 0);
    SetPreference(Kelmora::Persistence::kIgnoreBitDepth, 0);
    const fs::path notSet("not set");
    Kelmora::Persistence::CPreference::Instance()->Set(Kelmora::Persistence::kUserPath, &notSet);
}

std::string EffectTest::ReverbFolder() {
    return (fs::path(std::getenv("XDG_DATA_HOME")) / "Kelmora/Reverb").string();
}

void EffectTest::SetPreference(int key, int value) {
    Kelmora::Persistence::CPreference::Instance()->Set(key, &value);
}

// Outputs start at -9, which tells samples never written from silence and from the fake engine's
// 0.25. The pointers refer to this object's own buffers, which must not be resized afterwards.
StereoBlock::StereoBlock(int frames, float value)
    : left(frames, value), right(frames, value), outLeft(frames, -9.0f), outRight(frames, -9.0f) {
    in[0] = left.data();
    in[1] = right.data();
    out[0] = outLeft.data();
    out[1] = outRight.data();
}

}  // namespace shelltest
