// The factory programs shipped in reverb/presets/factory: each one is a preset file of this
// plug-in, loads, takes its file's name, is locked, and sounds different from the others.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <boost/filesystem/operations.hpp>

#include "PresetTestSupport.h"
#include "reverb/presets/PresetPaths.h"
#include "reverb/shell/FxpFile.h"
#include "tools/testsupport/RecordingMessages.h"

namespace fs = boost::filesystem;
using namespace Kelmora;

namespace {

TEST(FactoryPrograms, EveryFileLoadsAsADistinctLockedProgram) {
    // Created before the effect so that a message raised while it starts or loads is recorded; the
    // last check expects none.
    testsupport::RecordingMessages messages;
    // The test run has to set PROJECT_SOURCE_DIR to the root of the source tree.
    const fs::path folder = fs::path(std::getenv("PROJECT_SOURCE_DIR")) / "reverb/presets/factory";
    Naldor_vst effect(&presettest::QuietHost);
    std::set<std::string> folders;
    // A set keeps equal value lists once, so two programs with the same sound make it smaller than
    // the file count.
    std::set<std::vector<float>> sounds;
    int count = 0;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        if (it->path().extension() != ".fxp") continue;
        ++count;
        folders.insert(it->path().parent_path().filename().string());
        EXPECT_TRUE(PresetFileFilter(it->path())) << it->path();
        fs::path file = it->path();
        // Stops the test on a failed load, since the checks that follow would otherwise read the
        // program loaded before.
        ASSERT_NE(effect.EditorCommand(kCommandLoadPreset, &file, sizeof(void*)), 0) << file;
        EXPECT_EQ(effect.GetPresetName(), GUI::ProgramNameFromFile(file.string()));
        CPreset* program = effect.GetCurrentPreset();
        EXPECT_EQ(program->GetNormalized(kIsLocked), 1.0f) << file;
        std::vector<float> sound;
        for (int i = 0; i < kHostParameterCount; ++i) sound.push_back(program->GetNormalized(i));
        sounds.insert(sound);
    }
    // Without a lower bound an empty folder would skip every check in the loop. More programs may
    // be added freely, but a new folder name has to join the list below.
    EXPECT_GE(count, 8);
    EXPECT_EQ(static_cast<int>(sounds.size()), count);  // no two the same
    EXPECT_EQ(folders, (std::set<std::string>{"Echo", "Halls", "Plates", "Rooms"}));
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
