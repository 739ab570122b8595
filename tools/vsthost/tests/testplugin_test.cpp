// The test plug-in driven through vsthost_core the way a host drives a plug-in: the layer under test
// is platform/vst2 as compiled into a real shared object, loaded with dlopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/testplugin/TestGain.h"
#include "tools/vsthost/Session.h"

namespace vsthost {
namespace {

// Loads the test plug-in from its shared object, a new instance for nearly every scenario, and
// checks what the host sees of it. Settings go in through applySettings, audio goes through
// render, and state moves between instances as chunks. The plug-in's calls back to the host land
// in a log on the Plugin object, so tests clear that log before the step they want to count.
// Expected values rest on the gain's default of 0.5, which passes audio unchanged.
std::unique_ptr<Plugin> loadTestPlugin(const HostOptions& options = {}) {
    return Plugin::load(TESTPLUGIN_PATH, options);
}

TEST(TestPlugin, LoadsThroughMainAndDescribesItself) {
    auto plugin = loadTestPlugin();
    EXPECT_EQ(plugin->entrySymbol(), "main");
    EXPECT_EQ(plugin->uniqueId(), testplugin::kUniqueId);
    EXPECT_EQ(plugin->numInputs(), 2);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->numParams(), 2);
    EXPECT_EQ(plugin->numPrograms(), 2);
    // The values add up to 1 + 8 + 16 + 32 + 4096 = 0x1039, the number looked for in the
    // describe() text below.
    EXPECT_EQ(plugin->flags(), effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing |
                                   effFlagsProgramChunks | effFlagsCanDoubleReplacing);
    EXPECT_EQ(plugin->effectName(), "Test Gain");
    EXPECT_EQ(plugin->vstVersion(), 2400);
    EXPECT_EQ(plugin->category(), kPlugCategEffect);
    EXPECT_EQ(plugin->canDo("plugAsSend"), 1);
    // canDo has three answers in VST 2: 1 for yes, -1 for a definite no and 0 for don't know, so
    // this expects an explicit refusal.
    EXPECT_EQ(plugin->canDo("receiveVstEvents"), -1);
    EXPECT_EQ(plugin->parameterName(0), "Gain");
    // The default gain of 0.5 is unity, hence 0 dB.
    EXPECT_EQ(plugin->parameterDisplay(0), "0.00");
    EXPECT_EQ(plugin->parameterLabel(0), "dB");
    EXPECT_EQ(plugin->findParameter("Mute"), 1);
    EXPECT_EQ(plugin->programName(1), "Half");
    ERect rect{};
    ASSERT_TRUE(plugin->editorRect(rect));
    EXPECT_EQ(rect.right, 200);
    EXPECT_EQ(rect.bottom, 100);

    std::ostringstream info;
    describe(*plugin, info);
    // Looks for fragments rather than comparing the whole text, so describe() can gain lines
    // without breaking the test. On failure the full text is printed.
    for (const char* expected :
         {"entry: main", "unique ID: TgGn", "flags: 0x1039", "inputs: 2 (Test Gain In 1, Test Gain In 2)",
          "    1  Half", "canDo yes: 1in1out 1in2out 2in2out plugAsChannelInsert plugAsSend\n"})
        EXPECT_NE(info.str().find(expected), std::string::npos) << expected << "\n" << info.str();
}

TEST(TestPlugin, HostAnsweringVersionZeroGetsNoEffect) {
    HostOptions options;
    // The plug-in asks for the host version while it is being created, so the answer has to be set
    // in the options before loading.
    options.version = 0;
    try {
        loadTestPlugin(options);
        FAIL() << "a plug-in was created";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("no effect"), std::string::npos) << e.what();
    }
}

