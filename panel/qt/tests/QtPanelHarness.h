#pragma once
// Runs ZelvoPanel's front end in-process on the offscreen Qt platform, with a temporary
// working folder, the simulated device library (the test runs beside it, see SimHid) and a
// script of steps that run while the program's own message loop does.
#include "panel/core/ControlIds.h"
#include "panel/qt/PanelFrontEnd.h"
#include "panel/tests/PanelTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace panel::qt::testing {

// One QApplication on the offscreen platform for the whole test program.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "panel_qt_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        app_->setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

// Registered once for the whole test program, whichever files include this.
inline ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Steps that run in order inside the program's loop: each waits for its condition, then acts.
// A step that does not come true in time fails the test and ends the program.
class Script {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    Script& when(std::string what, Condition condition, Action action = {}) {
        steps_.push_back({std::move(what), std::move(condition), std::move(action)});
        return *this;
    }
    Script& then(std::string what, Action action) {
        return when(
            std::move(what), [] { return true; }, std::move(action));
    }

    // Starts ticking; `abort` ends the program when a step times out.
    void start(std::function<void()> abort, std::chrono::milliseconds perStep = std::chrono::seconds(10)) {
        abort_ = std::move(abort);
        perStep_ = perStep;
        stepStarted_ = std::chrono::steady_clock::now();
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
    }
    bool finished() const { return steps_.empty(); }

private:
    struct Step {
        std::string what;
        Condition condition;
        Action action;
    };
    void tick() {
        while (!steps_.empty()) {
            Step& step = steps_.front();
            if (!step.condition()) {
                if (std::chrono::steady_clock::now() - stepStarted_ > perStep_) {
                    ADD_FAILURE() << "timed out waiting for: " << step.what;
                    steps_.clear();
                    timer_.stop();
                    abort_();
                }
                return;
            }
            Step done = std::move(step);
            steps_.pop_front();
            stepStarted_ = std::chrono::steady_clock::now();
            if (done.action) done.action();
        }
        timer_.stop();
    }
    std::deque<Step> steps_;
    QTimer timer_;
    std::function<void()> abort_;
    std::chrono::milliseconds perStep_{};
    std::chrono::steady_clock::time_point stepStarted_;
};

// A fresh temporary folder, removed at the end.
using testsupport::TempFolder;

inline void postExitCommand(host::DialogHost& host) {
    host.post(host::WM_COMMAND, host::makeWParam(static_cast<uint16_t>(core::idc::kExitCommand), 0));
}

}  // namespace panel::qt::testing
