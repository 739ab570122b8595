// AudioEffect/AudioEffectX through the AEffect record, the way a host drives them: opcodes reach the
// right virtual calls, defaults answer as hosts expect, and host calls go out with the right numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/PluginEntry.h"

namespace {

// Drives a small plug-in, Probe, through its AEffect record and watches both directions. Calls
// into the plug-in show up in Probe's log, counters and parameters; calls out of it land in
// FakeHost::calls as HostCall entries. FakeHost and Probe::destroyed are static and outlive a
// test, so they are reset before use. The fixture makes a new Probe for each test and closes it
// with effClose, which deletes the effect together with its editor. The last test goes through
// standardEntry instead of the fixture.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// A host callback that records every call and answers from a small table.
struct FakeHost {
    // Static, because the host callback is a plain function pointer with no object to carry state.
    static inline std::vector<HostCall> calls;
    static inline VstIntPtr version = 2400;
    static inline bool connected = true;

    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
        // Recorded before the switch, so opcodes that fall to the default answer are logged too.
        calls.push_back({opcode, index, value, opt});
        switch (opcode) {
            case audioMasterVersion:
                return version;
            case audioMasterGetVendorString:
                vst_strncpy(static_cast<char*>(ptr), "Test Vendor", 64);
                return 1;
            case audioMasterCanDo:
                return std::strcmp(static_cast<char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
            case audioMasterPinConnected:
                // The answer is inverted on the wire: 0 means the pin is connected.
                return connected ? 0 : 1;
            case audioMasterGetSampleRate:
                return 48000;
            case audioMasterBeginEdit:
            case audioMasterEndEdit:
            case audioMasterUpdateDisplay:
            case audioMasterSizeWindow:
                return 1;
            default:
                // Also the answer to audioMasterGetTime, where 0 reads as a null VstTimeInfo
                // pointer.
                return 0;
        }
    }
    // Must run before a plug-in is made, or calls and settings left by an earlier test would carry
    // over.
    static void reset() {
        calls.clear();
        version = 2400;
        connected = true;
    }
};

struct ProbeEditor : AEffEditor {
    using AEffEditor::AEffEditor;
    // In the order top, left, bottom, right: 465 high and 750 wide. getRect hands out the address
    // of this member, so the pointer is good only while the editor lives.
    ERect rect{0, 0, 465, 750};
    VstKeyCode lastKey{};
    int updates = 0;
    bool getRect(ERect** r) override {
        *r = &rect;
        return true;
    }
    bool open(void* ptr) override {
        // ProbeEditor keeps no window state of its own, so the pointer has to go to the base class
        // for isOpen() to have something to report.
        AEffEditor::open(ptr);
        return true;
    }
    bool onKeyDown(VstKeyCode& key) override {
        lastKey = key;
        return true;
    }
    // Counts runs, so a test can tell one update from two.
    void update() override { ++updates; }
};

struct Probe : AudioEffectX {
    // Static so that it can still be read after the instance is gone.
    static inline int destroyed = 0;
    std::vector<std::string> log;
    float params[2] = {0.0f, 0.0f};
    // Four raw bytes without a terminator; the length always travels beside the pointer.
    char chunk[4] = {'a', 'b', 'c', 'd'};

