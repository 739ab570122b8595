// Chunk documents and FXP files of the effect, byte for byte, and their readers' edge cases.
#include <cstring>
#include <fstream>
#include <sstream>

#include <boost/filesystem/operations.hpp>

#include "EffectFixture.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/TempFolder.h"

using namespace shelltest;
using namespace Kelmora;
namespace fs = boost::filesystem;

namespace {

// The DryLevel minimum (-96 dB) is the one value in exponent form; its exact text is the
// parameter model's business and is filled in from it.
const std::string kInitialPresetPattern =
    "<Preset PresetVersion=\"10102\">"
    "<DryLevel Value=\"@\" /><WetLevel Value=\"1\" /><Rev_Type Value=\"0\" />"
    "<Decay Value=\"1.8\" /><Room_Size Value=\"40\" /><Diffusion Value=\"70\" />"
    "<Density Value=\"80\" /><Attack Value=\"0\" /><Spread Value=\"10\" />"
    "<Predelay Value=\"0\" /><Hi_Ratio Value=\"0.6\" /><Mid_Ratio Value=\"1\" />"
    "<Lo_Ratio Value=\"1\" /><Cross_Lo-Mid Value=\"800\" /><Cross_Mid-Hi Value=\"4000\" />"
    "<Room_Width Value=\"160\" /><Modulation Value=\"10\" /><Echo_Int Value=\"0\" />"
    "<Echo_Size Value=\"400\" /><Lo_Cut Value=\"20\" /><Hi_Cut Value=\"12000\" />"
    "<Quality Value=\"1\" /><DryLevel_Enable Value=\"1\" /><WetLevel_Enable Value=\"1\" />"
    "<BitDepth Value=\"0\" /><kCrossDisp1 Value=\"20\" /><kCrossDisp2 Value=\"16000\" />"
    "<kLoCutOnOff Value=\"0\" /><kHiCutOnOff Value=\"0\" /><IsLocked Value=\"0\" />"
    "<PresetName>Init Programm</PresetName></Preset>";
// A fresh effect holds DryLevel at its minimum, so its own WriteValue yields the text that the
// chunk writer must produce.
std::string DryLevelMinimumText() {
    TestEffect effect(false);
    std::ostringstream text;
    effect.GetCurrentPreset()->GetParameter(kDryLevel)->WriteValue(text);
    return text.str();
}

// Puts the dry level text in place of the pattern's single '@'. The placeholder must stay in the
// pattern: without it find returns npos and replace throws std::out_of_range.
std::string InitialPreset() {
    std::string preset = kInitialPresetPattern;
    return preset.replace(preset.find('@'), 1, DryLevelMinimumText());
}

const std::string kHead = "<KelmoraDocument DocVersion=\"10101\"><KelmoraReverb DocVersion=\"10102\">";
const std::string kTail = "</KelmoraReverb></KelmoraDocument>";

// Copies the bytes by the returned length, so a result can still be compared after more getChunk
// calls on the same effect.
std::string Chunk(Naldor_vst& effect, bool isPreset) {
    void* data = nullptr;
    const int size = effect.getChunk(&data, isPreset);
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

int Set(Naldor_vst& effect, const std::string& text, bool isPreset) {
    // An exact-size heap copy: a reader that looks past the end is caught by the sanitizers.
    std::unique_ptr<char[]> bytes(new char[text.size()]);
    // An empty text copies nothing, and setChunk then gets a non-null pointer with length 0; a
    // null pointer is tested separately.
    std::memcpy(bytes.get(), text.data(), text.size());
    return effect.setChunk(bytes.get(), static_cast<VstInt32>(text.size()), isPreset);
}

// `version` is the whole attribute with its leading space, so passing "" yields a Preset element
// with no version at all.
std::string PresetDoc(const std::string& body, const char* version = " PresetVersion=\"10102\"") {
    return kHead + "<Preset" + version + ">" + body + "</Preset>" + kTail;
}

using ChunkDocuments = EffectTest;

TEST_F(ChunkDocuments, PresetDocumentOfAnInitialProgramIsExact) {
    const std::string kInitialPreset = InitialPreset();
    // Only nine characters are compared: 10^(-96/20) is about 1.58489e-05, and the number of
    // exponent digits may differ between C++ runtimes.
    EXPECT_EQ(DryLevelMinimumText().substr(0, 9), "1.58489e-");
    TestEffect effect;
    EXPECT_EQ(Chunk(effect, true), kHead + kInitialPreset + kTail);
    std::string bank = kHead + "<Bank Count=\"10\">";
    for (int i = 0; i < 10; ++i) bank += kInitialPreset;
    EXPECT_EQ(Chunk(effect, false), bank + "</Bank>" + kTail);
}

TEST_F(ChunkDocuments, FxpFileOfAnInitialProgramIsExact) {
    TestEffect effect;
    const fs::path file = ReverbFolder() + "/Presets/initial.fxp";
    ASSERT_EQ(effect.EditorCommand(kCommandSavePreset, const_cast<fs::path*>(&file), sizeof(void*)), 1);
    const std::string document = kHead + InitialPreset() + kTail;
    const std::uint32_t n = static_cast<std::uint32_t>(document.size());
    // High byte first, whatever the machine's own order: be(52) gives the bytes 00 00 00 34 in
    // hex.
    auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The first size counts what follows it: the header is 60 bytes, less the 8 of "CcnK" and the
    // size itself, hence n + 52. The name field is 28 bytes, 13 of text and 15 of zero padding,
    // and the last number is the length of the document alone.
    const std::string expected = "CcnK" + be(n + 52) + "FPCh" + be(1) + "Vomb" + be(1) + be(24) +
                                 "Init Programm" + std::string(15, '\0') + be(n) + document;
    EXPECT_EQ(testsupport::readFile(file.string()), expected);
    EXPECT_TRUE(PresetFileFilter(file));
    fs::remove(file);
}

TEST_F(ChunkDocuments, BankAndPresetRoundTrips) {
    TestEffect source;
    source.setProgram(3);
    source.SetParameterValue(kDecay, 0.5f);
    // Outer spaces, angle brackets, an ampersand and quotes must come back unchanged, which needs
    // escaping on write and no trimming on read.
    source.SetPresetName("  <Tom & \"Jerry\">  ");
    source.setProgram(7);
    source.SetParameterValue(kRevType, 1.0f);
    const std::string bank = Chunk(source, false);
    const std::string preset = Chunk(source, true);

    TestEffect target;
    // Standing on program 7 before the load shows that a bank also refreshes the current preset:
    // the 9 that normalized 1.0 gives for kRevType must be visible without another setProgram.
    target.setProgram(7);
    ASSERT_EQ(Set(target, bank, false), 1);
    EXPECT_EQ(target.GetCurrentPreset()->GetValue(kRevType).ToInt(), 9);
    target.setProgram(3);
    EXPECT_EQ(target.GetPresetName(), "  <Tom & \"Jerry\">  ");
    EXPECT_NEAR(target.getParameter(kDecay), 0.5f, 1e-5f);
    // The bytes are equal although the source stands on program 7 and the target on 3: the
    // document does not record which program is selected.
    EXPECT_EQ(Chunk(target, false), bank);

    TestEffect single;
    ASSERT_EQ(Set(single, preset, true), 1);
    EXPECT_EQ(single.GetCurrentPreset()->GetValue(kRevType).ToInt(), 9);
    char name[64];
    single.getProgramNameIndexed(0, 0, name);
    EXPECT_STREQ(name, "Init Programm");  // a preset document leaves the bank alone
}

TEST_F(ChunkDocuments, BankDocumentCarriesTheEditedCurrentProgram) {
    TestEffect effect;
    effect.setProgram(4);
    effect.SetParameterValue(kPredelay, 1.0f);
    // Taken without leaving program 4, so the edit must already reach the bank text. Predelay
    // starts at 0, so the 1000 can come only from the normalized 1.0 set above.
    const std::string bank = Chunk(effect, false);
    EXPECT_NE(bank.find("<Predelay Value=\"1000\" />"), std::string::npos);
    effect.setProgram(0);
    effect.setProgram(4);
    EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kPredelay).ToFloat(), 1000.0f);
}

