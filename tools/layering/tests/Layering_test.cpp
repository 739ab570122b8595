#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/layering/IncludeRules.h"
#include "tools/testsupport/TempFolder.h"

namespace fs = std::filesystem;

namespace {

fs::path sourceRoot() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    return root ? fs::path(root) : fs::path(".");
}

std::vector<layering::LayerRule> projectRules() {
    return layering::ParseLayerTable(testsupport::readFile(sourceRoot() / "docs/ARCHITECTURE.md"));
}

std::string describeAll(const std::vector<layering::Violation>& violations) {
    std::string text;
    for (const auto& v : violations) text += layering::Describe(v) + "\n";
    return text;
}

TEST(Layering, TheProjectTreeFollowsTheArchitecturePage) {
    const auto rules = projectRules();
    ASSERT_GT(rules.size(), 20u) << "the layer table of docs/ARCHITECTURE.md was not found";
    const auto violations = layering::CheckTree(sourceRoot(), rules);
    EXPECT_TRUE(violations.empty()) << describeAll(violations);
    EXPECT_EQ(layering::FindCycle(rules), std::vector<std::string>{}) << "the layer table has a cycle";
}

TEST(Layering, TableRowsAndTheirEntriesAreRead) {
    const auto rules = layering::ParseLayerTable(
        "# Page\n| not | this |\n|---|---|\n| `a` | `b` |\n"
        "## Layers\ntext\n\n| folder | may include |\n|---|---|\n"
        "| `platform/os` | nothing else |\n| `reverb/engine` | `reverb/sync` `platform/os` `<X11/*>` |\n"
        "\n| `after` | the table ended |\n");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].folder, "platform/os");
    EXPECT_TRUE(rules[0].mayInclude.empty());
    EXPECT_EQ(rules[1].folder, "reverb/engine");
    EXPECT_EQ(rules[1].mayInclude, (std::vector<std::string>{"reverb/sync", "platform/os", "<X11/*>"}));
}

bool isProjectPath(const std::string& header) {
    for (const char* top : {"platform/", "reverb/", "eq/", "panel/", "tools/", "bench/"}) {
        if (header.rfind(top, 0) == 0) return true;
    }
    return false;
}

// A tiny tree checked against the project's own rules: one file including one header (written
// into the tree unless it is a system header).
struct IncludeCase {
    const char* from;
    const char* include;  // as written after #include
    bool allowed;
};

// An allowed include leaves the tree clean; a forbidden one is the only report, at its line.
void expectVerdict(const std::vector<layering::Violation>& violations, const IncludeCase& c, int line) {
    if (c.allowed) {
        EXPECT_TRUE(violations.empty()) << describeAll(violations);
    } else {
        ASSERT_EQ(violations.size(), 1u) << describeAll(violations);
        EXPECT_EQ(violations[0].file, c.from);
        EXPECT_EQ(violations[0].line, line);
    }
}

