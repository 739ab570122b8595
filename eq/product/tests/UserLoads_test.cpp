// What the host hears when a preset is loaded: a load the user makes in the editor (a PRESET menu
// entry, Load Preset) reaches the host as user edits do, one gesture per changed parameter and then
// one display update; a load the host makes sends nothing back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eq/gpf/GPFPresetFiles.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/tests/EditorFixture.h"
#include "tools/testsupport/GestureChecker.h"

using namespace GenericPluginFramework;

namespace {

constexpr int kHostParameters = 60;
constexpr int kFactoryPrograms = 15;
const CPoint kPresetButton(29 + 20, 313 + 16);

// The values the preset file holds where it differs from the program the editor starts with.
const std::map<int, float> kKick = {
    {BandParameter(0, kKindGainL), 0.75f}, {BandParameter(3, kKindFreq), 0.6f}, {kParamLoudness, 0.25f}};

std::vector<float> HostValues(AudioEffect& effect) {
    std::vector<float> values;
    for (int index = 0; index < kHostParameters; ++index) values.push_back(effect.getParameter(index));
    return values;
}

std::vector<char> ProgramChunk(AudioEffect& effect) {
    void* data = nullptr;
    const VstInt32 size = effect.getChunk(&data, true);
    return std::vector<char>(static_cast<const char*>(data), static_cast<const char*>(data) + size);
}

// A program chunk as a host gives it to a new instance (pasting a preset, reopening a project).
struct HostLoad {
    explicit HostLoad(std::vector<char> chunk) : effect(&trevkatest::HostCallback) {
        if (effect.Initialize() >= 0) effect.setChunk(chunk.data(), VstInt32(chunk.size()), true);
    }
    GenericPluginFramework::TrevkaEQPlugin effect;
};

class EqUserLoads : public trevkatest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        folder = eq->folder.path() / "presets";
        std::filesystem::create_directories(folder / "Drums");
        kick = folder / "Drums" / "Kick.gpf";
        const std::vector<float> start = HostValues(*eq->effect);
        for (const auto& [index, value] : kKick) {
            ASSERT_GT(std::abs(start[size_t(index)] - value), 1e-3f) << index;
            eq->effect->setParameter(index, value);
        }
        ASSERT_EQ(Save(kick), 0);
        kickChunk = ProgramChunk(*eq->effect);
        for (const auto& [index, value] : kKick) eq->effect->setParameter(index, start[size_t(index)]);
        SetPresetsFolder(folder);
        editor->idle();
        trevkatest::TakeEvents();
    }
    CommonResult Save(const std::filesystem::path& file) {
        return GPFSavePresetFile(eq->effect.get(), CommonFileSpec(CommonString(WindowsPath(file).c_str())));
    }
    void ChoosePreset(std::vector<std::string> path) {
        frame->menus().choose(std::move(path));
        frame->click(kPresetButton);
    }

    std::filesystem::path folder, kick;
    std::vector<char> kickChunk;  // the program as Kick.gpf was saved from it
};

// One way the user loads a preset: a file of the PRESET menu or Load Preset's dialog, Kick.gpf or
// a factory program saved as the setup tool saves it.
struct EqLoadRow {
    std::string name;
    bool dialog;
    int program;  // the factory program in the file; -1: Kick.gpf
};

std::ostream& operator<<(std::ostream& out, const EqLoadRow& row) {
    return out << row.name;
}

std::vector<EqLoadRow> EqLoadRows() {
    std::vector<EqLoadRow> rows = {{"PresetMenuEntry", false, -1}, {"LoadPresetDialog", true, -1}};
    for (int program = 0; program < kFactoryPrograms; ++program)
        rows.push_back({"FactoryProgram" + std::to_string(program), false, program});
    return rows;
}

class EqUserLoadTable : public EqUserLoads, public ::testing::WithParamInterface<EqLoadRow> {};

