// What the host hears when a preset is loaded: a load the user makes in the editor (preset menu,
// arrows, Load dialog) reaches the host as user edits do, one gesture per changed parameter and
// then one display update; a load the host makes sends nothing back.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "EditorFixture.h"
#include "PresetTestSupport.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/GestureChecker.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora;

namespace editortest {
namespace {

constexpr long kPreviousPresetTag = 151, kNextPresetTag = 152, kPresetMenuTag = 157;

CPoint Centre(CControl* control) {
    const CRect& r = control->getViewSize();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The host's record with display updates: "b3 a3=0.800000 e3 u".
std::string HostRecord() {
    std::string record;
    for (const HostCall& call : HostCalls()) {
        char word[48] = "";
        if (call.opcode == audioMasterBeginEdit) std::snprintf(word, sizeof word, "b%d", call.index);
        if (call.opcode == audioMasterEndEdit) std::snprintf(word, sizeof word, "e%d", call.index);
        if (call.opcode == audioMasterAutomate)
            std::snprintf(word, sizeof word, "a%d=%.6f", call.index, double(call.value));
        if (call.opcode == audioMasterUpdateDisplay) std::snprintf(word, sizeof word, "u");
        if (*word) record += (record.empty() ? "" : " ") + std::string(word);
    }
    return record;
}

std::vector<float> HostValues(Naldor_vst& effect) {
    std::vector<float> values;
    for (int index = 0; index < kHostParameterCount; ++index) values.push_back(effect.getParameter(index));
    return values;
}

// What a load the user made must look like to the host: each parameter in `changed` in one
// well-formed gesture whose last value is the one the host reads now, no other parameter, then
// exactly one display update as the last word.
std::string UserLoadFaults(const std::string& record, const std::set<int>& changed,
                           const std::vector<float>& after) {
    std::ostringstream faults;
    faults << testsupport::GestureFaults(record);
    std::map<int, int> begins;
    std::map<int, float> last;
    int updates = 0;
    std::string word, lastWord;
    for (std::istringstream in(record); in >> word; lastWord = word) {
        if (word == "u") {
            ++updates;
            continue;
        }
        const int index = std::atoi(word.c_str() + 1);
        if (word[0] == 'b') ++begins[index];
        if (word[0] == 'a') last[index] = std::strtof(word.c_str() + word.find('=') + 1, nullptr);
    }
    if (updates != 1 || lastWord != "u")
        faults << updates << " display updates, last word " << lastWord << "; ";
    for (int index = 0; index < kHostParameterCount; ++index) {
        const int expected = changed.count(index) ? 1 : 0;
        if (begins[index] != expected) faults << begins[index] << " gestures of " << index << "; ";
        if (expected && last.count(index) && std::abs(last[index] - after[size_t(index)]) > 1e-6f)
            faults << index << " ends at " << last[index] << ", the host reads " << after[size_t(index)]
                   << "; ";
    }
    return faults.str();
}

// The program chunk the effect gives a host now (a text document), byte for byte.
std::string ProgramChunk(Naldor_vst& effect) {
    void* data = nullptr;
    const VstInt32 size = effect.getChunk(&data, true);
    return std::string(static_cast<const char*>(data), size_t(size));
}

// A program chunk as a host gives it to a new instance (a preset file's chunk, a reopened project).
struct HostLoad {
    explicit HostLoad(std::string chunk) : effect(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor) {
        effect.setSampleRate(44100.0f);
        effect.setBlockSize(512);
        effect.resume();
        effect.setChunk(chunk.data(), VstInt32(chunk.size()), true);
    }
    Naldor_vst effect;
};

// The values two preset files hold where they differ from the program the editor starts with.
const std::map<int, float> kBigHall = {{kDecay, 0.8f}, {kAttack, 0.15f}, {kModulation, 0.6f}};
const std::map<int, float> kMine = {{kPredelay, 0.7f}, {kDensity, 0.35f}};
// A file whose one change is below a millionth (Attack 0.00005 %): the host still hears it.
const std::map<int, float> kSlight = {{kAttack, 5e-7f}};

class UserLoads : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        void* data = nullptr;
        const VstInt32 size = effect->getChunk(&data, true);
        const auto* bytes = static_cast<const char*>(data);
        start.assign(bytes, bytes + size);
        factory = temp.makeFolder("Factory");
        user = temp.makeFolder("User");
        temp.makeFolder("Factory/Halls");
        WritePreset(factory + "/Halls/Big Hall.fxp", kBigHall);
        WritePreset(user + "/Mine.fxp", kMine);
        WritePreset(user + "/Slight.fxp", kSlight);
        presettest::SetPathPreference(Persistence::kPresetPath, factory);
        presettest::SetPathPreference(Persistence::kUserPath, user);
    }
    void TearDown() override {
        EditorTest::TearDown();
        presettest::SetPathPreference(Persistence::kPresetPath, "not set");
        presettest::SetPathPreference(Persistence::kUserPath, "not set");
    }
    // The starting program with these values, named as the file, saved as a preset file.
    void WritePreset(const std::string& path, const std::map<int, float>& values) {
        RestoreStart();
        for (const auto& [index, value] : values) {
            ASSERT_NE(effect->getParameter(index), value) << index;
            effect->setParameter(index, value);
        }
        boost::filesystem::path file(path);
        effect->SetPresetName(file.stem().string());
        ASSERT_NE(effect->EditorCommand(kCommandSavePreset, &file, sizeof(void*)), 0);
        files[file.stem().string()] = path;
        RestoreStart();
    }
    // What a host's load of the preset file (its chunk, into a new instance) leaves.
    std::string HostLoadOf(const std::string& preset) {
        std::vector<char> chunk;
        EXPECT_TRUE(fxp::ReadProgramFile(&chunk, files.at(preset), nullptr));
        HostLoad host(std::string(chunk.begin(), chunk.end()));
        return ProgramChunk(host.effect);
    }
    // The program the editor started with, set as a host sets a chunk.
    void RestoreStart() { effect->setChunk(start.data(), VstInt32(start.size()), true); }
    void Click(long tag) { host->click(Centre(Control(tag))); }

