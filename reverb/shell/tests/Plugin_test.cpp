// The built KelmoraReverb.so seen from outside, loaded by vsthost the way a host loads it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tools/vsthost/Session.h"
#include "tools/testsupport/DrawingLibraries.h"
#include "tools/testsupport/HostOrder.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

// The plug-in reads its preferences from a test folder, never from the user's own.
class PluginTest : public ::testing::Test {
protected:
    PluginTest() {
        temp.makeFolder("user/Kelmora/Reverb/Presets");
        testsupport::KeepDrawingLibrariesLoaded();
    }
    testsupport::TempFolder temp;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", temp.file("user")};
    testsupport::ScopedEnv dataDirs{"XDG_DATA_DIRS", temp.file("common")};
};

TEST_F(PluginTest, ExportsOnlyMain) {
    const std::string command = "nm -D --defined-only '" + std::string(KELMORA_REVERB_PATH) + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) symbols += line;
    EXPECT_EQ(symbols.substr(symbols.find(' ') + 1), "T main\n") << symbols;
}

TEST_F(PluginTest, RefusesAHostWithoutVersionAndDescribesItselfToOthers) {
    vsthost::HostOptions silent;
    silent.version = 0;
    EXPECT_THROW(vsthost::Plugin::load(KELMORA_REVERB_PATH, silent), vsthost::Error);

    auto plugin = vsthost::Plugin::load(KELMORA_REVERB_PATH);
    EXPECT_EQ(plugin->uniqueId(), ('V' << 24) | ('o' << 16) | ('m' << 8) | 'b');
    EXPECT_EQ(plugin->numParams(), 24);
    EXPECT_EQ(plugin->numPrograms(), 10);
    EXPECT_EQ(plugin->numInputs(), 2);
    EXPECT_EQ(plugin->numOutputs(), 2);
    EXPECT_EQ(plugin->effectName(), "Kelmora Reverb");
    EXPECT_EQ(plugin->vendorString(), "Kelmora");
    EXPECT_EQ(plugin->parameterName(13), "Cross Lo-Mid");
    EXPECT_EQ(plugin->parameterDisplay(3), "1.800");
    EXPECT_EQ(plugin->parameterLabel(3), "s");
    EXPECT_EQ(plugin->programName(9), "Init Programm");
    EXPECT_EQ(plugin->canDo("plugAsSend"), 1);
    const std::vector<uint8_t> chunk = plugin->getChunk(false);
    EXPECT_EQ(plugin->setChunk(chunk, false), 1);
}

TEST_F(PluginTest, EveryTextForTheHostIsUtf8) {
    auto plugin = vsthost::Plugin::load(KELMORA_REVERB_PATH);
    EXPECT_EQ(testsupport::TextsThatAreNotUtf8(plugin->effect()), std::vector<std::string>{});
    EXPECT_EQ(plugin->parameterLabel(15), "\u00b0");  // Room Width's degree sign, two bytes
    // A program name in a single-byte code page (as older preset files hold them) reaches the host
    // as UTF-8, and one cut by the host's buffer size is cut between characters.
    AEffect* a = plugin->effect();
    char latin1[] = "Caf\xE9 au lait, sch\xF6n: \xFC";
    a->dispatcher(a, effSetProgramName, 0, 0, latin1, 0.0f);
    char name[kVstMaxProgNameLen + 1] = {};
    a->dispatcher(a, effGetProgramName, 0, 0, name, 0.0f);
    EXPECT_STREQ(name, "Caf\u00e9 au lait, sch\u00f6n: ");  // the last character would not fit
}

// Program names reach the host as UTF-8 with every character its 24 bytes hold, as the current
// and as the indexed name; a character that would straddle the end is left out whole.
TEST_F(PluginTest, ProgramNamesReachTheHostWholeUpToItsBuffer) {
    auto plugin = vsthost::Plugin::load(KELMORA_REVERB_PATH);
    const std::string a21(21, 'a'), a22(22, 'a'), a23(23, 'a');
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "\u00e9";
    std::vector<testsupport::ProgramNameCase> cases = testsupport::SingleByteProgramNames();
    cases.insert(cases.end(), {
                                  {a22 + "\u00e9", a22 + "\u00e9"},  // 24 bytes: the buffer full
                                  {a23 + "\u00e9", a23},             // a two-byte character straddles the end
                                  {a21 + "\u20ac", a21 + "\u20ac"},
                                  {a22 + "\u20ac", a22},  // a three-byte character straddles the end
                                  {a23 + "\xE9", a23},    // the same for a single-byte name made UTF-8
                                  {std::string(13, '\xE9'), twelve},  // 26 bytes made UTF-8: 12 fit
                              });
    EXPECT_EQ(testsupport::ProgramNamesNotReadBack(plugin->effect(), cases, 4), std::vector<std::string>{});
}

