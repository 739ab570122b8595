// The chunk format, byte by byte, and the readers' tolerance and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eq/gpf/tests/GPFTestHost.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::Bytes;
using gpftest::MakePlugin;

namespace {

// A parameter value to be written into a chunk. isFloat selects f or i and the other one is
// ignored; either way the value takes four bytes.
struct Value {
    int32_t index;
    bool isFloat;
    float f;
    int32_t i;
};

// Inner chunks share a 12-byte head of mark, type and length. The length covers the body only, not
// the head.
std::string Chunk(const std::string& type, const std::string& body) {
    return Bytes().raw("GPFC").raw(type).be(static_cast<int32_t>(body.size())).raw(body).data;
}

// The outermost chunk has a head of the same size, with the format version where inner chunks have
// their type.
std::string Outer(int32_t version, const std::string& inner) {
    return Bytes().raw("GPFC").be(version).be(static_cast<int32_t>(inner.size())).raw(inner).data;
}

// The 20 is the size of the header, counting itself: size, ID, version text, index and value
// length, four bytes each. With the 12-byte head and the 4-byte value a parameter takes 36 bytes.
std::string ParameterChunk(const Value& v, const std::string& id = "GPFt") {
    Bytes body;
    body.be(20).raw(id).raw("0100").be(v.index).be(4);
    if (v.isFloat)
        body.f(v.f);
    else
        body.be(v.i);
    return Chunk("APar", body.data);
}

// Builds a program: a header of six 4-byte fields that starts with its own size, the name with its
// length, then one chunk per value. A headerSize above 24 imitates a writer that added fields.
std::string ProgramBody(const std::string& name, int32_t index, int32_t publicCount,
                        const std::vector<Value>& values, const std::string& id = "GPFt",
                        int32_t headerSize = 24) {
    Bytes body;
    body.be(headerSize).raw(id).raw("0100").be(static_cast<int32_t>(values.size())).be(publicCount).be(index);
    // Each step adds one filler word, so a size of 28 gives exactly one. It is not zero: a reader
    // that ignored the recorded header size would take it for an enormous name length.
    for (int32_t extra = 24; extra < headerSize; extra += 4) body.be(0x55555555);
    // The name's length includes its terminating zero, so "Unity" is stored as 6.
    body.be(static_cast<int32_t>(name.size() + 1)).raw(name).raw(std::string(1, '\0'));
    for (const Value& v : values) body.raw(ParameterChunk(v, id));
    return body.data;
}

std::string BankBody(const std::vector<std::string>& programs) {
    Bytes body;
    // The header's 20 bytes end with the 0. The 13 after them is the length of the bank's name,
    // twelve characters and a zero.
    body.be(20).raw("GPFt").raw("0100").be(static_cast<int32_t>(programs.size())).be(0).be(13);
    body.raw(std::string("Default Bank\0", 13));
    for (const std::string& p : programs) body.raw(Chunk("APre", p));
    return body.data;
}

// The factory programs as the test plug-in writes them (per program: Gain, Mute, Mode, [Trim], Depth, Zoom).
std::vector<Value> FactoryValues(float gain, int32_t mode, float zoom, bool withGlobal) {
    std::vector<Value> v = {{kGain, true, gain, 0}, {kMute, false, 0, 0}, {kMode, false, 0, mode}};
    // Trim is global and so belongs to the bank. A single program leaves it out and carries five
    // values, while a program inside a bank carries six.
    if (withGlobal) v.push_back({kTrim, true, 0.0f, 0});
    v.push_back({kDepth, true, 0.5f, 0});
    v.push_back({kZoom, true, zoom, 0});
    return v;
}

// Copies the bytes out of the plug-in's buffer, so a result can be kept and compared after later
// calls. A null buffer gives an empty string.
std::string GetChunk(GPFAudioEffectX& plugin, bool isPreset) {
    void* data = nullptr;
    const VstInt32 size = plugin.getChunk(&data, isPreset);
    return data != nullptr ? std::string(static_cast<char*>(data), static_cast<size_t>(size)) : std::string();
}

// Takes the bytes by value because setChunk wants a pointer to writable memory. The result is the
// number of bytes read, or 0 for a refusal.
VstInt32 SetChunk(GPFAudioEffectX& plugin, std::string bytes, bool isPreset) {
    return plugin.setChunk(bytes.data(), static_cast<VstInt32>(bytes.size()), isPreset);
}

class GPFChunks : public ::testing::Test {
protected:
    gpftest::ScopedConfig config;
};

}  // namespace