TEST_F(ChunkDocuments, RefusedDocumentsChangeNothing) {
    TestEffect effect;
    const std::string preset = Chunk(effect, true);
    const std::string bank = Chunk(effect, false);
    std::string nine = bank, eleven = bank;
    // Both texts still hold ten presets; only the attribute changes, so a refusal comes from the
    // count itself. The length 10 covers Count="10" with its quotes.
    nine.replace(nine.find("Count=\"10\""), 10, "Count=\"9\"");
    eleven.replace(eleven.find("Count=\"10\""), 10, "Count=\"11\"");
    std::string deep = kHead;
    // Nests 100000 unclosed elements: a reader that recursed once per level without a limit could
    // exhaust the stack instead of returning 0.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    // Each of these must fail both as a preset and as a bank. Among them are a document short of
    // its last character, a bank that announces ten presets but holds none, and wrong root names;
    // replace(1, 7, ...) turns KelmoraDocument into DocumentDocument.
    const std::string refused[] = {
        "",
        "not xml",
        "<KelmoraDocument>",
        preset.substr(0, preset.size() - 1),
        kHead + "<Bank Count=\"10\"></Bank>" + kTail,
        "<Other>" + InitialPreset() + "</Other>",
        std::string(kHead + InitialPreset()).replace(1, 7, "Document"),
        deep,
    };
    // Moves Decay off its initial value so that a document applied by mistake, or a reset to
    // defaults, would show in the final comparison.
    effect.SetParameterValue(kDecay, 0.9f);
    const std::string before = Chunk(effect, false);
    // Valid documents of the wrong kind: the isPreset flag has to agree with the element inside.
    EXPECT_EQ(Set(effect, preset, false), 0);
    EXPECT_EQ(Set(effect, bank, true), 0);
    EXPECT_EQ(Set(effect, nine, false), 0);
    EXPECT_EQ(Set(effect, eleven, false), 0);
    for (const std::string& text : refused) {
        EXPECT_EQ(Set(effect, text, true), 0) << text.substr(0, 60);
        EXPECT_EQ(Set(effect, text, false), 0) << text.substr(0, 60);
    }
    EXPECT_EQ(effect.setChunk(nullptr, 10, true), 0);
    EXPECT_EQ(effect.setChunk(const_cast<char*>(preset.data()), -1, true), 0);
    EXPECT_EQ(Chunk(effect, false), before);
}

