#pragma once
// Runs ZelvoPanel's front end in-process on the offscreen Qt platform, with a temporary
// working folder, the simulated device library and a script of steps that run while the
// program's own message loop does.
#include "panel/core/ControlIds.h"
#include "panel/qt/PanelFrontEnd.h"
#include "platform/hid/sim/simhid_control.h"

#include <QApplication>
#include <QTimer>
#include <dlfcn.h>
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

// The simulated device the panel loads, steered through its script interface.
class SimDevice {
public:
    SimDevice() {
        handle_ = ::dlopen((std::filesystem::path(PLATFORM_HID_SIM_DIR) / PEMBRI_LIBRARY_FILE_NAME).c_str(), RTLD_NOW);
        if (!handle_) return;
        reset = fn<SIMHID_Reset_fn>("SIMHID_Reset");
        getSettings = fn<SIMHID_GetSettings_fn>("SIMHID_GetSettings");
        outputCount = fn<SIMHID_OutputCount_fn>("SIMHID_OutputCount");
        getOutput = fn<SIMHID_GetOutput_fn>("SIMHID_GetOutput");
        clearOutputs = fn<SIMHID_ClearOutputs_fn>("SIMHID_ClearOutputs");
        reset();
    }
    ~SimDevice() {
        if (handle_) ::dlclose(handle_);
    }
    bool loaded() const { return handle_ != nullptr; }
    std::vector<std::array<uint8_t, 16>> outputs() const {
        std::vector<std::array<uint8_t, 16>> all(static_cast<size_t>(outputCount()));
        for (size_t i = 0; i < all.size(); ++i) getOutput(static_cast<int>(i), all[i].data());
        return all;
    }

    SIMHID_Reset_fn reset = nullptr;
    SIMHID_GetSettings_fn getSettings = nullptr;
    SIMHID_OutputCount_fn outputCount = nullptr;
    SIMHID_GetOutput_fn getOutput = nullptr;
    SIMHID_ClearOutputs_fn clearOutputs = nullptr;

private:
    template <typename Fn>
    Fn fn(const char* name) {
        return reinterpret_cast<Fn>(::dlsym(handle_, name));
    }
    void* handle_ = nullptr;
};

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
    Script& then(std::string what, Action action) { return when(std::move(what), [] { return true; }, std::move(action)); }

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
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvopanel-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void postExitCommand(host::DialogHost& host) {
    host.post(host::WM_COMMAND, host::makeWParam(static_cast<uint16_t>(core::idc::kExitCommand), 0));
}

}  // namespace panel::qt::testing