TEST_F(GPFChunks, ProgramChunkBytes) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    const std::string expected =
        Outer(256, Chunk("APre", ProgramBody("Unity", 0, kPublicCount, FactoryValues(0.0f, 1, 0.5f, false))));
    // Outer head, program head, program header, name length, "Unity" with its zero, and five
    // parameters: 238 bytes. A mismatch here points at the builders above, not at the plug-in.
    EXPECT_EQ(expected.size(), 12u + 12 + 24 + 4 + 6 + 5 * 36);
    EXPECT_EQ(GetChunk(*plugin, true), expected);
}

TEST_F(GPFChunks, BankChunkBytes) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    const std::string expected = Outer(
        256,
        Chunk("ABnk", BankBody({ProgramBody("Unity", 0, kPublicCount, FactoryValues(0.0f, 1, 0.5f, true)),
                                ProgramBody("Quiet", 1, kPublicCount, FactoryValues(-12.0f, 0, 0.25f, true)),
                                ProgramBody("Loud", 2, kPublicCount, FactoryValues(6.0f, 2, 0.75f, true))})));
    EXPECT_EQ(GetChunk(*plugin, false), expected);
}

TEST_F(GPFChunks, RoundTripsRestoreProgramsAndReportTheBytesRead) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    plugin->setParameter(kGain, 0.25f);
    plugin->setProgramName(const_cast<char*>("Mine"));
    const std::string program = GetChunk(*plugin, true);
    const std::string bank = GetChunk(*plugin, false);
    // Both the value and the name are moved away from the saved state, so the checks below pass
    // only if the chunk really restores them.
    plugin->setParameter(kGain, 0.9f);
    plugin->setProgramName(const_cast<char*>("Other"));
    EXPECT_EQ(SetChunk(*plugin, program, true), static_cast<VstInt32>(program.size()));
    EXPECT_FLOAT_EQ(plugin->getParameter(kGain), 0.25f);
    char name[32];
    plugin->getProgramName(name);
    EXPECT_STREQ(name, "Mine");

    // The answer is the bytes read: room left in the outer chunk or after it is not counted.
    const std::string inner = program.substr(12);
    // The outer length promises 8 bytes more than the program needs and 16 zeros follow, so half
    // of them lie inside the outer chunk and half behind it.
    const std::string padded = Bytes()
                                   .raw("GPFC")
                                   .be(256)
                                   .be(static_cast<int32_t>(inner.size()) + 8)
                                   .raw(inner)
                                   .raw(std::string(16, '\0'))
                                   .data;
    EXPECT_EQ(SetChunk(*plugin, padded, true), static_cast<VstInt32>(program.size()));

    // Loading into a fresh plug-in and writing the bank again must give the same bytes, so nothing
    // that the bank stores is lost or altered on the way.
    auto other = MakePlugin();
    ASSERT_EQ(SetChunk(*other, bank, false), static_cast<VstInt32>(bank.size()));
    EXPECT_EQ(GetChunk(*other, false), bank);
    EXPECT_EQ(other->GetLoadedChunkVersion(), 256);
}