TEST(TestPlugin, RecordsTheHostCallsItMakes) {
    auto plugin = loadTestPlugin();
    EXPECT_EQ(plugin->countCalls(audioMasterVersion), 1u);  // asked once, by main
    // Drops the calls logged during loading, so the counts below belong to resume() alone.
    plugin->clearCalls();
    plugin->resume();
    EXPECT_EQ(plugin->countCalls(audioMasterGetTime), 1u);
    EXPECT_EQ(plugin->countCalls(audioMasterGetSampleRate), 1u);
    EXPECT_EQ(plugin->countCalls(audioMasterNeedIdle), 1u);

    // Having asked for idle calls, the plug-in gets one between rendered blocks (it reports each back).
    plugin->clearCalls();
    RenderOptions options;
    options.blockSize = 100;
    render(*plugin, generateSignal("impulse", 44100.0, 0.01, 2), options);
    // 441 frames make four blocks of 100 and a last one of 41, with one idle call counted per
    // block.
    EXPECT_EQ(plugin->countCalls(audioMasterIdle), 5u);  // 441 frames in blocks of 100

    plugin->clearCalls();
    // The poke makes the plug-in act as if its user had moved the gain: the new value travels in
    // the float argument and must come back as an automation call.
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, testplugin::kPokeIndex, 0, nullptr, 0.75f), 1);
    const std::vector<HostCall> calls = plugin->calls();
    // The size is asserted first because the indexing below would run past the end of a shorter
    // log. The order matters too: automation has to sit between the begin and end of the edit.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[1].index, testplugin::kGain);
    EXPECT_EQ(calls[1].opt, 0.75f);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(calls[3].opcode, audioMasterUpdateDisplay);
    EXPECT_EQ(calls[4].opcode, audioMasterSizeWindow);
    EXPECT_EQ(calls[4].index, 320);
    EXPECT_EQ(calls[4].value, 200);
    EXPECT_EQ(plugin->getParameter(testplugin::kGain), 0.75f);
}

TEST(TestPlugin, RendersWithTheChosenProgramAndParameters) {
    auto plugin = loadTestPlugin();
    const AudioBuffer input = generateSignal("noise", 48000.0, 0.05, 1);
    // One row of the table: the settings to apply and the factor the output must show against the
    // input.
    struct Case {
        Settings settings;
        float gain;
    };
    // The rows share one plug-in, so state carries over from one to the next. A program of -1
    // selects none, and the mute comes last so that it cannot silence a gain row.
    const Case cases[] = {
        {{}, 1.0f},                                // program 0, unity
        {{"", false, 1, {}}, 0.5f},                // program 1
        {{"", false, 1, {{"Gain", 1.0f}}}, 2.0f},  // by name, after the program
        {{"", false, -1, {{"1", 1.0f}}}, 0.0f},    // mute by index
    };
    for (const Case& c : cases) {
        applySettings(*plugin, c.settings);
        RenderOptions options;
        // 0.05 s at 48 kHz is 2400 frames: 24 blocks of 97 and a short one of 72.
        options.blockSize = 97;  // blocks that do not divide the input
        const AudioBuffer output = render(*plugin, input, options);
        ASSERT_EQ(output.numChannels(), 2);
        ASSERT_EQ(output.frames(), input.frames());
        EXPECT_EQ(output.sampleRate, 48000.0);
        for (size_t i = 0; i < input.frames(); ++i) {
            // Exact comparison works because scaling by 0, 0.5, 1 or 2 does not round ordinary
            // float samples. It also requires the gain to hold from the first frame, without a
            // ramp.
            ASSERT_EQ(output.channels[0][i], c.gain * input.channels[0][i]) << i;
            ASSERT_EQ(output.channels[1][i], c.gain * input.channels[0][i]) << i;  // mono input feeds both
        }
    }
    EXPECT_EQ(plugin->sampleRate(), 48000.0f);
    EXPECT_EQ(plugin->blockSize(), 97);

    // With two programs the valid numbers are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(applySettings(*plugin, {"", false, 2, {}}), Error);
    EXPECT_THROW(applySettings(*plugin, {"", false, -1, {{"Volume", 0.5f}}}), Error);
    EXPECT_THROW(applySettings(*plugin, {"", false, -1, {{"7", 0.5f}}}), Error);
    // Parameter values are normalised to 0..1, so 1.5 is refused while parsing, before a plug-in
    // is involved.
    EXPECT_THROW(parseParameterAssignment("Gain=1.5"), Error);
    EXPECT_THROW(parseParameterAssignment("Gain"), Error);
    EXPECT_EQ(parseParameterAssignment("Boost/Cut L=0.25"),
              (std::pair<std::string, float>{"Boost/Cut L", 0.25f}));
}