const IncludeCase kCases[] = {
    // the engine sits below the shell and may use only the lock helpers and platform/os
    {"reverb/engine/Reverb.cpp", "\"reverb/sync/CriticalSection.h\"", true},
    {"reverb/engine/Reverb.cpp", "\"reverb/shell/Naldor_vst.h\"", false},
    {"reverb/engine/Reverb.cpp", "\"../shell/Naldor_vst.h\"", false},  // relative paths are resolved
    {"reverb/engine/Reverb.cpp", "\"platform/vstgui/CView.h\"", false},
    {"reverb/shell/Naldor_vst.cpp", "\"reverb/engine/ReverbBase.h\"", true},
    {"reverb/shell/Naldor_vst.cpp", "\"reverb/editor/NaldorEditor.h\"", false},
    {"reverb/editor/NaldorEditor.cpp", "\"reverb/presets/PresetMenu.h\"", true},
    {"reverb/presets/PresetMenu.cpp", "\"reverb/editor/NaldorEditor.h\"", false},  // no way back up
    {"reverb/controls/CKnobEx.cpp", "\"reverb/shell/Naldor_vst.h\"", false},
    {"reverb/params/ParamTable.cpp", "\"reverb/engine/ReverbBase.h\"", false},
    // angle brackets find project headers too: the root is on every include path
    {"reverb/engine/Reverb.cpp", "<reverb/shell/Naldor_vst.h>", false},
    {"reverb/shell/Naldor_vst.cpp", "<reverb/engine/ReverbBase.h>", true},
    {"reverb/shell/Naldor_vst.cpp", "<reverb/shell/tests/EffectFixture.h>", false},
    {"reverb/editor/widgets/Thing.cpp", "\"reverb/controls/CKnobEx.h\"", true},  // inherits its parent's row
    // no product includes another, nor tools/
    {"reverb/shell/Naldor_vst.cpp", "\"eq/common/CommonObject.h\"", false},
    {"eq/product/TrevkaEq.cpp", "\"reverb/engine/ReverbBase.h\"", false},
    {"panel/core/PembriHidCtlDlg.cpp", "\"reverb/sync/CriticalSection.h\"", false},
    {"reverb/shell/Naldor_vst.cpp", "\"tools/testsupport/TempFolder.h\"", false},
    // platform sits below every product
    {"platform/os/clock.cpp", "\"reverb/sync/CriticalSection.h\"", false},
    {"platform/vst2/AudioEffect.cpp", "\"platform/os/clock.h\"", true},
    // the framework core builds without the kit; its GUI part may use it
    {"eq/gpf/GPFEffect.cpp", "\"platform/vstgui/CView.h\"", false},
    {"eq/gpf/gui/GPFVstEditor.cpp", "\"platform/vstgui/CView.h\"", true},
    {"eq/gpf/GPFEffect.cpp", "\"eq/gpf/gui/GPFVstEditor.h\"", false},
    {"eq/product/TrevkaEq.cpp", "\"eq/gpf/gui/GPFVstEditor.h\"", true},
    // the kit core never sees Xlib or the X11 backend; the backend may
    {"platform/vstgui/CFrame.cpp", "<X11/Xlib.h>", false},
    {"platform/vstgui/CFrame.cpp", "\"platform/vstgui/x11/X11Frame.h\"", false},
    {"platform/vstgui/x11/X11Frame.cpp", "<X11/Xlib.h>", true},
    {"platform/vstgui/x11/X11Frame.cpp", "\"platform/vstgui/CView.h\"", true},
    {"platform/vstgui/CFrame.cpp", "<cairo.h>", true},  // families the table does not name are free
    // only the Qt front end sees Qt
    {"panel/core/PembriHidCtlDlg.cpp", "<QWidget>", false},
    {"panel/qt/MainWindow.cpp", "<QWidget>", true},
    {"panel/core/PembriHidCtlDlg.cpp", "\"panel/qt/MainWindow.h\"", false},
    // test code may use backends, simulators and tools; product code may not use test code
    {"reverb/shell/tests/Effect_test.cpp", "\"tools/testsupport/TempFolder.h\"", true},
    {"reverb/shell/tests/Effect_test.cpp", "\"platform/vstgui/headless/HeadlessFrame.h\"", true},
    {"panel/qt/tests/Harness.cpp", "\"panel/tests/PanelTestSupport.h\"", true},
    {"reverb/shell/tests/Effect_test.cpp", "\"eq/common/CommonObject.h\"", false},
    {"reverb/shell/tests/Effect_test.cpp", "\"panel/tests/PanelTestSupport.h\"", false},
    {"reverb/shell/Naldor_vst.cpp", "\"reverb/shell/tests/EffectFixture.h\"", false},
    {"tools/vsthost/Host.cpp", "\"platform/vst2/aeffect.h\"", true},
    {"reverb/controls/tests/x11/RealPointer_test.cpp", "<X11/extensions/XTest.h>", true},
    {"eq/gpf/gui/tests/x11/EditorX11_test.cpp", "\"tools/vsthost/tests/TestFiles.h\"", true},
    // shared test fixtures live in tools/testsupport, not in another top folder's tests
    {"reverb/controls/tests/ControlsFixture.h", "\"tools/testsupport/KitFixture.h\"", true},
    {"reverb/controls/tests/ControlsFixture.h", "\"platform/vstgui/tests/Fixture.h\"", false},
    // the editors register the pictures drawn at build time through the kit; product code never
    // reaches into tools/, while the art generator reads the reverb's layout table and no more
    {"eq/product/editor/TrevkaEQEditor.cpp", "\"platform/vstgui/PictureSets.h\"", true},
    {"eq/gpf/gui/testplugin/GPFTestEditor.cpp", "\"platform/vstgui/PictureSets.h\"", true},
    {"eq/product/editor/TrevkaEQEditor.cpp", "\"tools/artgen/PictureSets.h\"", false},
    {"reverb/editor/EditorControls.h", "\"tools/artgen/ReverbLayout.h\"", false},
    {"eq/product/editor/TrevkaEQEditor.cpp", "\"tools/vsthost/Host.h\"", false},
    {"platform/vstgui/CFrame.cpp", "\"tools/testsupport/KitFixture.h\"", false},
    {"tools/artgen/ReverbArt.cpp", "\"reverb/editor/ReverbLayout.h\"", true},
    {"tools/artgen/ReverbArt.cpp", "\"reverb/editor/NaldorEditor.h\"", false},
    {"tools/artgen/ReverbArt.cpp", "\"eq/product/editor/EqLayout.h\"", false},
};

