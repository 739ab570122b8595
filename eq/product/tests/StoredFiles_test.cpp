// What earlier builds wrote (tests/stored/: a host's program chunk, a preset file) loads with the
// values it was written with, whatever the host now sees as the parameters' names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "eq/common/CommonFileSpec.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/product/tests/TrevkaEQTestHost.h"
#include "tools/testsupport/HostOrder.h"
#include "tools/testsupport/ScopedDrive.h"
#include "tools/testsupport/TempFolder.h"

using namespace GenericPluginFramework;
using trevkatest::Instance;

namespace {

std::filesystem::path StoredFolder() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "eq/product/tests/stored";
}

// The 60 values and the program name, as a host reads them.
struct HostView {
    std::vector<float> values;
    std::string programName;
    bool operator==(const HostView& other) const {
        return values == other.values && programName == other.programName;
    }
};

HostView Read(Instance& eq) {
    AEffect* a = eq.effect->getAeffect();
    HostView view;
    for (int i = 0; i < a->numParams; ++i) view.values.push_back(a->getParameter(a, i));
    char name[kVstMaxProgNameLen + 1] = {};
    a->dispatcher(a, effGetProgramName, 0, 0, name, 0.0f);
    view.programName = name;
    return view;
}

// Every display text the host shows, joined with '|'.
std::string Displays(AEffect* a) {
    std::string joined;
    for (int i = 0; i < a->numParams; ++i) {
        char text[64] = {};
        a->dispatcher(a, effGetParamDisplay, i, 0, text, 0.0f);
        joined += (i > 0 ? "|" : "") + std::string(text);
    }
    return joined;
}

void PrintTo(const HostView& view, std::ostream* out) {
    *out << '"' << view.programName << '"';
    for (size_t i = 0; i < view.values.size(); ++i) *out << ' ' << i << '=' << view.values[i];
}

}  // namespace

TEST(StoredFiles, AnEarlierProgramChunkLoadsItsValues) {
    // The chunk was saved after the host chose "Bassdrum" and then set these parameters.
    Instance made;
    ASSERT_TRUE(made.effect);
    AEffect* m = made.effect->getAeffect();
    m->dispatcher(m, effSetProgram, 0, 1, nullptr, 0.0f);
    const std::pair<int, float> edits[] = {{24, 0.7f}, {33, 0.2f}, {41, 0.9f},
                                           {53, 0.0f}, {58, 0.6f}, {14, 0.0f}};
    for (const auto& [index, value] : edits) m->setParameter(m, index, value);

    Instance loaded;
    ASSERT_TRUE(loaded.effect);
    AEffect* a = loaded.effect->getAeffect();
    std::string chunk = testsupport::readFile(StoredFolder() / "bassdrum-edited.chunk");
    ASSERT_EQ(chunk.size(), 2221u);
    const auto size = static_cast<VstIntPtr>(chunk.size());
    EXPECT_EQ(a->dispatcher(a, effSetChunk, 1, size, chunk.data(), 0.0f), size);
    EXPECT_EQ(Read(loaded), Read(made));
}

TEST(StoredFiles, AnEarlierPresetFileLoadsItsValues) {
    // The factory program "Deep left - Bright righ" as a preset file.
    Instance factory;
    ASSERT_TRUE(factory.effect);
    AEffect* f = factory.effect->getAeffect();
    f->dispatcher(f, effSetProgram, 0, 8, nullptr, 0.0f);

    Instance loaded;
    ASSERT_TRUE(loaded.effect);
    testsupport::ScopedDrive drive('S', StoredFolder());
    CommonFileSpec file;
    ASSERT_GE(file.SetPath("S:\\deep-left-bright-right.gpf"), 0);
    ASSERT_EQ(GPFLoadPresetFile(loaded.effect.get(), file), 0);
    EXPECT_EQ(Read(loaded), Read(factory));
}

// Chunks and a preset file written before the levels' conversions were made exact show what they
// showed then (the texts below are that build's), levels at 0 dB, elsewhere and after a host's
// echo included; setting back what the host reads then leaves the program as loaded.
TEST(StoredFiles, EarlierFilesShowTheValuesTheyShowedThen) {
    const std::string bands =
        "0.000000|0.000000|0|80.0|1.0|0.0|0.0|1.000000|1.000000|0|120.0|0.8|7.0|7.0|1.000000|1.000000|3|"
        "350.0|1.0|-inf|-inf|0.000000|0.000000|0| 1100|1.5|0.0|0.0|1.000000|1.000000|0| 2850|0.9|8.0|8.0|"
        "0.000000|0.000000|0| 4000|1.0|0.0|0.0|1.000000|1.000000|2| 4200| 9dB|-8.0|-8.0|";
    const std::string bassdrum = bands + "+0.0|+0.0|+0.0|+0.0|1|0|0.0|0.0|1|0.0|0.0";
    std::string edited = bands + "-10.4|+0.0|+3.6|-3.1|1|0|0.0|0.0|1|-10.4|6.7";
    edited.replace(edited.find("80.0"), 4, "231.6");
    const struct Case {
        const char* file;
        std::string displays;
    } cases[] = {
        {"bassdrum.chunk", bassdrum},
        {"bassdrum-levels.chunk", edited},
        {"bassdrum-levels.gpf", edited},
        {"bassdrum-edited.chunk",
         "0.000000|0.000000|0|80.0|1.0|0.0|0.0|1.000000|1.000000|0|120.0|0.8|7.0|7.0|0.000000|1.000000|3|350."
         "0|"
         "1.0|-inf|-inf|0.000000|0.000000|0| 2683|1.5|0.0|0.0|1.000000|1.000000|0| "
         "2850|0.9|-10.8|8.0|0.000000|"
         "0.000000|0| 4000|1.0|0.0|14.4|1.000000|1.000000|2| 4200| "
         "9dB|-8.0|-8.0|+0.0|-22.4|+0.0|+0.0|0|0|0.0|"
         "0.0|1|22.4|0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Instance eq;
        ASSERT_TRUE(eq.effect);
        AEffect* a = eq.effect->getAeffect();
        const std::string name = c.file;
        if (name.ends_with(".chunk")) {
            std::string chunk = testsupport::readFile(StoredFolder() / name);
            ASSERT_FALSE(chunk.empty());
            const auto size = static_cast<VstIntPtr>(chunk.size());
            ASSERT_EQ(a->dispatcher(a, effSetChunk, 1, size, chunk.data(), 0.0f), size);
        } else {
            testsupport::ScopedDrive drive('S', StoredFolder());
            CommonFileSpec file;
            ASSERT_GE(file.SetPath(("S:\\" + name).c_str()), 0);
            ASSERT_EQ(GPFLoadPresetFile(eq.effect.get(), file), 0);
        }
        EXPECT_EQ(Displays(a), c.displays);
        const std::vector<char> loaded = testsupport::ProgramChunk(a);
        for (int i = 0; i < a->numParams; ++i) a->setParameter(a, i, a->getParameter(a, i));
        EXPECT_EQ(Displays(a), c.displays);
        EXPECT_EQ(testsupport::ProgramChunk(a), loaded);
    }
}