TEST_F(ChunkDocuments, ValuesAreReadLeniently) {
    TestEffect effect;
    ASSERT_EQ(Set(effect,
                  PresetDoc("<Hi_Cut Value=\"12345\" /><Quality Value=\"2.5\" /><Decay Value=\"1e9\" />"
                            "<Room_Size /><Diffusion Value=\"\" /><Density Value=\"abc\" />"
                            "<Spread Value=\"50\" /><Spread Value=\"60\" /><Lo_Cut Value=\" 30\" />"
                            "<PresetName></PresetName>"),
                  true),
              1);
    const CPreset* p = effect.GetCurrentPreset();
    EXPECT_EQ(p->GetValue(kQuality).ToInt(), 1);  // 2 read, clamped to 1
    // 1e9 is read as a number and held to the upper limit of 45.2.
    EXPECT_FLOAT_EQ(p->GetValue(kDecay).ToFloat(), 45.2f);
    // A missing, an empty and a non-numeric Value leave Room_Size, Diffusion and Density at the
    // 40, 70 and 80 that a new program starts with.
    EXPECT_FLOAT_EQ(p->GetValue(kRoomSize).ToFloat(), 40.0f);
    EXPECT_FLOAT_EQ(p->GetValue(kDiffusion).ToFloat(), 70.0f);
    EXPECT_FLOAT_EQ(p->GetValue(kDensity).ToFloat(), 80.0f);
    EXPECT_FLOAT_EQ(p->GetValue(kSpread).ToFloat(), 50.0f);  // the first occurrence counts
    EXPECT_FLOAT_EQ(p->GetValue(kLoCut).ToFloat(), 30.0f);
    EXPECT_FLOAT_EQ(p->GetValue(kHiCut).ToFloat(), 12345.0f);
    EXPECT_EQ(effect.GetPresetName(), "Init Programm");  // empty name element: name kept
}

TEST_F(ChunkDocuments, OldPresetsLoadWithBothPathsOn) {
    const std::string off = "<DryLevel_Enable Value=\"0\" /><WetLevel_Enable Value=\"0\" />";
    struct Case {
        const char* version;
        int expected;
    };
    // Version 10101 turns both paths on whatever the document says; 10102 keeps the stored zeros.
    // A missing version is not taken for an old one, so its zeros are kept too.
    const Case cases[] = {{" PresetVersion=\"10101\"", 1}, {" PresetVersion=\"10102\"", 0}, {"", 0}};
    for (const Case& c : cases) {
        TestEffect effect;
        ASSERT_EQ(Set(effect, PresetDoc(off, c.version), true), 1);
        EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kDryLevelEnable).ToInt(), c.expected) << c.version;
        EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kWetLevelEnable).ToInt(), c.expected) << c.version;
    }
}

TEST_F(ChunkDocuments, BankWithCommentsAndFewerPresetsReadsWhatIsThere) {
    TestEffect effect;
    // Count says ten, yet two presets are enough. The comment and the unknown element between them
    // use up no slot, so the second preset goes to program 1.
    const std::string bank = kHead +
                             "<Bank Count=\"10\"><Preset><PresetName>A</PresetName></Preset>"
                             "<!-- between --><Other /><Preset><Decay Value=\"3\" /></Preset>"
                             "</Bank>" +
                             kTail;
    ASSERT_EQ(Set(effect, bank, false), 1);
    char name[64];
    effect.getProgramNameIndexed(0, 0, name);
    EXPECT_STREQ(name, "A");
    effect.getProgramNameIndexed(0, 1, name);
    EXPECT_STREQ(name, "A");  // carried over from the preset before
    effect.getProgramNameIndexed(0, 2, name);
    EXPECT_STREQ(name, "Init Programm");
    EXPECT_EQ(effect.GetPresetName(), "A");
}