    testsupport::TempFolder temp{"kelmora-user-loads"};
    std::string factory, user;
    std::map<std::string, std::string> files;  // by preset name
    std::vector<char> start;
};

// One way the user loads a preset: what is done first (not part of the load), the load itself,
// and the preset it ends on.
class UserLoadTable;
struct LoadRow {
    const char* name;
    std::function<void(UserLoadTable&)> before;
    std::function<void(UserLoadTable&)> load;
    const char* preset;  // the program's name afterwards
    const std::map<int, float>* values;
};

std::ostream& operator<<(std::ostream& out, const LoadRow& row) {
    return out << row.name;
}

class UserLoadTable : public UserLoads, public ::testing::WithParamInterface<LoadRow> {
public:
    using UserLoads::Click;
    void Choose(std::vector<std::string> path) {
        host->menus().choose(std::move(path));
        Click(kPresetMenuTag);
    }
    void AnswerFileDialog(const std::string& path) { host->files().answer(std::vector<std::string>{path}); }
    std::string MineFile() const { return user + "/Mine.fxp"; }
};

// The load leaves the program a host's load of the same file leaves, bit for bit, and the host
// hears each changed parameter in one gesture, then one display update.
TEST_P(UserLoadTable, LeavesTheHostsStateAndTellsEachChangedParameterOnce) {
    const LoadRow& row = GetParam();
    Open();
    Idle(2);
    if (row.before) row.before(*this);
    RestoreStart();
    Idle(2);
    ClearHostCalls();
    const std::vector<float> before = HostValues(*effect);
    row.load(*this);
    Idle(2);
    const std::vector<float> after = HostValues(*effect);
    const std::string record = HostRecord();

    std::set<int> changed, expected;
    for (int index = 0; index < kHostParameterCount; ++index)
        if (after[size_t(index)] != before[size_t(index)]) changed.insert(index);
    for (const auto& [index, value] : *row.values) {
        expected.insert(index);
        EXPECT_NEAR(after[size_t(index)], value, 1e-6f) << index;
    }
    ASSERT_EQ(changed, expected);  // the file's values, and nothing else, are new
    EXPECT_EQ(Preset()->GetName(), row.preset);
    EXPECT_EQ(UserLoadFaults(record, changed, after), "") << record;
    EXPECT_FALSE(editor->IsPresetModified());
    const std::string loaded = ProgramChunk(*effect);
    EXPECT_EQ(loaded, HostLoadOf(row.preset));

    // What the host saves (its project keeps the chunk) and reopens is what was loaded.
    HostLoad reopened(loaded);
    EXPECT_EQ(ProgramChunk(reopened.effect), loaded);
    EXPECT_EQ(HostValues(reopened.effect), after);
}

const LoadRow kLoadRows[] = {
    {"FactoryMenuEntry", nullptr,
     [](UserLoadTable& t) {
         t.Choose({"Factory", "Halls", "Big Hall"});
     },
     "Big Hall", &kBigHall},
    {"UserMenuEntry", nullptr,
     [](UserLoadTable& t) {
         t.Choose({"User", "Mine"});
     },
     "Mine", &kMine},
    {"UserMenuEntrySlightChange", nullptr,
     [](UserLoadTable& t) {
         t.Choose({"User", "Slight"});
     },
     "Slight", &kSlight},
    {"NextArrow", nullptr, [](UserLoadTable& t) { t.Click(kNextPresetTag); }, "Big Hall", &kBigHall},
    {"PreviousArrow",
     [](UserLoadTable& t) {
         t.Click(kNextPresetTag);
         t.Click(kNextPresetTag);
     },
     [](UserLoadTable& t) { t.Click(kPreviousPresetTag); }, "Big Hall", &kBigHall},
    {"LoadDialog", nullptr,
     [](UserLoadTable& t) {
         t.AnswerFileDialog(t.MineFile());
         t.Choose({"Load Preset"});
     },
     "Mine", &kMine},
};

INSTANTIATE_TEST_SUITE_P(EveryPath, UserLoadTable, ::testing::ValuesIn(kLoadRows),
                         [](const ::testing::TestParamInfo<LoadRow>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(UserLoads, LoadsTheHostMakesSendNothingBack) {
    Open();
    Idle(2);
    // A program change and a chunk, each changing values the editor shows.
    effect->setProgram(1);
    for (const auto& [index, value] : kBigHall) effect->setParameter(index, value);
    effect->setProgram(0);
    Idle(2);
    ClearHostCalls();
    std::vector<float> before = HostValues(*effect);
    effect->setProgram(1);
    Idle(2);
    EXPECT_NE(HostValues(*effect), before);
    effect->setProgram(0);
    for (const auto& [index, value] : kMine) effect->setParameter(index, value);
    void* data = nullptr;
    const VstInt32 size = effect->getChunk(&data, true);
    const std::vector<char> chunk(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    RestoreStart();
    Idle(2);
    ClearHostCalls();
    before = HostValues(*effect);
    effect->setChunk(const_cast<char*>(chunk.data()), size, true);
    Idle(2);
    EXPECT_NE(HostValues(*effect), before);
    EXPECT_EQ(HostRecord(), "");
    // The autoload of a new instance.
    boost::filesystem::copy_file(user + "/Mine.fxp", user + "/autoload.fxp");
    Naldor_vst autoloaded(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor);
    EXPECT_NEAR(autoloaded.getParameter(kPredelay), kMine.at(kPredelay), 1e-6f);
    EXPECT_EQ(HostRecord(), "");
}

// A host may delete the plug-in while the user still drags a control: the gesture the host heard
// begin is ended, once.
TEST_F(UserLoads, DeletingThePluginMidGestureEndsIt) {
    Open();
    Idle(2);
    ClearHostCalls();
    editor->beginEdit(kDecay);  // as a knob does at its press
    editor->automateEdit(kDecay, 0.25f);
    effect.reset();
    editor = nullptr;
    EXPECT_EQ(HostRecord(), "b3 a3=0.250000 e3");
}

}  // namespace
}  // namespace editortest