// A refused chunk answers 0 and leaves the bank as it was, yet the parameters are still pushed to
// the algorithm, so its change counter must rise even then.
TEST_F(GPFChunks, RefusalsChangeNothingButPushEverything) {
    // Every case is refused whole: the bank read back afterwards is the one from before.
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    const std::string before = GetChunk(*plugin, false);
    // Differs from the current gain of 0 dB, so a value that slipped in before the refusal would
    // show in the bank.
    const std::vector<Value> values = {{kGain, true, 12.0f, 0}};
    struct Case {
        const char* what;
        std::string bytes;
        bool isPreset;
    };
    // Versions 256 to 409 are accepted, so 255 and 410 lie just outside. 0x80000100 would pass as
    // 256 if its high bit were ignored. The truncated case keeps 60 of 90 bytes: its parameter
    // chunk starts at 54, so the cut falls inside that chunk's head. The oversized name and header
    // lengths must be checked against the bytes left before they are used to move forward.
    const Case cases[] = {
        {"version 255", Outer(255, Chunk("APre", ProgramBody("X", 0, 5, values))), true},
        {"version 410", Outer(410, Chunk("APre", ProgramBody("X", 0, 5, values))), true},
        {"version with the high bit",
         Outer(static_cast<int32_t>(0x80000100), Chunk("APre", ProgramBody("X", 0, 5, values))), true},
        {"foreign ID", Outer(256, Chunk("APre", ProgramBody("X", 0, 5, values, "Vdrz"))), true},
        {"foreign bank ID", Outer(256, Chunk("ABnk", BankBody({ProgramBody("X", 0, 5, values, "Vdrz")}))),
         false},
        {"bank as program", Outer(256, Chunk("ABnk", BankBody({ProgramBody("X", 0, 5, values)}))), true},
        {"truncated", Outer(256, Chunk("APre", ProgramBody("X", 0, 5, values))).substr(0, 60), true},
        {"name past the end",
         Outer(256,
               Chunk("APre", Bytes().be(24).raw("GPFt").raw("0100").be(0).be(5).be(0).be(0x7FFFFFFF).data)),
         true},
        {"huge header", Outer(256, Chunk("APre", Bytes().be(0x40000000).raw("GPFt").data)), true},
        {"not a chunk", std::string(40, '\x7f'), false},
        // Everything but the last value is fine: nothing of it may stay.
        {"last parameter unknown",
         Outer(256, Chunk("APre", ProgramBody("X", 0, 5,
                                              {{kGain, true, 3.0f, 0},
                                               {kMute, false, 0, 1},
                                               {kMode, false, 0, 2},
                                               {kDepth, true, 0.1f, 0},
                                               {99, true, 0.2f, 0}}))),
         true},
        {"bank failing in its last program",
         Outer(256, Chunk("ABnk", BankBody({ProgramBody("A", 0, 5, FactoryValues(3.0f, 2, 0.1f, true)),
                                            ProgramBody("B", 1, 5, FactoryValues(-3.0f, 3, 0.2f, true)),
                                            ProgramBody("C", 2, 5,
                                                        {{kGain, true, 1.0f, 0},
                                                         {kMute, false, 0, 1},
                                                         {kMode, false, 0, 1},
                                                         {kTrim, true, 2.0f, 0},
                                                         {kDepth, true, 0.3f, 0},
                                                         {99, true, 0.4f, 0}})}))),
         false},
        // Private indexes are moved by counts from the data; the sum must not wrap into range.
        {"private index past the top", Outer(256, Chunk("APre", ProgramBody("X", 0, 0, {{0x7FFFFFFF, true, 1, 0}}))),
         true},
        {"public count at the bottom",
         Outer(256, Chunk("APre", ProgramBody("X", 0, static_cast<int32_t>(0x80000000), {{0, true, 1, 0}}))), true},
        // Inner chunks lie inside their parent.
        {"outer length 0",
         Bytes().raw("GPFC").be(256).be(0).raw(Chunk("APre", ProgramBody("X", 0, 5, values))).data, true},
        {"parameter past its program",
         [&] {
             const std::string body = ProgramBody("X", 0, 5, values);
             // All the bytes are there, but the recorded length is 8 short. The 36-byte parameter
             // therefore ends 8 bytes beyond its program while still lying inside the outer chunk,
             // which a check against the outer end alone would let through.
             return Outer(256,
                          Bytes().raw("GPFC").raw("APre").be(static_cast<int32_t>(body.size()) - 8).raw(body).data);
         }(),
         true},
    };
    // One plug-in takes all the cases in turn, so comparing with the first bank also shows that no
    // earlier refusal left anything behind.
    for (const Case& c : cases) {
        const int changes = plugin->TestAlgorithm()->changes.load();
        EXPECT_EQ(SetChunk(*plugin, c.bytes, c.isPreset), 0) << c.what;
        EXPECT_EQ(GetChunk(*plugin, false), before) << c.what;
        EXPECT_GT(plugin->TestAlgorithm()->changes.load(), changes) << c.what;
    }
    // 409 is the highest version accepted. The answer is the chunk's full 90 bytes, and 12 dB is
    // the top of the gain's range, hence the normalized 1.0.
    EXPECT_EQ(SetChunk(*plugin, Outer(409, Chunk("APre", ProgramBody("X", 0, 5, values))), true),
              12 + 12 + 24 + 4 + 2 + 36);
    EXPECT_EQ(plugin->getParameter(kGain), 1.0f);
}