    // Three programs and two parameters. These numbers set the valid ranges in the tests: programs
    // 0 to 2, parameters 0 and 1.
    explicit Probe(audioMasterCallback host) : AudioEffectX(host, 3, 2) {
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing();
        setUniqueID(vstFourCC('P', 'r', 'b', 'e'));
    }
    ~Probe() override { ++destroyed; }
    // Overwrites the outputs with twice the input. The factor makes processed samples differ from
    // copied ones.
    void processReplacing(float** in, float** out, VstInt32 frames) override {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i) out[c][i] = 2.0f * in[c][i];
    }
    // Counts the setParameter calls that get through to the plug-in, which params alone could not
    // show when the value stays the same.
    int sets = 0;
    void setParameter(VstInt32 i, float v) override {
        params[i] = v;
        ++sets;
    }
    float getParameter(VstInt32 i) override { return params[i]; }
    void setProgram(VstInt32 p) override {
        log.push_back("setProgram " + std::to_string(p));
        // Probe stores no program number itself; the base call is what lets effGetProgram answer 2
        // later.
        AudioEffectX::setProgram(p);
    }
    void suspend() override { log.push_back("suspend"); }
    void resume() override { log.push_back("resume"); }
    void setSampleRate(float r) override {
        log.push_back("rate " + std::to_string(static_cast<int>(r)));
        AudioEffectX::setSampleRate(r);
    }
    // Gives out the address of chunk without copying. The memory stays the plug-in's, so the
    // caller must not free it.
    VstInt32 getChunk(void** data, bool isPreset) override {
        log.push_back(isPreset ? "getChunk preset" : "getChunk bank");
        *data = chunk;
        return 4;
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override {
        log.push_back("setChunk " + std::to_string(size) + (isPreset ? " preset" : " bank"));
        return size;
    }
    bool getEffectName(char* name) override {
        vst_strncpy(name, "Probe", kVstMaxEffectNameLen);
        return true;
    }
    // Answers a firm no (-1) for other texts, which a test can tell apart from the 0 for "don't
    // know".
    VstInt32 canDo(char* text) override { return std::strcmp(text, "plugAsSend") == 0 ? 1 : -1; }
};

class Vst2Effect : public ::testing::Test {
protected:
    void SetUp() override {
        FakeHost::reset();
        probe = new Probe(FakeHost::callback);
        effect = probe->getAeffect();
    }
    void TearDown() override {
        // A test that closed the effect itself sets probe to null; without this check the
        // dispatcher would be called on a deleted object.
        if (probe != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    VstIntPtr dispatch(VstInt32 op, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0) {
        return effect->dispatcher(effect, op, index, value, ptr, opt);
    }
    Probe* probe = nullptr;
    AEffect* effect = nullptr;
};

TEST_F(Vst2Effect, DescriptorAfterConstruction) {
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->object, probe);
    EXPECT_EQ(effect->numPrograms, 3);
    EXPECT_EQ(effect->numParams, 2);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    // Compared as a whole, not bit by bit, so a flag set too early, such as the one for an editor,
    // fails here.
    EXPECT_EQ(effect->flags, effFlagsCanReplacing);
    EXPECT_EQ(effect->uniqueID, vstFourCC('P', 'r', 'b', 'e'));
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    // Probe sets neither the rate nor the block size; these are the values an effect has before
    // the host sends its own.
    EXPECT_EQ(probe->getSampleRate(), 44100.0f);
    EXPECT_EQ(probe->getBlockSize(), 1024);
}

TEST_F(Vst2Effect, OpcodesReachTheirCallbacks) {
    dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    dispatch(effSetBlockSize, 0, 256);
    // Value 1 switches on and calls resume, 0 switches off and calls suspend.
    dispatch(effMainsChanged, 0, 1);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effSetProgram, 0, 2);
    dispatch(effSetProgram, 0, 3);   // outside the bank: not passed on
    dispatch(effSetProgram, 0, -1);  // likewise
    void* data = nullptr;
    // Index 1 asks for a single preset and 0 for the whole bank; the answer is the size in bytes.
    EXPECT_EQ(dispatch(effGetChunk, 1, 0, &data), 4);
    EXPECT_EQ(data, probe->chunk);
    EXPECT_EQ(dispatch(effSetChunk, 0, 4, probe->chunk), 4);
    EXPECT_EQ(dispatch(effSetChunk, 0, -5, probe->chunk), 0);  // a negative size never reaches the plug-in
    // Checks the calls and their order in one go. Programs 3 and -1 and the size of -5 must leave
    // no entry. The block size leaves none either, as Probe does not override that call, and is
    // checked through getBlockSize below.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"rate 96000", "resume", "suspend", "setProgram 2",
                                                    "getChunk preset", "setChunk 4 bank"}));
    EXPECT_EQ(dispatch(effGetProgram), 2);
    EXPECT_EQ(probe->getBlockSize(), 256);

    char text[64] = "";
    EXPECT_EQ(dispatch(effGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "Probe");
    EXPECT_EQ(dispatch(effGetVendorString, 0, 0, text), 0);  // default: nothing to say
    char send[] = "plugAsSend";
    char other[] = "sendVstEvents";
    EXPECT_EQ(dispatch(effCanDo, 0, 0, send), 1);
    EXPECT_EQ(dispatch(effCanDo, 0, 0, other), -1);
    EXPECT_EQ(dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(dispatch(effCanBeAutomated, 1), 1);
    EXPECT_EQ(dispatch(effString2Parameter, 0, 0, nullptr), 0);
    EXPECT_EQ(dispatch(effSetBypass, 0, 1), 0);
    EXPECT_EQ(dispatch(effKeysRequired), 1);  // by default no keys: 1 on the wire
    EXPECT_EQ(dispatch(999), 0);              // unknown opcodes answer 0

    // Parameters go through function pointers in the record itself, not through the dispatcher.
    // 0.25 is exact in binary, so plain equality holds.
    effect->setParameter(effect, 1, 0.25f);
    EXPECT_EQ(effect->getParameter(effect, 1), 0.25f);
}

// A host setting back the value it read calls nothing in the plug-in; any other value reaches it.
TEST_F(Vst2Effect, AnEchoedValueIsNoChange) {
    // Written directly, past setParameter, so that sets is still 0 when the host starts.
    probe->params[0] = 0.75f;
    effect->setParameter(effect, 0, effect->getParameter(effect, 0));
    effect->setParameter(effect, 0, 0.75f);
    EXPECT_EQ(probe->sets, 0);
    effect->setParameter(effect, 0, 0.5f);
    // Counts as a change although 0.75 was the value before: the comparison is with the current
    // value, which is 0.5 by now. Hence two calls in all.
    effect->setParameter(effect, 0, 0.75f);
    EXPECT_EQ(probe->sets, 2);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.75f);
}

