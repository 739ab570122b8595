// The effect object as a host sees it: descriptor, parameters, programs, processing, meters.
#include <cmath>
#include <cstring>
#include <string>

#include "EffectFixture.h"
#include "reverb/programs/tests/TypedTextCases.h"

using namespace shelltest;
using namespace Kelmora;

namespace {

// Gives the tests below a suite name of their own; the folders and the message sink come from
// EffectTest.
class EffectObject : public EffectTest {};

// Calls one of the effect's text getters through a member pointer. The buffer starts full of 'x'
// with no terminator, so an empty result can come only from a terminator the getter wrote itself.
// The getter must end its text within 128 bytes, or the conversion to a string reads past the
// buffer.
std::string Text(void (Naldor_vst::*get)(VstInt32, char*), Naldor_vst& effect, int index) {
    char buffer[128];
    std::memset(buffer, 'x', sizeof buffer);
    (effect.*get)(index, buffer);
    return buffer;
}

TEST_F(EffectObject, DescriptorAfterConstruction) {
    TestEffect effect;
    const AEffect* e = effect.getAeffect();
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numParams, 24);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Bit 0 is the has-editor flag: the effect built without an editor further down reports 0x38,
    // the same bits less that one.
    EXPECT_EQ(e->flags, 0x39);
    // The first letter sits in the highest byte, so the number stored big-endian spells the four
    // letters in reading order.
    EXPECT_EQ(e->uniqueID, ('V' << 24) | ('o' << 16) | ('m' << 8) | 'b');
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(effect.GetCurrentProgramIndex(), 0);
    EXPECT_FALSE(effect.HasEngine());
    float in = -1, out = -1;
    // A reading is on offer before any audio has run. The -1 start values show that the call
    // really writes its two zeros.
    EXPECT_TRUE(effect.ReadMeters(&in, &out));
    EXPECT_EQ(in, 0.0f);
    EXPECT_EQ(out, 0.0f);

    TestEffect withoutEditor(false);
    EXPECT_EQ(withoutEditor.getAeffect()->flags, 0x38);

    char text[80];
    EXPECT_TRUE(effect.getEffectName(text));
    EXPECT_STREQ(text, "Kelmora Reverb");
    EXPECT_TRUE(effect.getProductString(text));
    EXPECT_STREQ(text, "Kelmora Reverb");
    EXPECT_TRUE(effect.getVendorString(text));
    EXPECT_STREQ(text, "Kelmora");
    EXPECT_EQ(effect.getVendorVersion(), 1);
    EXPECT_EQ(effect.getPlugCategory(), kPlugCategRoomFx);
}

TEST_F(EffectObject, ParameterNamesTextsAndLabelsOfTheInitialProgram) {
    TestEffect effect;
    struct Row {
        int index;
        const char* name;
        const char* display;
        const char* label;
    };
    // Displays are compared character for character, so the padding in " 70" and "  800" counts.
    // The label stays the unit even where the display is a word such as "off". Host parameters run
    // from 0 to 23, so 30 and -1 must give three empty texts.
    const Row rows[] = {
        {0, "DryLevel", "-oo", "dB"},
        {1, "WetLevel", "0.00", "dB"},
        {2, "Rev Type", "smooth", ""},
        {3, "Decay", "1.800", "s"},
        {4, "Room Size", "40.00", "mtr"},
        {5, "Diffusion", " 70", "%"},
        {9, "Predelay", "0", "ms"},
        {10, "Hi Ratio", "0.60", "x"},
        {13, "Cross Lo-Mid", "  800", "Hz"},
        {15, "Room Width", "160", "deg"},
        {16, "Modulation", " 10", "%"},
        {17, "Echo Int", "off", "%"},
        {19, "Lo Cut", "off", "Hz"},
        {20, "Hi Cut", "12000", "Hz"},
        {21, "Quality", "High", ""},
        {23, "WetLevel Enable", "on", ""},
        {30, "", "", ""},
        {-1, "", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Text(&Naldor_vst::getParameterName, effect, r.index), r.name) << r.index;
        EXPECT_EQ(Text(&Naldor_vst::getParameterDisplay, effect, r.index), r.display) << r.index;
        EXPECT_EQ(Text(&Naldor_vst::getParameterLabel, effect, r.index), r.label) << r.index;
    }
    EXPECT_FLOAT_EQ(effect.getParameter(kWetLevel), effect.GetCurrentPreset()->GetNormalized(kWetLevel));
    EXPECT_EQ(effect.getParameter(30), 0.0f);
    for (int i = 0; i < 10; ++i) {
        char name[64];
        ASSERT_TRUE(effect.getProgramNameIndexed(0, i, name));
        EXPECT_STREQ(name, "Init Programm");
    }
    // A refused program index leaves the caller's buffer as it was, whereas the parameter getters
    // above write an empty text for an unknown index.
    char untouched[8] = "same";
    EXPECT_FALSE(effect.getProgramNameIndexed(0, 10, untouched));
    EXPECT_FALSE(effect.getProgramNameIndexed(0, -1, untouched));
    EXPECT_STREQ(untouched, "same");
}