// A name cut inside a character, by the host or to fit the host's buffer, reads back without that
// character, never as another code page; the program's chunk then holds the name as UTF-8.
TEST_F(PluginTest, NamesCutInsideACharacterLoseOnlyThatCharacter) {
    auto plugin = vsthost::Plugin::load(KELMORA_REVERB_PATH);
    const std::vector<testsupport::ProgramNameCase> cases = testsupport::CutProgramNames();
    EXPECT_EQ(testsupport::ProgramNamesNotReadBack(plugin->effect(), cases, 4), std::vector<std::string>{});
    // The last name given (a host-cut one) stays the program's.
    const std::vector<char> bytes = testsupport::ProgramChunk(plugin->effect());
    const std::string chunk(bytes.begin(), bytes.end());
    EXPECT_TRUE(testsupport::IsUtf8(chunk)) << chunk;
    EXPECT_NE(chunk.find("<PresetName>" + cases.back().readBack + "</PresetName>"), std::string::npos)
        << chunk;
}

// Names that only look like UTF-8 (a surrogate, an overlong form, above U+10FFFF, a lone
// continuation byte) and one holding a noncharacter, from the host and from a chunk: the host
// reads each back as UTF-8, current and indexed, and the chunk written next holds it so.
TEST_F(PluginTest, NamesThatOnlyLookLikeUtf8ReachHostsAndChunksAsUtf8) {
    auto plugin = vsthost::Plugin::load(KELMORA_REVERB_PATH);
    const std::vector<testsupport::ProgramNameCase> cases = testsupport::MalformedProgramNames();
    EXPECT_EQ(testsupport::ProgramNamesNotReadBackAndWritten(plugin->effect(), cases, 4),
              std::vector<std::string>{});
    const std::vector<char> bytes = testsupport::ProgramChunk(plugin->effect());
    EXPECT_TRUE(testsupport::IsUtf8(std::string(bytes.begin(), bytes.end())));
}

// Seconds until the smoothed energy of the left output has fallen `dB` below its peak.
double DecayTime(const vsthost::AudioBuffer& audio, double dB) {
    const std::vector<float>& x = audio.channels[0];
    const std::size_t window = static_cast<std::size_t>(audio.sampleRate * 0.02);
    std::vector<double> energy;
    for (std::size_t start = 0; start + window <= x.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) sum += double(x[i]) * x[i];
        energy.push_back(sum);
    }
    std::size_t peak = 0;
    for (std::size_t i = 0; i < energy.size(); ++i) {
        if (energy[i] > energy[peak]) peak = i;
    }
    const double threshold = energy[peak] * std::pow(10.0, -dB / 10.0);
    std::size_t last = peak;
    for (std::size_t i = peak; i < energy.size(); ++i) {
        if (energy[i] > threshold) last = i;
    }
    return double(last - peak) * 0.02;
}

TEST_F(PluginTest, ImpulseTailFollowsDecayAtEveryRate) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        double previous = 0.0;
        // Decay = 0.2 + 45 n^3 seconds: about 0.9 s and 2.4 s.
        for (float decay : {0.25f, 0.4f}) {
            auto plugin = vsthost::Plugin::load(KELMORA_REVERB_PATH);
            vsthost::Settings settings;
            settings.parameters = {{"Decay", decay}, {"Predelay", 0.0f}};
            vsthost::applySettings(*plugin, settings);
            vsthost::AudioBuffer impulse(2, 1, rate);
            impulse.channels[0][0] = impulse.channels[1][0] = 1.0f;
            const vsthost::AudioBuffer out = vsthost::render(*plugin, impulse, {512, 3.0});
            for (float v : out.channels[0]) ASSERT_TRUE(std::isfinite(v));
            const double t30 = DecayTime(out, 30.0);
            EXPECT_GT(t30, 0.1) << rate << " Hz, decay " << decay;
            EXPECT_GT(t30, previous * 1.5) << rate << " Hz, decay " << decay;
            previous = t30;
        }
    }
}

}  // namespace
