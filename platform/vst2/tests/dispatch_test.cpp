// Every extended opcode reaches its virtual call with its arguments in the right places. A table,
// because a swapped index/value is the fault that hides best.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/vst2/AudioEffectX.h"

namespace {

// Sends opcodes through the dispatcher of a plug-in whose overrides write their name and arguments
// into one string, last. The table test compares that string and the dispatcher's answer with the
// expected pair, so a wrong route, a swapped argument and a lost return value all show. The null
// test expects last to stay empty. Both tests create the plug-in on the heap and end it with
// effClose, which deletes it, so last must be read before that call.
struct Recorder : AudioEffectX {
    std::string last;
    VstPinProperties* pin = nullptr;
    Recorder() : AudioEffectX(nullptr, 4, 4) {}
    void note(const std::string& s) { last = s; }
    // Takes the widest integer type used here, so indexes, values and bools all print through it;
    // true becomes "1".
    static std::string n(VstIntPtr v) { return std::to_string(v); }

    void processReplacing(float**, float**, VstInt32) override {}
    VstInt32 processEvents(VstEvents* e) override {
        // Reads through the pointer, so the dispatcher has to hold back a null list.
        note("processEvents " + n(e->numEvents));
        return 1;
    }
    bool canParameterBeAutomated(VstInt32 i) override {
        note("canParameterBeAutomated " + n(i));
        // Answers false because the base class answers true; a call that missed this override
        // would return 1 instead of 0.
        return false;
    }
    bool string2parameter(VstInt32 i, char* t) override {
        // Appends t as a C string, so this override needs real text.
        note("string2parameter " + n(i) + " " + t);
        return true;
    }
    bool getProgramNameIndexed(VstInt32 c, VstInt32 i, char* t) override {
        // Category comes first here, while the opcode carries the program in index and the
        // category in value. Index 1 with value 5 must therefore give "5 1".
        note("getProgramNameIndexed " + n(c) + " " + n(i));
        return true;
    }
    bool copyProgram(VstInt32 d) override {
        note("copyProgram " + n(d));
        return true;
    }
    bool getInputProperties(VstInt32 i, VstPinProperties*) override {
        note("getInputProperties " + n(i));
        return true;
    }
    bool getOutputProperties(VstInt32 i, VstPinProperties*) override {
        note("getOutputProperties " + n(i));
        return true;
    }
    VstPlugCategory getPlugCategory() override {
        note("getPlugCategory");
        return kPlugCategRoomFx;
    }
    void setBlockSizeAndSampleRate(VstInt32 b, float r) override {
        // The rate is cut to a whole number for the text, so 48000.0f prints as "48000".
        note("setBlockSizeAndSampleRate " + n(b) + " " + n(static_cast<VstIntPtr>(r)));
    }
    bool setBypass(bool on) override {
        note("setBypass " + n(on));
        return true;
    }
    VstIntPtr vendorSpecific(VstInt32 a, VstIntPtr b, void* p, float f) override {
        note("vendorSpecific " + n(a) + " " + n(b) + " " + n(static_cast<VstIntPtr>(f)));
        // A number other than 0 or 1, to show that the answer travels back as an integer and is
        // not reduced to a bool.
        return 7;
    }
    VstInt32 getGetTailSize() override {
        note("getGetTailSize");
        return 44100;
    }
    VstInt32 fxIdle() override {
        note("fxIdle");
        return 1;
    }
    bool keysRequired() override {
        note("keysRequired");
        // True must arrive at the host as 0, since this opcode's answer is inverted.
        return true;
    }
    bool getParameterProperties(VstInt32 i, VstParameterProperties*) override {
        note("getParameterProperties " + n(i));
        return true;
    }
    bool beginSetProgram() override {
        note("beginSetProgram");
        return true;
    }
    bool endSetProgram() override {
        note("endSetProgram");
        return true;
    }
    VstInt32 startProcess() override {
        note("startProcess");
        return 1;
    }
    VstInt32 stopProcess() override {
        note("stopProcess");
        return 1;
    }
    bool setProcessPrecision(VstInt32 p) override {
        note("setProcessPrecision " + n(p));
        return true;
    }
    VstInt32 getVendorVersion() override {
        note("getVendorVersion");
        return 1500;
    }
    VstInt32 getNumMidiInputChannels() override {
        note("getNumMidiInputChannels");
        return 16;
    }
    void setProgramName(char* t) override { note(std::string("setProgramName ") + t); }
    void getParameterDisplay(VstInt32 i, char* t) override {
        note("getParameterDisplay " + n(i));
        // Empties the caller's buffer, as a display text must at least be terminated. In the table
        // test that buffer is shared, so the case that comes here stands last, after those that
        // expect "12.5".
        t[0] = '\0';
    }
};

TEST(Vst2Dispatch, ExtendedOpcodesReachTheirCallbacks) {
    // Shared by several cases; its content is part of what string2parameter and setProgramName are
    // expected to record.
    char text[64] = "12.5";
    VstEvents events{};
    events.numEvents = 3;
    VstPinProperties pin{};
    VstParameterProperties props{};
    // Index, value and opt differ within a case wherever more than one matters, as in 11, 22 and 3
    // for effVendorSpecific, so a mix-up changes the text. Callbacks that return void are expected
    // to answer 0.
    const struct {
        VstInt32 opcode, index;
        VstIntPtr value;
        void* ptr;
        float opt;
        const char* expected;
        VstIntPtr answer;
    } cases[] = {
        {effProcessEvents, 0, 0, &events, 0, "processEvents 3", 1},
        {effCanBeAutomated, 3, 0, nullptr, 0, "canParameterBeAutomated 3", 0},
        {effString2Parameter, 2, 0, text, 0, "string2parameter 2 12.5", 1},
        {effGetProgramNameIndexed, 1, 5, text, 0, "getProgramNameIndexed 5 1", 1},  // value = category
        {effCopyProgram, 2, 0, nullptr, 0, "copyProgram 2", 1},
        {effGetInputProperties, 1, 0, &pin, 0, "getInputProperties 1", 1},
        {effGetOutputProperties, 0, 0, &pin, 0, "getOutputProperties 0", 1},
        {effGetPlugCategory, 0, 0, nullptr, 0, "getPlugCategory", kPlugCategRoomFx},
        {effSetBlockSizeAndSampleRate, 0, 256, nullptr, 48000.0f, "setBlockSizeAndSampleRate 256 48000", 0},
        {effSetBypass, 0, 1, nullptr, 0, "setBypass 1", 1},
        {effVendorSpecific, 11, 22, nullptr, 3.0f, "vendorSpecific 11 22 3", 7},
        {effGetTailSize, 0, 0, nullptr, 0, "getGetTailSize", 44100},
        {effIdle, 0, 0, nullptr, 0, "fxIdle", 1},
        {effGetParameterProperties, 3, 0, &props, 0, "getParameterProperties 3", 1},
        {effKeysRequired, 0, 0, nullptr, 0, "keysRequired", 0},  // inverted: 0 means keys wanted
        {effBeginSetProgram, 0, 0, nullptr, 0, "beginSetProgram", 1},
        {effEndSetProgram, 0, 0, nullptr, 0, "endSetProgram", 1},
        {effStartProcess, 0, 0, nullptr, 0, "startProcess", 1},
        {effStopProcess, 0, 0, nullptr, 0, "stopProcess", 1},
        {effSetProcessPrecision, 0, kVstProcessPrecision64, nullptr, 0, "setProcessPrecision 1", 1},
        {effGetVendorVersion, 0, 0, nullptr, 0, "getVendorVersion", 1500},
        {effGetNumMidiInputChannels, 0, 0, nullptr, 0, "getNumMidiInputChannels", 16},
        {effSetProgramName, 0, 0, text, 0, "setProgramName 12.5", 0},
        {effGetParamDisplay, 2, 0, text, 0, "getParameterDisplay 2", 0},
    };
    for (const auto& c : cases) {
        // A new plug-in for each case starts with an empty last, so an opcode that calls nothing
        // cannot pass on the text of the case before.
        Recorder* recorder = new Recorder;
        AEffect* e = recorder->getAeffect();
        EXPECT_EQ(e->dispatcher(e, c.opcode, c.index, c.value, c.ptr, c.opt), c.answer) << c.expected;
        EXPECT_EQ(recorder->last, c.expected);
        // Deletes the recorder; neither it nor e may be used afterwards.
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }
}

TEST(Vst2Dispatch, NullPointersNeverReachCallbacks) {
    // One recorder serves the whole loop because last must never change: an override that ran
    // would leave its name there.
    Recorder* recorder = new Recorder;
    AEffect* e = recorder->getAeffect();
    // The element type is spelled out because the opcodes come from two enums, from which the
    // compiler could not deduce a common list type.
    for (VstInt32 op : std::initializer_list<VstInt32>{
             effProcessEvents, effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
             effGetParameterProperties, effSetProgramName, effGetParamDisplay, effGetEffectName, effCanDo,
             effGetChunk, effSetChunk, effEditGetRect, effBeginLoadBank}) {
        EXPECT_EQ(e->dispatcher(e, op, 0, 0, nullptr, 0.0f), 0) << op;
        EXPECT_EQ(recorder->last, "") << op;
    }
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