TEST_F(ChunkDocuments, FileLoadsHonourTheIgnorePreferencesAutoloadDoesNot) {
    TestEffect source;
    // These values differ from the initial ones, so it shows whether the file or the old state
    // won. Decay falls under neither preference and serves as the control.
    source.SetParameterValue(kDryLevel, 1.0f);
    source.SetParameterValue(kWetLevelEnable, 0.0f);
    source.SetParameterValue(kBitDepth, 1.0f);
    source.SetParameterValue(kDecay, 1.0f);
    const fs::path file = ReverbFolder() + "/Presets/loud.fxp";
    ASSERT_EQ(source.EditorCommand(kCommandSavePreset, const_cast<fs::path*>(&file), sizeof(void*)), 1);

    // Set only after the save, so the file itself holds the full values.
    SetPreference(Persistence::kIgnoreDryWet, 1);
    SetPreference(Persistence::kIgnoreBitDepth, 1);
    TestEffect loaded;
    ASSERT_EQ(loaded.EditorCommand(kCommandLoadPreset, const_cast<fs::path*>(&file), sizeof(void*)), 1);
    const CPreset* p = loaded.GetCurrentPreset();
    EXPECT_NEAR(p->GetNormalized(kDecay), 1.0f, 1e-5f);
    // kIgnoreDryWet covers a level as well as an enable switch: the file's dry level of 1 and wet
    // enable of 0 are both passed over.
    EXPECT_EQ(p->GetNormalized(kDryLevel), 0.0f);
    EXPECT_EQ(p->GetValue(kWetLevelEnable).ToInt(), 1);
    EXPECT_EQ(p->GetValue(kBitDepth).ToInt(), 0);

    TestEffect autoloaded;
    ASSERT_EQ(autoloaded.EditorCommand(kCommandAutoloadPreset, const_cast<fs::path*>(&file), sizeof(void*)),
              1);
    EXPECT_NEAR(autoloaded.GetCurrentPreset()->GetNormalized(kDryLevel), 1.0f, 1e-5f);
    EXPECT_EQ(autoloaded.GetCurrentPreset()->GetValue(kBitDepth).ToInt(), 1);
    fs::remove(file);
}

TEST_F(ChunkDocuments, AutoloadAtConstructionFromTheUserFolderOnly) {
    TestEffect source;
    source.SetParameterValue(kDecay, 1.0f);
    testsupport::TempFolder user;
    const fs::path userFolder = user.path().string();
    const fs::path file = userFolder / "autoload.fxp";
    ASSERT_EQ(source.EditorCommand(kCommandSavePreset, const_cast<fs::path*>(&file), sizeof(void*)), 1);

    TestEffect before;  // the user folder is not set yet
    EXPECT_NE(before.getParameter(kDecay), 1.0f);
    // The effect looks for autoload.fxp while it is constructed, so the preference has to be set
    // before the next instance is created.
    Persistence::CPreference::Instance()->Set(Persistence::kUserPath, &userFolder);
    TestEffect effect;
    EXPECT_NEAR(effect.getParameter(kDecay), 1.0f, 1e-5f);
    EXPECT_EQ(effect.Editor()->currentFile, file.string());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ChunkDocuments, LoadFailuresShowTheirMessageAndChangeNothing) {
    TestEffect effect;
    effect.Editor()->owner = reinterpret_cast<void*>(0x1234);
    const fs::path missing = ReverbFolder() + "/Presets/none.fxp";
    const fs::path foreign = ReverbFolder() + "/Presets/foreign.fxp";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the load below reads it.
    std::ofstream(foreign.string()) << "not a preset file at all, but long enough for a header.....";
    const std::string before = Chunk(effect, true);
    EXPECT_EQ(effect.EditorCommand(kCommandLoadPreset, const_cast<fs::path*>(&missing), sizeof(void*)), 0);
    EXPECT_EQ(effect.EditorCommand(kCommandLoadPreset, const_cast<fs::path*>(&foreign), sizeof(void*)), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].owner, reinterpret_cast<void*>(0x1234));
    // The placeholder takes the bare file name, not the full path.
    std::string text = GetMessageText(kMsgPresetMissing);
    ReplaceStringPlaceholder("none.fxp", &text);
    EXPECT_EQ(messages.shown[0].text, text);
    EXPECT_EQ(Chunk(effect, true), before);

    const fs::path unwritable = ReverbFolder() + "/no/such/folder/p.fxp";
    EXPECT_EQ(effect.EditorCommand(kCommandSavePreset, const_cast<fs::path*>(&unwritable), sizeof(void*)), 0);
    EXPECT_EQ(messages.shown.size(), 3u);
    fs::remove(foreign);
}

}  // namespace
