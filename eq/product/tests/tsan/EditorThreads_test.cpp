// The equalizer's editor open (headless) on its own thread, idling and changing programs as a
// host's user-interface thread does, while audio blocks and automation run on others. Run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "eq/product/editor/TrevkaEQEditor.h"
#include "eq/product/tests/TrevkaEQTestHost.h"

using namespace GenericPluginFramework;

TEST(TrevkaEQThreads, OpenEditorAgainstAutomationProgramsAndProcessing) {
    TrevkaEQPlugin::SetEditorFactory(&CreateTrevkaEQEditor);
    trevkatest::Instance eq(44100.0f, 128);
    TrevkaEQPlugin::SetEditorFactory(nullptr);
    ASSERT_TRUE(eq.effect);
    auto* editor = dynamic_cast<TrevkaEQEditor*>(eq.effect->getEditor());
    ASSERT_NE(editor, nullptr);
    TrevkaEQPlugin& effect = *eq.effect;

    std::atomic<bool> stop{false};
    std::atomic<bool> closeEditor{false};
    std::atomic<bool> opened{false};
    std::thread ui([&] {
        ASSERT_TRUE(editor->open(nullptr));
        opened.store(true);
        // Program changes come from the user-interface thread, as hosts make them.
        for (int n = 0; !closeEditor.load(); ++n) {
            editor->idle();
            if (n % 20 == 19) effect.setProgram(n / 20 % 15);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        editor->close();
    });
    while (!opened.load()) std::this_thread::yield();
    std::thread audio([&] {
        std::vector<float> l(128), r(128), ol(128), orr(128);
        float phase = 0;
        while (!stop.load()) {
            for (int i = 0; i < 128; ++i) l[i] = r[i] = 0.8f * std::sin(phase += 0.03f);
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            effect.processReplacing(in, out, 128);
        }
    });
    std::thread automation([&] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> index(0, 59);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        while (!stop.load()) effect.setParameterAutomated(index(rng), value(rng));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop.store(true);
    audio.join();
    automation.join();
    // The editor closes once the other threads are quiet: the framework editor's own check of
    // its frame from other threads is not synchronised with its close.
    closeEditor.store(true);
    ui.join();
}
