// The equalizer as a host sees it: identity, capabilities, chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/tests/TrevkaEQTestHost.h"
#include "tools/testsupport/HostOrder.h"

using namespace GenericPluginFramework;
using trevkatest::Instance;

namespace {

std::vector<uint8_t> Chunk(Instance& eq, bool isPreset) {
    void* data = nullptr;
    const VstInt32 size = eq.effect->getChunk(&data, isPreset);
    if (data == nullptr || size <= 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

std::vector<float> Values(GPFVstPreset& p) {
    std::vector<float> v;
    for (int i = 0; i < 82; ++i) v.push_back(p.GetValue(i));
    return v;
}

}  // namespace

TEST(Plugin, IdentityAndCapabilities) {
    Instance eq;
    ASSERT_TRUE(eq.effect);
    AEffect* a = eq.effect->getAeffect();
    EXPECT_EQ(a->uniqueID, GPFFourCC("Vdrz"));
    EXPECT_EQ(a->numInputs, 2);
    EXPECT_EQ(a->numOutputs, 2);
    EXPECT_NE(a->flags & effFlagsProgramChunks, 0);
    EXPECT_NE(a->flags & effFlagsCanReplacing, 0);
    char text[128] = {};
    EXPECT_TRUE(eq.effect->getEffectName(text));
    EXPECT_STREQ(text, "TrevkaEQ");
    EXPECT_TRUE(eq.effect->getProductString(text));
    EXPECT_STREQ(text, "TREVKA WORKS TrevkaEQ");
    EXPECT_EQ(a->dispatcher(a, effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategEffect);
    struct Case {
        const char* text;
        VstInt32 answer;
    };
    const Case cases[] = {{"1in1out", 1},
                          {"1in2out", 1},
                          {"2in2out", 1},
                          {"2in1out", -1},
                          {"2in4out", -1},
                          {"8in8out", -1},
                          {"receiveVstEvents", 1},
                          {"receiveVstMidiEvents", -1},
                          {"receiveVstMidiEvent", 0},
                          {"canMono", 1},
                          {"LiveWithoutToolbar", 0},
                          {"noRealTime", 0},
                          {"bypass", 0}};
    for (const Case& c : cases) {
        std::string t = c.text;
        EXPECT_EQ(eq.effect->canDo(t.data()), c.answer) << c.text;
    }
}

TEST(Plugin, ChunksOfFlatHaveTheirSizesAndRoundTrip) {
    Instance eq;
    const std::vector<uint8_t> program = Chunk(eq, true);
    const std::vector<uint8_t> bank = Chunk(eq, false);
    EXPECT_EQ(program.size(), 2217u);
    EXPECT_EQ(bank.size(), 33249u);
    ASSERT_GE(program.size(), 12u);
    EXPECT_EQ(std::memcmp(program.data(), "GPFC", 4), 0);
    // Change the program, load the chunk back: everything returns.
    GPFVstPreset& p = eq.Program();
    const std::vector<float> before = Values(p);
    p.SetValue(5, 7.0f);
    p.SetValue(0, 0.0f);
    p.SetValue(49, -20.0f);
    std::vector<uint8_t> copy = program;
    EXPECT_EQ(eq.effect->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), true),
              static_cast<VstInt32>(copy.size()));
    EXPECT_EQ(Values(p), before);
    // The bank: a changed program 3 comes back too.
    GPFVstPreset& third = *eq.effect->GetPresetArray()->Get(3);
    const std::vector<float> thirdBefore = Values(third);
    third.SetValue(10, 12345.0f);
    copy = bank;
    EXPECT_EQ(eq.effect->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false),
              static_cast<VstInt32>(copy.size()));
    EXPECT_EQ(Values(third), thirdBefore);
}

