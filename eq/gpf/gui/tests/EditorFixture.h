// The framework's test plug-in with its editor, opened headless, and a host that records what
// the plug-in tells it (automation, edit gestures, window sizes).
#pragma once

#include "GuiFixture.h"
#include "eq/gpf/gui/testplugin/GPFTestEditor.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace gpftest {

struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// What the plug-in asked of its host, for the one effect a test makes at a time.
struct RecordingHost {
    std::mutex lock;
    std::vector<HostCall> calls;

    static RecordingHost& instance();
    static intptr_t callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);
    int count(int32_t opcode);
    std::vector<HostCall> of(int32_t opcode);
    void clear();
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GenericPluginFramework::GPFVstPreset* program() { return effect->GetCurrentPreset(); }
    GenericPluginFramework::GPFParameterBase* parameter(int32_t index) {
        return program()->GetParameter(index);
    }
    // Centre of a control, in frame coordinates.
    static CPoint centre(CControl* control);
    // One idle of the editor as the host gives it.
    void idle() { editor->idle(); }
    void open();

    testsupport::TempFolder config;
    std::unique_ptr<testsupport::ScopedEnv> configHome;
    std::unique_ptr<GenericPluginFramework::GPFTestPluginWithEditor> effect;
    GenericPluginFramework::GPFTestEditor* editor = nullptr;
    headless::HeadlessFrame* host = nullptr;
};

}  // namespace gpftest