TEST_F(GPFChunks, ALargerBankFillsTheProgramsThereAre) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    std::vector<std::string> programs;
    for (int i = 0; i < 5; ++i)
        programs.push_back(ProgramBody("P" + std::to_string(i), i, 5, {{kMode, false, 0, i % 4}}));
    const std::string bank = Outer(256, Chunk("ABnk", BankBody(programs)));
    // The plug-in has three programs and the bank five. The last two are not stored, but their
    // bytes still count as read.
    EXPECT_EQ(SetChunk(*plugin, bank, false), static_cast<VstInt32>(bank.size()));
    char name[32];
    ASSERT_TRUE(plugin->getProgramNameIndexed(0, 2, name));
    EXPECT_STREQ(name, "P2");
    plugin->setProgram(2);
    EXPECT_EQ(plugin->GetCurrentPreset()->GetValueRounded(kMode), 2);
}

TEST_F(GPFChunks, ReadersContinueAtEachChunksRecordedEnd) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    // Program 0 was written by a plug-in that saved seven parameters; program 1 must still be read.
    std::vector<Value> seven = FactoryValues(3.0f, 3, 0.1f, true);
    // Index 42 is no parameter of this plug-in, yet the bank is accepted because it stands
    // seventh, after the six values a program has in a bank. In the refusals above, 99 stands
    // among the values that are read. The reader must then go on at the program's recorded end;
    // going on after the sixth value would put it on this chunk instead of on program 1.
    seven.push_back({42, true, 1.0f, 0});
    const std::string bank = Outer(
        256, Chunk("ABnk",
                   BankBody({ProgramBody("Seven", 0, 5, seven),
                             ProgramBody("Next", 1, 5, {{kGain, true, -3.0f, 0}, {kZoom, true, 0.3f, 0}})})));
    EXPECT_EQ(SetChunk(*plugin, bank, false), static_cast<VstInt32>(bank.size()));
    EXPECT_EQ(plugin->GetCurrentPreset()->GetValue(kGain), 3.0f);
    plugin->setProgram(1);
    EXPECT_EQ(plugin->GetCurrentPreset()->GetValue(kGain), -3.0f);
    EXPECT_FLOAT_EQ(plugin->GetCurrentPreset()->GetValue(kZoom), 0.3f);
}

TEST_F(GPFChunks, LongerHeadersIndexRemapAndLimits) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    // A newer writer's 28-byte program header; a file that had 4 public parameters, so its private
    // index 5 is this plug-in's 6 (Zoom); public index 0 stays; a value above the range is limited.
    const std::string chunk = Outer(
        256, Chunk("APre",
                   ProgramBody("Newer", 0, 4, {{kGain, true, 99.0f, 0}, {5, true, 0.125f, 0}}, "GPFt", 28)));
    EXPECT_EQ(SetChunk(*plugin, chunk, true), static_cast<VstInt32>(chunk.size()));
    EXPECT_EQ(plugin->GetCurrentPreset()->GetValue(kGain), 12.0f);
    // The file's private index 5 is the second one past its 4 public parameters, counting from 4.
    // Here the private ones start at 5, so it moves to 5 - 4 + 5 = 6.
    EXPECT_EQ(plugin->GetCurrentPreset()->GetValue(kZoom), 0.125f);
    char name[32];
    plugin->getProgramName(name);
    EXPECT_STREQ(name, "Newer");
}