TEST_F(EffectObject, ProgramsKeepTheirEditsAcrossSwitches) {
    TestEffect effect;
    effect.setProgram(2);
    effect.setParameter(kDecay, 0.5f);
    effect.setProgram(5);
    // Holds only while the untouched program's decay is not 0.5 in normalized form; with such a
    // default this check could not tell the two programs apart.
    EXPECT_NE(effect.getParameter(kDecay), 0.5f);
    effect.setProgram(2);
    EXPECT_FLOAT_EQ(effect.getParameter(kDecay), 0.5f);

    // Drops the notifications of the earlier switches, so the counts of 1 below belong to the
    // repeated selection alone.
    effect.Editor()->Clear();
    effect.setProgram(2);  // the current program again: values kept, everything pushed again
    EXPECT_FLOAT_EQ(effect.getParameter(kDecay), 0.5f);
    EXPECT_EQ(effect.Editor()->Count(kDecay), 1);
    EXPECT_EQ(effect.Editor()->Count(kPresetNameIndex), 1);

    // Program indexes run from 0 to 9. 10 is the first past the end, and either bad index leaves
    // program 2 current.
    for (int bad : {10, -1}) {
        effect.setProgram(bad);
        EXPECT_EQ(effect.GetCurrentProgramIndex(), 2);
    }
}

TEST_F(EffectObject, ProgramNamesAreCutForTheHostAndRenamesReachTheBankOnlyWhenStored) {
    TestEffect effect;
    char longName[] = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    effect.Editor()->Clear();
    effect.setProgramName(longName);
    EXPECT_EQ(effect.Editor()->Count(kPresetNameIndex), 1);
    char name[64];
    effect.getProgramName(name);
    // Of the 30 characters the first 24, 'a' to 'x', reach the host.
    EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwx");
    // The rename lives in the current program; its slot in the bank keeps the old name until the
    // program is stored.
    ASSERT_TRUE(effect.getProgramNameIndexed(0, 0, name));
    EXPECT_STREQ(name, "Init Programm");
    effect.Editor()->Clear();
    effect.setProgramName(longName);  // the same name tells nobody
    EXPECT_EQ(effect.Editor()->Count(kPresetNameIndex), 0);
    // Leaving program 0 stores it, so the same query for slot 0 now returns the new name.
    effect.setProgram(1);
    ASSERT_TRUE(effect.getProgramNameIndexed(0, 0, name));
    EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwx");
}