TEST(Layering, AForbiddenIncludeInAFixtureTreeIsReported) {
    const auto rules = projectRules();
    for (const IncludeCase& c : kCases) {
        SCOPED_TRACE(std::string(c.from) + " includes " + c.include);
        testsupport::TempFolder tree("layering");
        const std::string header = std::string(c.include).substr(1, std::string(c.include).size() - 2);
        const bool projectHeader = c.include[0] == '"' || isProjectPath(header);
        if (projectHeader) {
            const fs::path target = (fs::path(c.from).parent_path() / header).lexically_normal();
            const bool relative = header.rfind("..", 0) == 0;
            tree.write(relative ? target.string() : header, "#pragma once\n");
        }
        tree.write(c.from, "// fixture\n#include <vector>\n  #  include " + std::string(c.include) + "\n");

        expectVerdict(layering::CheckTree(tree.path(), rules), c, 3);
    }
}

// Quoted includes are found beside the file, from the root and from the folders the CMakeLists
// put on the include path; one found nowhere would pass as a system header, so product code fails.
TEST(Layering, QuotedIncludesResolveThroughTheBuildsIncludeFolders) {
    const IncludeCase cases[] = {
        {"reverb/engine/Reverb.cpp", "\"Missing.h\"", false},
        {"reverb/engine/Reverb.cpp", "\"reverb/engine/Gone.h\"", false},
        {"reverb/engine/tests/Reverb_test.cpp", "\"Missing.h\"", true},  // tests may quote a system header
        {"reverb/engine/Reverb.cpp", "<Missing.h>", true},               // a system header
        // platform/os/CMakeLists.txt puts platform/ on the path through ${CMAKE_CURRENT_SOURCE_DIR}/..
        {"platform/os/tests/clock_test.cpp", "\"os/clock.h\"", true},
        {"reverb/engine/Reverb.cpp", "\"vstgui/CView.h\"", false},
        {"reverb/engine/Reverb.cpp", "<vstgui/CView.h>", false},
        // reverb/editor/CMakeLists.txt puts the preset tests' folder on its tests' path
        {"reverb/editor/tests/Dispatch_test.cpp", "\"PresetTestSupport.h\"", true},
        {"reverb/editor/NaldorEditor.cpp", "\"PresetTestSupport.h\"", false},
        {"eq/common/tests/Common_test.cpp", "\"PresetTestSupport.h\"", false},
    };
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " includes " + c.include);
        testsupport::TempFolder tree("layering");
        tree.write("platform/os/CMakeLists.txt",
                   "add_library(platform_os STATIC clock.cpp)\n"
                   "target_include_directories(platform_os PUBLIC ${PROJECT_SOURCE_DIR} "
                   "${CMAKE_CURRENT_SOURCE_DIR}/..)\n");
        tree.write("reverb/editor/CMakeLists.txt",
                   "# the preset tests' helpers\ntarget_include_directories(reverb_editor_tests PRIVATE\n"
                   "  ${PROJECT_SOURCE_DIR}/reverb/presets/tests ${CMAKE_CURRENT_BINARY_DIR}/generated)\n");
        tree.write("platform/os/clock.h", "#pragma once\n");
        tree.write("platform/vstgui/CView.h", "#pragma once\n");
        tree.write("reverb/presets/tests/PresetTestSupport.h", "#pragma once\n");
        tree.write(c.from, "#include " + std::string(c.include) + "\n");

        expectVerdict(layering::CheckTree(tree.path(), projectRules()), c, 1);
    }
}

