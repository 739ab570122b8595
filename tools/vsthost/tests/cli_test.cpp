// The vsthost command line and the test plug-in as files on disk.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tools/vsthost/Session.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/Command.h"

namespace vsthost {
namespace {

using testsupport::quote;
using testsupport::run;

// Quoted once here, so each test can paste the paths into a shell command and a space in a build
// folder doesn't split them.
const std::string kHost = quote(VSTHOST_PATH);
const std::string kPlugin = quote(TESTPLUGIN_PATH);

TEST(TestPluginFile, ExportsOnlyMain) {
    const auto result = run("nm -D --defined-only " + kPlugin);
    ASSERT_EQ(result.status, 0) << result.output;
    // nm prints three words for a defined symbol: address, type letter and name. An undefined one
    // has no address and would shift the triples read below, which is why the command asks for
    // --defined-only.
    std::set<std::string> symbols;
    std::istringstream lines(result.output);
    std::string address, type, name;
    while (lines >> address >> type >> name) symbols.insert(name);
    // Comparing whole sets fails on an extra export as well as on a missing main.
    EXPECT_EQ(symbols, std::set<std::string>{"main"}) << result.output;
}

TEST(VsthostCli, ChunksRoundTripThroughFiles) {
    testsupport::TempFolder dir{"vsthost-test"};
    // The space in " --bank" matters, since the word is appended straight after a quoted path.
    for (const char* kind : {"", " --bank"}) {
        SCOPED_TRACE(kind);
        const std::string saved = dir.file("saved.chunk"), again = dir.file("again.chunk");
        auto r = run(kHost + " chunk save " + kPlugin + " " + quote(saved) + kind +
                     " --program 1 --param Gain=0.3");
        ASSERT_EQ(r.status, 0) << r.output;
        r = run(kHost + " chunk load " + kPlugin + " " + quote(saved) + kind + " --save " + quote(again));
        ASSERT_EQ(r.status, 0) << r.output;
        // The load is a new process and gets no --param, so the 0.3 given to the save has to
        // travel through the file.
        EXPECT_NE(r.output.find("Gain = 0.300000"), std::string::npos) << r.output;
        EXPECT_EQ(readBinaryFile(saved), readBinaryFile(again));
    }
    // A program chunk offered as a bank is refused: non-zero exit.
    run(kHost + " chunk save " + kPlugin + " " + quote(dir.file("p.chunk")));
    // Exactly 1, not just non-zero: a shell reports 127 for a command it can't find and more than
    // 128 for one killed by a signal.
    EXPECT_EQ(run(kHost + " chunk load " + kPlugin + " " + quote(dir.file("p.chunk")) + " --bank").status, 1);
}

TEST(VsthostCli, RendersAWavFileWithAChunkApplied) {
    testsupport::TempFolder dir{"vsthost-test"};
    ASSERT_EQ(
        run(kHost + " gen sine " + quote(dir.file("in.wav")) + " --rate 32000 --seconds 0.25 --channels 1")
            .status,
        0);
    // The bank is saved with program 1 chosen. The render below names no program, so the halving
    // checked at the end has to arrive through this chunk.
    ASSERT_EQ(
        run(kHost + " chunk save " + kPlugin + " " + quote(dir.file("half.chunk")) + " --bank --program 1")
            .status,
        0);
    const auto r = run(kHost + " render " + kPlugin + " " + quote(dir.file("in.wav")) + " " +
                       quote(dir.file("out.wav")) + " --block 100 --tail 0.5 --format pcm24 --chunk " +
                       quote(dir.file("half.chunk")) + " --bank-chunk");
    ASSERT_EQ(r.status, 0) << r.output;
    const AudioBuffer in = readAudioFile(dir.file("in.wav"));
    const AudioBuffer out = readAudioFile(dir.file("out.wav"));
    EXPECT_EQ(out.sampleRate, 32000.0);
    EXPECT_EQ(out.numChannels(), 2);
    // The tail adds 0.5 s * 32000 = 16000 frames to the 0.25 s * 32000 = 8000 of the input, 24000
    // in all.
    EXPECT_EQ(out.frames(), in.frames() + 16000);
    // The mono input has to reach the second output too. A pcm24 step is 2^-23, about 1.2e-7, so
    // rounding stays far inside the tolerance.
    EXPECT_NEAR(peak(out.channels[1]), 0.5f * peak(in.channels[0]), 1e-5);  // program 1 halves
}

TEST(VsthostCli, ReportsErrorsWithoutCrashing) {
    testsupport::TempFolder dir{"vsthost-test"};
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"info " + quote(dir.file("missing.so")), "cannot load"},
        {"info " + kPlugin + " --host-version 0", "no effect"},
        {"render " + kPlugin + " " + quote(dir.file("missing.wav")) + " " + quote(dir.file("o.wav")),
         "cannot read"},
        {"render " + kPlugin, "wrong number of arguments"},
        {"chunk load " + kPlugin + " " + quote(dir.file("none.chunk")), "cannot read"},
        {"bench " + kPlugin + " --block 0 --seconds 0.1", "block size"},
        {"gen chirp " + quote(dir.file("x.wav")), "unknown signal"},
        {"info " + kPlugin + " --param", "needs a value"},
        {"editor " + kPlugin + " --play-sine loud", "--play-sine wants"},
        {"editor " + kPlugin + " --play-sine -6:0", "--play-sine wants"},
        {"frobnicate", "unknown command"},
    };
    // EXPECT rather than ASSERT, so one failing case doesn't hide those after it. A crash would
    // also give a non-zero status, hence the check for the message too.
    for (const auto& c : cases) {
        const auto r = run(kHost + " " + c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(VsthostCli, BenchesTwoPluginsSideBySide) {
    const auto r =
        run(kHost + " bench " + kPlugin + " " + kPlugin + " --seconds 0.2 --block 64 --param2 Gain=1");
    ASSERT_EQ(r.status, 0) << r.output;
    size_t lines = 0;
    // Each search resumes one character past the last hit, or it would find the same one for ever.
    for (size_t at = r.output.find("realtime factor"); at != std::string::npos;
         at = r.output.find("realtime factor", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << r.output;
}

}  // namespace
}  // namespace vsthost