TEST_F(EffectObject, AutomationIsReportedForHostParametersOnly) {
    TestEffect effect;
    const float display = effect.GetCurrentPreset()->GetNormalized(kCrossDisp1);
    const float precision = effect.GetCurrentPreset()->GetNormalized(kBitDepth);
    effect.setParameterAutomated(kDecay, 0.25f);
    // Internal indexes are refused at the host's entry, whatever the value.
    effect.setParameterAutomated(kCrossDisp1, display > 0.5f ? 0.0f : 1.0f);
    // The value is picked from the far end of the range: a held 1 is answered with 0, a held 0
    // with 1. A write that got through would therefore change the program and show in the
    // comparisons below.
    effect.setParameterAutomated(kBitDepth, precision > 0.5f ? 0.0f : 1.0f);
    effect.setParameter(-1, 0.5f);
    // One call in total: the decay change was reported, while the two internal indexes and -1 told
    // the host nothing.
    ASSERT_EQ(Host().calls.size(), 1u);
    EXPECT_EQ(Host().calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(Host().calls[0].index, kDecay);
    EXPECT_EQ(Host().calls[0].value, 0.25f);
    EXPECT_EQ(effect.GetCurrentPreset()->GetNormalized(kCrossDisp1), display);
    EXPECT_EQ(effect.GetCurrentPreset()->GetNormalized(kBitDepth), precision);
    // To the host an internal index reads as 0 with an empty text; the program's own value is
    // reached through GetCurrentPreset.
    EXPECT_EQ(effect.getParameter(kBitDepth), 0.0f);
    char text[32] = "untouched";
    effect.getParameterDisplay(kBitDepth, text);
    EXPECT_STREQ(text, "");
    // The editor's precision switch has an entry of its own.
    effect.SetPrecision(precision > 0.5f ? 0 : 1);
    EXPECT_NE(effect.GetCurrentPreset()->GetNormalized(kBitDepth), precision);
    EXPECT_FALSE(effect.beginEdit(kCrossDisp1));
    // 24 is the first index past the host parameters, the last being 23.
    EXPECT_FALSE(effect.endEdit(24));
    EXPECT_TRUE(effect.beginEdit(kDecay));
}

// A host's text entry reads what the value window reads: each typed text either sets the value
// it means (and says so) or is refused with the value kept.
TEST_F(EffectObject, HostTextEntryReadsTypedTextsAsTheValueWindowDoes) {
    TestEffect effect;
    AEffect* aeffect = effect.getAeffect();
    for (const typedtexts::Case& c : typedtexts::kCases) {
        // Read anew for each text, because one effect serves the whole table and an accepted text
        // changes what a later refusal has to preserve.
        const float before = effect.getParameter(c.index);
        std::string typed = c.typed;
        // Goes through the dispatcher, the route a host takes, rather than calling
        // string2parameter directly. The text is copied into a string first because the call takes
        // a writable pointer.
        const intptr_t answer =
            aeffect->dispatcher(aeffect, effString2Parameter, c.index, 0, typed.data(), 0);
        EXPECT_EQ(answer, c.read ? 1 : 0) << c.index << " '" << c.typed << "'";
        if (c.read) {
            // The tolerance is relative: an expected 2.5 may be off by 0.00025, while an expected
            // 0 has to be met exactly.
            EXPECT_NEAR(effect.GetCurrentPreset()->GetValue(c.index).ToFloat(), c.plain,
                        std::fabs(c.plain) * 1e-4f)
                << c.index << " '" << c.typed << "'";
        } else {
            EXPECT_EQ(effect.getParameter(c.index), before) << c.index << " '" << c.typed << "'";
        }
    }
}

TEST_F(EffectObject, TextInputAndCapabilities) {
    TestEffect effect;
    // In VST 2 a null text is the host's question whether the parameter accepts typed text; it
    // brings no value to set.
    EXPECT_TRUE(effect.string2parameter(kDecay, nullptr));
    char decay[] = "2.5";
    EXPECT_TRUE(effect.string2parameter(kDecay, decay));
    EXPECT_FLOAT_EQ(effect.GetCurrentPreset()->GetValue(kDecay).ToFloat(), 2.5f);
    // The '3' and 63 spaces fill the first 64 characters, so the 16 nines begin at the 65th and
    // must not affect the value, which stays 3.
    std::string eighty = "3" + std::string(63, ' ') + std::string(16, '9');  // digits past 64
    EXPECT_TRUE(effect.string2parameter(kDecay, eighty.data()));
    EXPECT_FLOAT_EQ(effect.GetCurrentPreset()->GetValue(kDecay).ToFloat(), 3.0f);
    char bad[] = "1";
    EXPECT_FALSE(effect.string2parameter(30, bad));
    EXPECT_FALSE(effect.string2parameter(kBitDepth, bad));  // internal: not the host's

    // A typed value reaches the engine and the editor, not only the program.
    TestEffect recorded(true, true);
    recorded.setBlockSizeAndSampleRate(256, 44100.0f);
    recorded.resume();
    // Clears whatever the engine was sent up to the end of resume, so the log compared below holds
    // the typed change alone.
    recorded.engineLog.clear();
    recorded.Editor()->Clear();
    char two[] = "2";
    EXPECT_TRUE(recorded.string2parameter(kDecay, two));
    // The engine gets one call, for the changed parameter, and gets it in plain units: 2 and not
    // the normalized value.
    EXPECT_EQ(recorded.engineLog, std::vector<std::string>{"SetDecay 2"});
    EXPECT_EQ(recorded.Editor()->Count(kDecay), 1);

    struct Case {
        const char* text;
        int answer;
    };
    // Matching is exact and case-sensitive, as "2IN2OUT" shows. Unknown texts get 0, which in VST
    // 2 means "don't know"; a definite no would be -1.
    const Case cases[] = {{"1in2out", 1},
                          {"2in2out", 1},
                          {"plugAsChannelInsert", 1},
                          {"plugAsSend", 1},
                          {"receiveVstMidiEvent", 1},
                          {"2IN2OUT", 0},
                          {"sendVstEvents", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(effect.canDo(text.data()), c.answer) << c.text;
    }
}

TEST_F(EffectObject, ProcessingPassesThroughUntilResumeAndMetersFollowBothPaths) {
    TestEffect effect(true, true);
    StereoBlock block(64, 0.5f);
    // The largest magnitude in the block, and a negative one: the meter has to take absolute
    // values over both channels to report 0.75 instead of 0.5.
    block.right[3] = -0.75f;
    effect.processReplacing(block.in, block.out, 64);
    EXPECT_EQ(block.outLeft, block.left);
    EXPECT_EQ(block.outRight, block.right);
    float in = 0, out = 0;
    ASSERT_TRUE(effect.ReadMeters(&in, &out));
    EXPECT_EQ(in, 0.75f);
    EXPECT_EQ(out, 0.75f);
    in = out = -1;
    // Reading uses up the offer: with no processing in between, a second read answers false and
    // leaves the caller's variables alone.
    EXPECT_FALSE(effect.ReadMeters(&in, &out));
    EXPECT_EQ(in, -1.0f);

    effect.setBlockSizeAndSampleRate(64, 48000.0f);
    effect.resume();
    EXPECT_TRUE(effect.HasEngine());
    effect.processReplacing(block.in, block.out, 64);
    EXPECT_EQ(block.outLeft[0], 0.25f);  // the engine's result
    ASSERT_TRUE(effect.ReadMeters(&in, &out));
    EXPECT_EQ(in, 0.75f);
    EXPECT_EQ(out, 0.25f);

    // The accumulating entry adds: the engine's result, or the dry input while it cannot run.
    StereoBlock added(64, 0.5f);
    // The count equals the present size, so the vector keeps its storage and added.out still
    // points into it. A larger count could move the storage and leave that pointer dangling.
    added.outLeft.assign(64, 1.0f);
    effect.process(added.in, added.out, 64);
    EXPECT_EQ(added.outLeft[0], 0.25f);  // the recording engine writes its result in either mode
    effect.suspend();
    // Never resumed, so it has no engine to run and the dry path adds: 1.0 already in the output
    // plus 0.5 input gives 1.5.
    TestEffect idle(false, true);
    added.outLeft.assign(64, 1.0f);
    idle.process(added.in, added.out, 64);
    EXPECT_EQ(added.outLeft[5], 1.5f);

    // A block longer than announced reaches the engine (which takes it in pieces of its
    // block size) instead of passing through dry.
    StereoBlock longer(65, 0.125f);
    effect.processReplacing(longer.in, longer.out, 65);
    // Sample 64 is the one beyond the announced block of 64. Passed through dry it would be 0.125.
    EXPECT_EQ(longer.outLeft[64], 0.25f);

    // Mono input: the first channel feeds both outputs and alone is metered.
    effect.suspend();
    TestEffect mono(false, true);
    StereoBlock m(8, 0.5f);
    m.in[1] = nullptr;
    // These samples are out of the effect's reach because in[1] is null. A meter that still looked
    // at the right channel would show 0.9 instead of 0.5.
    m.right.assign(8, 0.9f);
    mono.processReplacing(m.in, m.out, 8);
    EXPECT_EQ(m.outRight, m.left);
    ASSERT_TRUE(mono.ReadMeters(&in, &out));
    EXPECT_EQ(in, 0.5f);

    // No frames: nothing written, peaks unchanged, yet a reading is offered.
    StereoBlock none(4, 0.5f);
    mono.processReplacing(none.in, none.out, 0);
    // -9 is the mark the output has held since the block was made, so it shows that nothing was
    // written.
    EXPECT_EQ(none.outLeft[0], -9.0f);
    ASSERT_TRUE(mono.ReadMeters(&in, &out));
    // The previous read took the 0.5 peak with it, so the new reading starts from 0.
    EXPECT_EQ(in, 0.0f);
    // Resetting also puts a zero reading on offer, the same state as after construction.
    mono.ResetMeters();
    ASSERT_TRUE(mono.ReadMeters(&in, &out));
    EXPECT_EQ(out, 0.0f);
}

TEST_F(EffectObject, ResumeBuildsTheEngineOnceAndRetargetsIt) {
    TestEffect effect(true, true);
    effect.setSampleRate(96000.0f);
    effect.setBlockSize(256);
    effect.resume();
    // The counter also covers the engine builder's thread, so 1 means that builder and resume did
    // not each make an engine.
    EXPECT_EQ(effect.enginesBuilt, 1);
    effect.engineLog.clear();
    effect.setSampleRate(96000.0f);  // the rate the engine has: untouched
    EXPECT_TRUE(effect.engineLog.empty());
    effect.setSampleRate(44100.0f);
    // A new rate is handed to the existing engine, with no rebuild and no other setter called.
    EXPECT_EQ(effect.engineLog, std::vector<std::string>{"SetSampleRate 44100"});
    effect.engineLog.clear();
    effect.resume();
    EXPECT_EQ(effect.enginesBuilt, 1);
    // With an engine in place, resume only clears its state; the parameters are not sent again.
    EXPECT_EQ(effect.engineLog, std::vector<std::string>{"Reset"});

    // A precision switch that loses the engine: audio passes through, and the next resume
    // builds the engine again instead of leaving the effect without one for good.
    effect.failPrecisionSwitch = true;
    effect.SetParameterValue(kBitDepth, 1.0f);
    EXPECT_FALSE(effect.HasEngine());
    StereoBlock block(256, 0.5f);
    effect.processReplacing(block.in, block.out, 256);
    EXPECT_EQ(block.outLeft, block.left);
    effect.failPrecisionSwitch = false;
    effect.resume();
    EXPECT_TRUE(effect.HasEngine());
    effect.processReplacing(block.in, block.out, 256);
    // The engine is back: its output is 0.25 where the dry signal would be 0.5.
    EXPECT_NE(block.outLeft, block.left);

    TestEffect failing(false, true);
    // Covers a failure at the first build, unlike the lost engine above: resume has to cope with
    // having none and try again next time.
    failing.failEngine = true;
    failing.resume();
    EXPECT_FALSE(failing.HasEngine());
    failing.failEngine = false;
    failing.resume();
    EXPECT_TRUE(failing.HasEngine());
}

}  // namespace