TEST(Plugin, RefusedChunksChangeNothing) {
    Instance eq;
    const std::vector<uint8_t> program = Chunk(eq, true);
    GPFVstPreset& p = eq.Program();
    p.SetValue(5, 7.0f);
    const std::vector<float> before = Values(p);
    auto withVersion = [&](uint32_t version) {
        std::vector<uint8_t> c = program;
        c[4] = static_cast<uint8_t>(version >> 24), c[5] = static_cast<uint8_t>(version >> 16);
        c[6] = static_cast<uint8_t>(version >> 8), c[7] = static_cast<uint8_t>(version);
        return c;
    };
    for (uint32_t version : {255u, 410u}) {
        std::vector<uint8_t> c = withVersion(version);
        EXPECT_EQ(eq.effect->setChunk(c.data(), static_cast<VstInt32>(c.size()), true), 0) << version;
        EXPECT_EQ(Values(p), before) << version;
    }
    // Another plug-in's ID in the program body.
    std::vector<uint8_t> foreign = program;
    bool replaced = false;
    for (size_t i = 12; i + 4 <= foreign.size() && !replaced; ++i) {
        if (std::memcmp(&foreign[i], "Vdrz", 4) == 0) {
            std::memcpy(&foreign[i], "Xxxx", 4);
            replaced = true;
        }
    }
    ASSERT_TRUE(replaced);
    EXPECT_EQ(eq.effect->setChunk(foreign.data(), static_cast<VstInt32>(foreign.size()), true), 0);
    EXPECT_EQ(Values(p), before);
    // A chunk of switches that differ left and right commits both as stored.
    p.SetValue(0, 1.0f);
    auto* left = dynamic_cast<LinkedParameter*>(p.GetParameter(0));
    ASSERT_TRUE(left);
    left->SetFollow(1, 0);
    p.SetValue(0, 0.0f);
    left->SetFollow(1, 1);
    ASSERT_EQ(p.GetValueRounded(1), 1);
    const std::vector<uint8_t> mixed = Chunk(eq, true);
    p.SetValue(0, 1.0f);
    std::vector<uint8_t> copy = mixed;
    ASSERT_GT(eq.effect->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), true), 0);
    EXPECT_EQ(p.GetValueRounded(0), 0);
    EXPECT_EQ(p.GetValueRounded(1), 1);
}

TEST(Plugin, AChunkFailingAtItsLastValueChangesNoProgram) {
    // Chunks from another instance whose every program differs (switches included, which pass their
    // values on to their twins); their very last parameter chunk names a parameter that is not there.
    Instance source;
    for (int32_t i = 0; i < source.effect->getAeffect()->numPrograms; ++i) {
        source.effect->setProgram(i);
        GPFVstPreset& p = source.Program();
        p.SetValue(BandParameter(0, kKindGainL), 5.0f);
        p.SetValue(BandParameter(1, kKindActiveL), 1.0f - static_cast<float>(p.GetValueRounded(7)));
        p.SetName("Changed");
    }
    source.effect->setProgram(0);
    Instance eq;
    GPFVstPresetArray& programs = *eq.effect->GetPresetArray();
    auto everything = [&] {
        std::vector<std::vector<float>> all;
        for (int32_t i = 0; i < programs.GetCount(); ++i) {
            all.push_back(Values(*programs.Get(i)));
            char name[32];
            programs.Get(i)->GetName(name);
            all.back().push_back(static_cast<float>(std::hash<std::string>{}(name) % 100000));
        }
        return all;
    };
    const auto before = everything();
    for (bool isPreset : {true, false}) {
        std::vector<uint8_t> chunk = Chunk(source, isPreset);
        ASSERT_GT(chunk.size(), 36u);
        // The index field of the last parameter chunk, 12 bytes before the end.
        const uint8_t missing[4] = {0, 0, 0x03, 0xE7};
        std::memcpy(&chunk[chunk.size() - 12], missing, 4);
        EXPECT_EQ(eq.effect->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), isPreset), 0);
        EXPECT_EQ(everything(), before) << (isPreset ? "program" : "bank");
    }
}

TEST(Plugin, CopiedProgramsKeepTheirSwitchLinks) {
    Instance eq;
    eq.effect->setProgram(2);
    ASSERT_TRUE(eq.effect->copyProgram(5));
    GPFVstPreset& target = *eq.effect->GetPresetArray()->Get(5);
    auto* left = dynamic_cast<LinkedParameter*>(target.GetParameter(14));
    auto* right = dynamic_cast<LinkedParameter*>(target.GetParameter(15));
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->HasLink(right));
    EXPECT_TRUE(right->HasLink(left));
    left->SetFollow(15, 1);
    target.SetValue(14, 0.0f);
    EXPECT_EQ(target.GetValueRounded(15), 0);
}