// The program the load leaves is, bit for bit, the one the file was saved from (a factory program
// as the host's effSetProgram gives it); the host hears each changed parameter in one well-formed
// gesture that ends at the value it reads now, no gesture of any other, then one display update,
// last.
TEST_P(EqUserLoadTable, LeavesTheHostsStateAndTellsEachChangedParameterOnce) {
    const EqLoadRow& row = GetParam();
    std::filesystem::path file = kick;
    std::vector<char> hostLoad = kickChunk;
    if (row.program >= 0) {
        // As the setup tool writes the factory programs; the host's own load is effSetProgram.
        ASSERT_EQ(eq->effect->getAeffect()->numPrograms, kFactoryPrograms);
        eq->effect->setProgram(row.program);
        char name[kVstMaxProgNameLen + 1] = {};
        eq->effect->getProgramName(name);
        file = folder / (std::string(name) + ".gpf");
        ASSERT_EQ(Save(file), 0);
        // The host's chunk of that program, in the program the editor loads into.
        HostLoad host(ProgramChunk(*eq->effect));
        hostLoad = ProgramChunk(host.effect);
        eq->effect->setProgram(0);
        editor->idle();
        trevkatest::TakeEvents();
    }
    const std::vector<float> before = HostValues(*eq->effect);
    if (row.dialog) {
        frame->files().answer(std::vector<std::string>{file.string()});
        ChoosePreset({"Load Preset"});
    } else {
        std::vector<std::string> path;
        for (const auto& part : file.lexically_relative(folder)) path.push_back(part.stem().string());
        ChoosePreset(path);
    }
    editor->idle();
    const std::vector<float> after = HostValues(*eq->effect);
    const std::string record = trevkatest::TakeEvents();
    const std::vector<char> loaded = ProgramChunk(*eq->effect);
    EXPECT_TRUE(loaded == hostLoad) << "the editor's load differs from the host's";

    std::set<int> changed;
    for (int index = 0; index < kHostParameters; ++index)
        if (after[size_t(index)] != before[size_t(index)]) changed.insert(index);
    if (row.program < 0) {
        std::set<int> expected;
        for (const auto& [index, value] : kKick) {
            expected.insert(index);
            EXPECT_NEAR(after[size_t(index)], value, 1e-5f) << index;
        }
        ASSERT_EQ(changed, expected);
    }
    EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
    std::map<int, int> begins;
    std::map<int, float> last;
    std::istringstream in(record);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
        if (word == "u") continue;
        const int index = std::atoi(word.c_str() + 1);
        if (word[0] == 'b') ++begins[index];
        if (word[0] == 'a') last[index] = std::strtof(word.c_str() + word.find('=') + 1, nullptr);
    }
    for (int index = 0; index < kHostParameters; ++index) {
        EXPECT_EQ(begins[index], changed.count(index) ? 1 : 0) << index << ": " << record;
        if (changed.count(index)) {
            EXPECT_NEAR(last[index], after[size_t(index)], 1e-4f) << index;
        }
    }
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back(), "u") << record;
    EXPECT_EQ(std::count(words.begin(), words.end(), "u"), 1) << record;

    // What the host saves (its project keeps the chunk) and reopens is what was loaded.
    HostLoad reopened(loaded);
    EXPECT_TRUE(ProgramChunk(reopened.effect) == loaded);
    EXPECT_EQ(HostValues(reopened.effect), after);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EqUserLoadTable, ::testing::ValuesIn(EqLoadRows()),
                         [](const ::testing::TestParamInfo<EqLoadRow>& row) { return row.param.name; });

TEST_F(EqUserLoads, LoadsTheHostMakesSendNothingBack) {
    std::vector<float> before = HostValues(*eq->effect);
    eq->effect->setProgram(1);
    editor->idle();
    EXPECT_NE(HostValues(*eq->effect), before);
    EXPECT_EQ(trevkatest::TakeEvents(), "");
    // A chunk of the first program with the file's values.
    eq->effect->setProgram(0);
    before = HostValues(*eq->effect);
    for (const auto& [index, value] : kKick) eq->effect->setParameter(index, value);
    void* data = nullptr;
    const VstInt32 size = eq->effect->getChunk(&data, true);
    const std::vector<char> chunk(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    for (const auto& [index, value] : kKick) eq->effect->setParameter(index, before[size_t(index)]);
    editor->idle();
    trevkatest::TakeEvents();
    eq->effect->setChunk(const_cast<char*>(chunk.data()), size, true);
    editor->idle();
    EXPECT_NEAR(eq->effect->getParameter(kParamLoudness), kKick.at(kParamLoudness), 1e-5f);
    EXPECT_EQ(trevkatest::TakeEvents(), "");
}

// A host may delete the plug-in while the user still drags a gain slider: each gesture the host
// heard begin (the slider's and, the channels being linked, its twin's) is ended, once.
TEST_F(EqUserLoads, DeletingThePluginMidGestureEndsIt) {
    const int gain = BandParameter(2, kKindGainL), twin = BandParameter(2, kKindGainR);
    frame->hold(BandPoint(2, 5));
    frame->moveHeld(BandPoint(2, 5) + CPoint(0, -20));
    const std::string held = trevkatest::TakeEvents();
    ASSERT_NE(testsupport::OnlyIndexes(held, {gain}).find('a'), std::string::npos) << held;
    eq.reset();
    editor = nullptr;
    const std::string ended = trevkatest::TakeEvents();
    EXPECT_EQ(ended, "e" + std::to_string(gain) + " e" + std::to_string(twin));
    EXPECT_EQ(testsupport::GestureFaults(held + " " + ended), "") << held << " | " << ended;
}

}  // namespace