TEST_F(Vst2Effect, EditorOpcodes) {
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 0);  // no editor yet
    auto* editor = new ProbeEditor(probe);
    // Sets the editor flag in the record and passes ownership to the effect; deleting the editor
    // here as well would free it twice.
    probe->setEditor(editor);
    EXPECT_EQ(effect->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 750);
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x3a00007)), 1);
    EXPECT_TRUE(editor->isOpen());
    // Character in index, virtual key in value, modifiers as a float in opt. The three numbers
    // differ (97, 54 and 1), so exchanged fields would show.
    EXPECT_EQ(dispatch(effEditKeyDown, 'a', VKEY_SHIFT, nullptr, static_cast<float>(MODIFIER_SHIFT)), 1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.virt, VKEY_SHIFT);
    EXPECT_EQ(editor->lastKey.modifier, MODIFIER_SHIFT);
    // Only asks for an update. The first idle call carries it out and clears the request, so the
    // second finds nothing to do and updates stays at 1.
    editor->postUpdate();
    dispatch(effEditIdle);
    dispatch(effEditIdle);
    EXPECT_EQ(editor->updates, 1);
    dispatch(effEditClose);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->getEffect(), probe);
    // The effect deletes its editor when it is closed (TearDown); ASan/valgrind would flag a leak.
}