TEST(Plugin, EveryTextForTheHostIsUtf8) {
    Instance eq;
    ASSERT_TRUE(eq.effect);
    AEffect* a = eq.effect->getAeffect();
    EXPECT_EQ(testsupport::TextsThatAreNotUtf8(a), std::vector<std::string>{});
    // A program name in a single-byte code page (as older preset files hold them) reaches the host
    // as UTF-8, and one cut by the host's buffer size is cut between characters.
    char latin1[] = "Caf\xE9 \xB0";
    a->dispatcher(a, effSetProgramName, 0, 0, latin1, 0.0f);
    char name[kVstMaxProgNameLen + 1] = {};
    a->dispatcher(a, effGetProgramName, 0, 0, name, 0.0f);
    EXPECT_STREQ(name, "Caf\u00e9 \u00b0");
    EXPECT_EQ(testsupport::TextsThatAreNotUtf8(a), std::vector<std::string>{});
}

// A name cut inside a character, by the host or to fit the program's 23 bytes, reads back without
// that character, never as another code page; the program's chunk then holds the name as UTF-8.
TEST(Plugin, NamesCutInsideACharacterLoseOnlyThatCharacter) {
    Instance eq;
    ASSERT_TRUE(eq.effect);
    const std::vector<testsupport::ProgramNameCase> cases = testsupport::CutProgramNames();
    EXPECT_EQ(testsupport::ProgramNamesNotReadBack(eq.effect->getAeffect(), cases, 4),
              std::vector<std::string>{});
    // The last name given (a host-cut one) stays the program's: in the chunk with its length and NUL.
    const std::string name = cases.back().readBack + '\0';
    const std::string length{'\0', '\0', '\0', char(name.size())};
    const std::vector<char> bytes = testsupport::ProgramChunk(eq.effect->getAeffect());
    const std::string chunk(bytes.begin(), bytes.end());
    EXPECT_NE(chunk.find(length + name), std::string::npos);
}

// Names that only look like UTF-8 (a surrogate, an overlong form, above U+10FFFF, a lone
// continuation byte) and one holding a noncharacter, from the host and from a chunk: the host
// reads each back as UTF-8, current and indexed, and the chunk written next holds it so.
TEST(Plugin, NamesThatOnlyLookLikeUtf8ReachHostsAndChunksAsUtf8) {
    Instance eq;
    ASSERT_TRUE(eq.effect);
    EXPECT_EQ(testsupport::ProgramNamesNotReadBackAndWritten(eq.effect->getAeffect(),
                                                             testsupport::MalformedProgramNames(), 4),
              std::vector<std::string>{});
}

// Program names reach the host as UTF-8 with every character its 24 bytes hold, as the current
// and as the indexed name, although a program keeps only 23 bytes of a name: a single-byte name
// grows when made UTF-8, and a host's UTF-8 name is kept without a character cut in two.
TEST(Plugin, ProgramNamesReachTheHostWholeUpToItsBuffer) {
    Instance eq;
    ASSERT_TRUE(eq.effect);
    const std::string a20(20, 'a'), a21(21, 'a'), a22(22, 'a');
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "\u00e9";
    std::vector<testsupport::ProgramNameCase> cases = testsupport::SingleByteProgramNames();
    cases.insert(cases.end(), {
                                  {a22 + "\xE9", a22 + "\u00e9"},     // 23 bytes kept, 24 handed over
                                  {std::string(23, '\xE9'), twelve},  // 46 bytes made UTF-8: 12 fit
                                  {a21 + "\u00e9", a21 + "\u00e9"},   // a host's UTF-8 name of 23 bytes
                                  {a22 + "\u00e9", a22},              // a two-byte character straddles the 23
                                  {a20 + "\u20ac", a20 + "\u20ac"},
                                  {a21 + "\u20ac", a21},  // a three-byte character straddles the 23
                              });
    EXPECT_EQ(testsupport::ProgramNamesNotReadBack(eq.effect->getAeffect(), cases, 4),
              std::vector<std::string>{});
}