// Two rows that allow each other, directly or through others, make two layers one; the table of
// the page itself is checked in the first test.
TEST(Layering, ACycleInTheTableIsFound) {
    struct Case {
        const char* table;
        std::vector<std::string> cycle;
    };
    const Case cases[] = {
        {"| `a` | `b` |\n| `b` | `a` |\n", {"a", "b", "a"}},
        {"| `a` | `b` `x` |\n| `b` | `c` |\n| `c` | `x` `a` |\n| `x` | nothing else |\n",
         {"a", "b", "c", "a"}},
        {"| `top` | `lib/*` |\n| `lib/gui` | `top` |\n| `lib` | nothing |\n", {"top", "lib/gui", "top"}},
        // a subfolder's row allowing its parent is no cycle: the parent does not reach into it
        {"| `eq/gpf` | `eq/common` |\n| `eq/gpf/gui` | `eq/gpf` `eq/common` |\n| `eq/common` | x |\n", {}},
        {"| `a` | `<X11/*>` `a` |\n", {}},
        // a file entry leads to the row holding the file
        {"| `tools/artgen` | `reverb/editor/Layout.h` |\n| `reverb/editor` | `tools/artgen` |\n",
         {"tools/artgen", "reverb/editor", "tools/artgen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const auto rules = layering::ParseLayerTable(
            std::string("## Layers\n| folder | may include |\n|---|---|\n") + c.table);
        EXPECT_EQ(layering::FindCycle(rules), c.cycle);
    }
}

// A row that names tools/ does not open it to product code: the check refuses the include with
// its own reason, and test code keeps its way in.
TEST(Layering, ProductCodeNeverIncludesToolsWhateverTheTableSays) {
    const auto rules = layering::ParseLayerTable(
        "## Layers\n| folder | may include |\n|---|---|\n"
        "| `reverb/editor` | `tools/artgen` `tools/artgen/ReverbLayout.h` |\n"
        "| `tools/artgen` | nothing else |\n");
    testsupport::TempFolder tree("layering");
    tree.write("tools/artgen/ReverbLayout.h", "#pragma once\n");
    tree.write("reverb/editor/EditorControls.h", "#pragma once\n#include \"tools/artgen/ReverbLayout.h\"\n");
    tree.write("reverb/editor/tests/Layout_test.cpp", "#include \"tools/artgen/ReverbLayout.h\"\n");
    const auto violations = layering::CheckTree(tree.path(), rules);
    ASSERT_EQ(violations.size(), 1u) << describeAll(violations);
    EXPECT_EQ(violations[0].file, "reverb/editor/EditorControls.h");
    EXPECT_EQ(violations[0].line, 2);
    EXPECT_NE(violations[0].reason.find("only tools and test code"), std::string::npos);
}

TEST(Layering, AFolderWithoutARowIsReported) {
    testsupport::TempFolder tree("layering");
    tree.write("reverb/newthing/Thing.cpp", "#include <vector>\n");
    const auto violations = layering::CheckTree(tree.path(), projectRules());
    ASSERT_EQ(violations.size(), 1u) << describeAll(violations);
    EXPECT_NE(violations[0].reason.find("no row"), std::string::npos);
}

}  // namespace
