/*
 * Gives each test a plug-in with an open headless editor and keeps one process-wide log of the
 * calls the plug-in makes to its host. SetUp builds the effect with a static callback that feeds
 * the log, then opens the editor; TearDown compares the logged gesture counts before it closes the
 * editor and drops the effect. The log outlives a single test, so SetUp clears it before the
 * effect is built.
 */
#include "EditorFixture.h"

#include "platform/vst2/aeffectx.h"

namespace gpftest {

RecordingHost& RecordingHost::instance() {
    static RecordingHost host;
    return host;
}

intptr_t RecordingHost::callback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
    RecordingHost& host = instance();
    {
        std::lock_guard guard(host.lock);
        host.calls.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterSizeWindow:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 1;
        default:
            return 0;
    }
}

int RecordingHost::count(int32_t opcode) {
    return int(of(opcode).size());
}

std::vector<HostCall> RecordingHost::of(int32_t opcode) {
    std::lock_guard guard(lock);
    std::vector<HostCall> found;
    for (const HostCall& call : calls)
        if (call.opcode == opcode) found.push_back(call);
    return found;
}

void RecordingHost::clear() {
    std::lock_guard guard(lock);
    calls.clear();
}

void EditorTest::SetUp() {
    registerGuiPictures();
    // Set before the effect is built and taken back only after it is gone, so the effect lives
    // wholly within the test's own configuration folder.
    configHome = std::make_unique<testsupport::ScopedEnv>("XDG_CONFIG_HOME", config.path().string());
    RecordingHost::instance().clear();
    effect = std::make_unique<GenericPluginFramework::GPFTestPluginWithEditor>(&RecordingHost::callback);
    ASSERT_GE(effect->Initialize(), 0);
    editor = dynamic_cast<GenericPluginFramework::GPFTestEditor*>(effect->getEditor());
    ASSERT_NE(editor, nullptr);
    open();
}

void EditorTest::open() {
    ASSERT_TRUE(editor->open(nullptr));
    ASSERT_NE(editor->getFrame(), nullptr);
    host = headless::HeadlessFrame::of(*editor->getFrame());
    ASSERT_NE(host, nullptr);
    idle();
}

void EditorTest::TearDown() {
    // Every edit gesture the editor began, it ended.
    RecordingHost& recorder = RecordingHost::instance();
    EXPECT_EQ(recorder.count(audioMasterBeginEdit), recorder.count(audioMasterEndEdit));
    // The frame is null when a test has closed the editor itself, so it is not closed twice.
    if (editor && editor->getFrame()) editor->close();
    effect.reset();
    configHome.reset();
}

CPoint EditorTest::centre(CControl* control) {
    const CRect& r = control->getViewSize();
    return CPoint(r.left + r.width() / 2, r.top + r.height() / 2);
}

}  // namespace gpftest