TEST(TestPlugin, TailOfSilenceIsAppended) {
    auto plugin = loadTestPlugin();
    RenderOptions options;
    options.tailSeconds = 0.5;
    const AudioBuffer output = render(*plugin, generateSignal("impulse", 44100.0, 0.1, 2), options);
    // 0.1 s of input is 4410 frames and the 0.5 s tail adds 22050.
    EXPECT_EQ(output.frames(), 4410u + 22050u);
    EXPECT_EQ(output.channels[0][0], 1.0f);
    // Measured from frame 1 to leave out the impulse at frame 0. A plain gain has no memory, so
    // the rest must be exactly zero.
    EXPECT_EQ(peak(output.channels[1], 1), 0.0f);
}

TEST(TestPlugin, ChunksRoundTripBetweenInstances) {
    auto first = loadTestPlugin();
    applySettings(*first, {"", false, 1, {{"Gain", 0.125f}, {"Mute", 1.0f}}});
    // The flag selects the kind of chunk: true for the current program, false for the whole bank.
    const std::vector<uint8_t> program = first->getChunk(true);
    const std::vector<uint8_t> bank = first->getChunk(false);
    ASSERT_FALSE(program.empty());
    ASSERT_GT(bank.size(), program.size());

    auto second = loadTestPlugin();
    // setChunk returns the number of bytes taken, or 0 when it refuses the data.
    EXPECT_EQ(second->setChunk(bank, false), static_cast<VstIntPtr>(bank.size()));
    EXPECT_EQ(second->program(), 1);
    EXPECT_EQ(second->getParameter(0), 0.125f);
    EXPECT_EQ(second->getParameter(1), 1.0f);
    EXPECT_EQ(second->getChunk(false), bank);

    auto third = loadTestPlugin();
    EXPECT_EQ(third->setChunk(program, true), static_cast<VstIntPtr>(program.size()));
    EXPECT_EQ(third->program(), 0);  // a program chunk fills the current program
    EXPECT_EQ(third->getParameter(0), 0.125f);
    // The name travels inside the chunk, so program 0 is now called Half although the selection
    // did not move.
    EXPECT_EQ(third->programName(), "Half");

    // Damaged chunks are refused and change nothing.
    std::vector<uint8_t> cut(bank.begin(), bank.end() - 1);
    std::vector<uint8_t> wrongKind = program;
    std::vector<uint8_t> badValue = program;
    // The gain's four bytes start at 20 + kVstMaxProgNameLen, and offset 3 is the high one. 0.125
    // is 0x3e000000, so the change gives 0x7f000000, about 1.7e38 and far outside 0..1.
    badValue[20 + kVstMaxProgNameLen + 3] = 0x7f;  // gain becomes a huge number
    for (const auto& [data, isPreset] :
         {std::pair{cut, false}, std::pair{wrongKind, false}, std::pair{badValue, true},
          std::pair{std::vector<uint8_t>{}, true}}) {
        auto fresh = loadTestPlugin();
        EXPECT_EQ(fresh->setChunk(data, isPreset), 0);
        // 0.5 is the default and the chunks carry 0.125, so a partly applied chunk would show
        // here.
        EXPECT_EQ(fresh->getParameter(0), 0.5f);
    }
}

}  // namespace
}  // namespace vsthost