TEST_F(Vst2Effect, CloseDeletesTheEffect) {
    // Effects closed by earlier tests have raised the counter.
    Probe::destroyed = 0;
    EXPECT_EQ(dispatch(effClose), 1);
    // Keeps TearDown from closing the deleted effect again.
    probe = nullptr;
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(Vst2Effect, HostCallsCarryTheRightNumbers) {
    // Changes the plug-in's own parameter and tells the host, with the new value in opt.
    probe->setParameterAutomated(1, 0.5f);
    EXPECT_EQ(probe->params[1], 0.5f);
    EXPECT_TRUE(probe->beginEdit(1));
    EXPECT_TRUE(probe->endEdit(1));
    EXPECT_TRUE(probe->updateDisplay());
    EXPECT_TRUE(probe->sizeWindow(750, 465));
    probe->ioChanged();
    probe->needIdle();
    EXPECT_EQ(probe->getTimeInfo(kVstTempoValid), nullptr);
    EXPECT_EQ(probe->getMasterVersion(), 2400);
    EXPECT_TRUE(probe->isInputConnected(1));
    // An output is asked for with value 1 and an input with 0; index is the pin.
    EXPECT_TRUE(probe->isOutputConnected(0));
    FakeHost::connected = false;
    EXPECT_FALSE(probe->isOutputConnected(0));
    EXPECT_EQ(probe->updateSampleRate(), 48000.0);

    // Nothing but the calls above may be in the list, so constructing the plug-in must not call
    // the host. This check has to come before the vendor and canDo queries below, which add
    // entries of their own.
    ASSERT_EQ(FakeHost::calls.size(), 13u);
    // Opcode, index and value of each call, in the order made. The parameter value is a float and
    // is checked on its own after the loop.
    const std::vector<std::vector<VstIntPtr>> expected = {
        {audioMasterAutomate, 1, 0},       {audioMasterBeginEdit, 1, 0},
        {audioMasterEndEdit, 1, 0},        {audioMasterUpdateDisplay, 0, 0},
        {audioMasterSizeWindow, 750, 465}, {audioMasterIOChanged, 0, 0},
        {audioMasterNeedIdle, 0, 0},       {audioMasterGetTime, 0, kVstTempoValid},
        {audioMasterVersion, 0, 0},        {audioMasterPinConnected, 1, 0},
        {audioMasterPinConnected, 0, 1},   {audioMasterPinConnected, 0, 1},
        {audioMasterGetSampleRate, 0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FakeHost::calls[i].opcode, expected[i][0]);
        EXPECT_EQ(FakeHost::calls[i].index, expected[i][1]);
        EXPECT_EQ(FakeHost::calls[i].value, expected[i][2]);
    }
    EXPECT_EQ(FakeHost::calls[0].opt, 0.5f);

    char vendor[kVstMaxVendorStrLen];
    EXPECT_TRUE(probe->getHostVendorString(vendor));
    EXPECT_STREQ(vendor, "Test Vendor");
    char canSize[] = "sizeWindow";
    char canOther[] = "openFileSelector";
    EXPECT_EQ(probe->canHostDo(canSize), 1);
    EXPECT_EQ(probe->canHostDo(canOther), 0);
    FakeHost::version = 0;
    EXPECT_EQ(probe->getMasterVersion(), 1);  // a silent host is taken as version 1
}

TEST_F(Vst2Effect, AccumulatingProcessAddsToTheOutputs) {
    constexpr int kFrames = 150;  // more than one internal slice, not a multiple of it
    std::vector<float> inL(kFrames, 1.0f), inR(kFrames, -0.5f), outL(kFrames, 10.0f), outR(kFrames, 0.0f);
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    // Probe has no accumulating process of its own, so the result of its processReplacing has to
    // be added to what the outputs hold: 10 + 2 * 1 = 12 on the left, 0 + 2 * -0.5 = -1 on the
    // right. A slice skipped or added twice would break some index.
    effect->process(effect, ins, outs, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(outL[i], 12.0f) << i;
        ASSERT_EQ(outR[i], -1.0f) << i;
    }
    effect->processReplacing(effect, ins, outs, kFrames);
    // Replacing ignores the 12 left there by the pass before; adding would give 14.
    EXPECT_EQ(outL[kFrames - 1], 2.0f);
}

// Restores the process locale it changed.
struct GermanLocale {
    // Setting a global locale returns the one before it, so this line both saves the old locale
    // and starts from the classic one.
    std::locale saved = std::locale::global(std::locale::classic());
    bool active = false;
    GermanLocale() {
        try {
            // Throws when the system lacks this locale; active then stays false and the test
            // skips.
            std::locale::global(std::locale("de_DE.UTF-8"));
            active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        } catch (const std::runtime_error&) {}
    }
    ~GermanLocale() {
        std::locale::global(saved);
        // Comes last because restoring a named C++ locale also sets the C one; this leaves the C
        // locale at "C" in either case. The destructor runs on a skip as well.
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(Vst2Effect, TextHelpersFormatClassicNumbersUnderAnyLocale) {
    GermanLocale german;  // a host running with a decimal comma
    if (!german.active) GTEST_SKIP() << "de_DE.UTF-8 is not available (scripts/setup.sh builds it)";
    char text[16];
    probe->float2string(0.5f, text, sizeof text);
    EXPECT_STREQ(text, "0.50");
    // A gain of 1 is 0 dB, as 20 * log10(1) = 0. A gain of 0 has no finite logarithm and gets the
    // text "-oo" below.
    probe->dB2string(1.0f, text, sizeof text);
    EXPECT_STREQ(text, "0.00");
    probe->dB2string(0.0f, text, sizeof text);
    EXPECT_STREQ(text, "-oo");
    // The limit of 3 includes the terminator, so two characters of "-42" remain.
    probe->int2string(-42, text, 3);
    EXPECT_STREQ(text, "-4");
    // Takes a count of samples: 441 at the default 44100 per second is 10 ms.
    probe->ms2string(441.0f, text, sizeof text);
    EXPECT_STREQ(text, "10.00");
}

AudioEffect* makeProbe(audioMasterCallback host) {
    return new Probe(host);
}
AudioEffect* throwingFactory(audioMasterCallback) {
    throw std::runtime_error("out of memory");
}

TEST(Vst2Entry, StandardEntryAsksTheHostVersionFirst) {
    FakeHost::reset();
    Probe::destroyed = 0;
    // A host that answers 0 is refused here, whereas getMasterVersion reads the same answer as
    // version 1.
    FakeHost::version = 0;
    EXPECT_EQ(vst2::standardEntry(FakeHost::callback, makeProbe), nullptr);
    ASSERT_EQ(FakeHost::calls.size(), 1u);
    EXPECT_EQ(FakeHost::calls[0].opcode, audioMasterVersion);
    // No Probe was destroyed, so none was made and thrown away again: the refusal comes before the
    // factory.
    EXPECT_EQ(Probe::destroyed, 0);

    FakeHost::version = 2400;
    AEffect* e = vst2::standardEntry(FakeHost::callback, makeProbe);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(Probe::destroyed, 1);

    // The exception must end inside the entry function, as a host can only deal with a null
    // result.
    EXPECT_EQ(vst2::standardEntry(FakeHost::callback, throwingFactory), nullptr);
    EXPECT_EQ(vst2::standardEntry(nullptr, makeProbe), nullptr);
}

}  // namespace
