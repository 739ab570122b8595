// The test plug-in from outside: the built GPFTestPlugin.so loaded by vsthost as a host loads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using HostRun = testsupport::CommandResult;

// The arguments are this build's own paths and fixed words.
HostRun Vsthost(const std::string& arguments) {
    // Only the program path is quoted here. Paths inside the arguments must arrive already quoted,
    // as plugin and File() supply them.
    return testsupport::run(testsupport::quote(VSTHOST_PATH) + " " + arguments);
}

class GPFVsthost : public ::testing::Test {
protected:
    testsupport::TempFolder folder{"gpf-vsthost"};
    // Must stay below folder: members are built in declaration order, and this initializer reads
    // folder.path().
    testsupport::ScopedEnv config{"XDG_CONFIG_HOME", folder.path().string()};
    const std::string plugin = std::string("'") + GPF_TEST_PLUGIN_PATH + "'";
    std::string File(const std::string& name) { return "'" + folder.file(name) + "'"; }
};

}  // namespace

TEST_F(GPFVsthost, InfoShowsIdentityChannelsParametersAndPrograms) {
    const HostRun run = Vsthost("info " + plugin);
    // A failed run ends the test here, since its output would make every search below fail too.
    // The searches use EXPECT, so one missing text does not hide the others.
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* expected :
         {"unique ID: GPFt", "flags: 0x38 (mono, replacing, chunks)", "inputs: 2", "outputs: 2",
          "effect name: GPFTest", "product: GPF Framework Test", "parameters: 5",
          "0  Gain = 0.666667  \"+0.0\" dB", "1  Mute = 0.000000  \"OFF\"", "programs: 3 (current 0)",
          "1  Quiet", "2  Loud", "canDo yes: receiveVstEvents 1in1out 1in2out 2in2out", "canDo no: 2in1out"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
}

TEST_F(GPFVsthost, RendersThroughTheProgramsGain) {
    ASSERT_EQ(Vsthost("gen sine " + File("in.wav") + " --channels 2 --seconds 0.1").status, 0);
    // 4410 frames are 0.1 s at 44100 Hz. They do not divide evenly by 100, so 10 frames remain
    // after 44 full blocks.
    const HostRun run = Vsthost("render " + plugin + " " + File("in.wav") + " " + File("out.wav") +
                                " --program 1 --block 100");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("rendered 4410 frames x 2 channels"), std::string::npos) << run.output;
    // 0.5 x 10^(-12/20) = 0.5 x 0.2512 = 0.1256.
    EXPECT_NE(run.output.find("peak 0.1256"), std::string::npos) << run.output;  // 0.5 at -12 dB
}

TEST_F(GPFVsthost, ChunksRoundTrip) {
    // The kind is appended straight to the file name, hence the leading space in the bank option.
    for (const std::string kind : {"", " --bank"}) {
        ASSERT_EQ(Vsthost("chunk save " + plugin + " " + File("a.bin") + kind + " --param Gain=0.25").status,
                  0);
        const HostRun load =
            Vsthost("chunk load " + plugin + " " + File("a.bin") + kind + " --save " + File("b.bin"));
        ASSERT_EQ(load.status, 0) << load.output;
        // Saving what was just loaded must give back the same bytes, so anything lost on loading
        // shows as a difference.
        EXPECT_EQ(testsupport::readFile(folder.file("a.bin")), testsupport::readFile(folder.file("b.bin")))
            << kind;
        if (kind.empty()) {
            EXPECT_NE(load.output.find("Gain = 0.250000  \"-15.0\" dB"), std::string::npos);
        }
    }
    // Each pass overwrites b.bin, so after the loop it holds the bank from the second pass.
    EXPECT_EQ(testsupport::readFile(folder.file("b.bin")).size(), 846u);
}
