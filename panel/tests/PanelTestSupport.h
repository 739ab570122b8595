/*
 * Puts the panel dialog into a test process with simulated surroundings. PanelFixture::start()
 * builds a host and a dialog over the virtual clock, the recording desktop, the simulated driver
 * and the temporary folder. click() and spin() act as the user and settle; the test then reads
 * controls, INI files, recorded boxes and the reports SimHid collected. SimHid and the panel share
 * one loaded library and so one device state, which is why SimHid resets it at both ends of its
 * life.
 */
#pragma once
// Fixtures for the panel's tests: the simulated device (the very library instance the panel
// loads), a recording desktop, a temporary working folder (the shared test support's) and virtual time.
#include "panel/core/ControlIds.h"
#include "panel/core/MainDialogTemplate.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/core/PrivateProfile.h"
#include "panel/host/DialogHost.h"
#include "platform/hid/PembriLibrary.h"
#include "platform/hid/sim/simhid_control.h"
#include "platform/vaudio/SimulatedDriver.h"
#include "tools/testsupport/TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace panel::test {

using Report = std::array<uint8_t, 16>;
namespace idc = panel::core::idc;

// Drives the simulated device through functions looked up by name. dlopen returns the library
// already loaded for the same file, so what is set here is what the panel meets.
class SimHid {
public:
    SimHid() {
        handle_ = ::dlopen((platform::hid::programFolder() / PEMBRI_LIBRARY_FILE_NAME).c_str(),
                           RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw std::runtime_error("simulated device library not found beside the test");
        reset = get<SIMHID_Reset_fn>("SIMHID_Reset");
        setPresent = get<SIMHID_SetPresent_fn>("SIMHID_SetPresent");
        setSettingsRaw = get<SIMHID_SetSettings_fn>("SIMHID_SetSettings");
        getSettingsRaw = get<SIMHID_GetSettings_fn>("SIMHID_GetSettings");
        setReplyMode = get<SIMHID_SetReplyMode_fn>("SIMHID_SetReplyMode");
        ignoreNext = get<SIMHID_IgnoreNext_fn>("SIMHID_IgnoreNext");
        releaseHeld = get<SIMHID_ReleaseHeld_fn>("SIMHID_ReleaseHeld");
        sendStatusReport = get<SIMHID_SendStatusReport_fn>("SIMHID_SendStatusReport");
        sendRawRaw = get<SIMHID_SendRawReport_fn>("SIMHID_SendRawReport");
        outputCount = get<SIMHID_OutputCount_fn>("SIMHID_OutputCount");
        getOutput = get<SIMHID_GetOutput_fn>("SIMHID_GetOutput");
        clearOutputs = get<SIMHID_ClearOutputs_fn>("SIMHID_ClearOutputs");
        callCount = get<SIMHID_CallCount_fn>("SIMHID_CallCount");
        reset();
    }
    ~SimHid() {
        // Has to come before dlclose: the pointer leads into the library, which may be unloaded
        // once its last user closes it.
        reset();
        ::dlclose(handle_);
    }
    SimHid(const SimHid&) = delete;
    SimHid& operator=(const SimHid&) = delete;

    void setSettings(const std::array<uint8_t, 8>& s) { setSettingsRaw(s.data()); }
    std::array<uint8_t, 8> settings() {
        std::array<uint8_t, 8> s{};
        getSettingsRaw(s.data());
        return s;
    }
    void sendRaw(const Report& b, uintptr_t wParam = 254) { sendRawRaw(b.data(), wParam); }
    std::vector<Report> outputs() {
        std::vector<Report> all(static_cast<size_t>(outputCount()));
        for (size_t i = 0; i < all.size(); ++i) getOutput(static_cast<int>(i), all[i].data());
        return all;
    }
    // Output reports that carry a command (not the all-zero acknowledgement).
    std::vector<Report> commands() {
        std::vector<Report> out;
        for (const Report& r : outputs())
            if (r != Report{}) out.push_back(r);
        return out;
    }

    SIMHID_Reset_fn reset;
    SIMHID_SetPresent_fn setPresent;
    SIMHID_SetSettings_fn setSettingsRaw;
    SIMHID_GetSettings_fn getSettingsRaw;
    SIMHID_SetReplyMode_fn setReplyMode;
    SIMHID_IgnoreNext_fn ignoreNext;
    SIMHID_ReleaseHeld_fn releaseHeld;
    SIMHID_SendStatusReport_fn sendStatusReport;
    SIMHID_SendRawReport_fn sendRawRaw;
    SIMHID_OutputCount_fn outputCount;
    SIMHID_GetOutput_fn getOutput;
    SIMHID_ClearOutputs_fn clearOutputs;
    SIMHID_CallCount_fn callCount;

private:
    // Casts the symbol to Fn unchecked, so Fn must be the type declared for that name. A missing
    // name throws here, at construction, instead of crashing at its first call.
    template <typename Fn>
    Fn get(const char* name) {
        auto fn = reinterpret_cast<Fn>(::dlsym(handle_, name));
        if (!fn) throw std::runtime_error(std::string("simulator lacks ") + name);
        return fn;
    }
    void* handle_ = nullptr;
};

class RecordingDesktop : public host::Desktop {
public:
    int messageBox(const host::MessageBoxRequest& request) override {
        if (onMessageBox) onMessageBox();
        boxes.push_back(request);
        return host::IDOK;
    }
    int shellVersion() override { return version; }
    bool notifyIcon(uint32_t operation, const host::NotifyIconData& data) override {
        // Recorded even when notifySucceeds is false, so a test can see the attempts that were
        // refused.
        notifications.push_back({operation, data});
        return notifySucceeds;
    }
    uint32_t trackPopupMenu(const host::PopupMenu& menu, host::Point at) override {
        menus.push_back(menu);
        return menuChoice;
    }
    host::Point cursorPos() override { return {640, 700}; }

    struct Notification {
        uint32_t operation;
        host::NotifyIconData data;
    };
    std::vector<host::MessageBoxRequest> boxes;
    std::function<void()> onMessageBox;  // called as a box appears, before it is recorded
    std::vector<Notification> notifications;
    std::vector<host::PopupMenu> menus;
    uint32_t menuChoice = 0;
    int version = 5;
    bool notifySucceeds = true;
};

using testsupport::TempFolder;

// The default text tells a missing key or file from one that holds an empty value.
inline std::string readIni(const std::filesystem::path& file, const char* section, const char* key) {
    return core::getPrivateProfileString(file, section, key, "<missing>", 128);
}

// The panel with everything around it. start() creates the dialog and lets it settle: the
// library is loaded, the first-run files exist, and the device (if present) is open.
class PanelFixture : public ::testing::Test {
protected:
    // Declared before host and dlg, which use these objects, so that they outlive both.
    host::VirtualClock clock;
    RecordingDesktop desktop;
    platform::vaudio::SimulatedDriver driver;
    SimHid sim;
    TempFolder work;
    // The folder SimHid loads its library from, so the panel opens the same file.
    std::filesystem::path libraryFolder = platform::hid::programFolder();
    std::unique_ptr<host::DialogHost> host;
    std::unique_ptr<core::CPembriHid_CtlDlg> dlg;

    void TearDown() override {
        dlg.reset();
        host.reset();
    }

    // For a second start in one test, reset dlg and then host beforehand: the assignment to host
    // would otherwise destroy the old host under the old dialog. With settle false, whatever
    // create() left pending is for the test to run.
    void start(bool settle = true) {
        host = std::make_unique<host::DialogHost>(core::mainDialogTemplate(), clock, desktop);
        core::PanelContext context{clock, desktop, driver, nullptr, libraryFolder, work.path()};
        dlg = std::make_unique<core::CPembriHid_CtlDlg>(*host, context);
        host->create();
        if (settle) host->settle();
    }

    std::filesystem::path file(const std::string& name) const { return work.path() / name; }
    std::string text(int id) const { return host->text(id); }
    bool checked(int id) const { return host->checked(id); }
    bool enabled(int id) const { return host->enabled(id); }

    // ASSERT only leaves this helper, so the calling test goes on after a refused click.
    void click(int id) {
        ASSERT_TRUE(host->userClick(id)) << "control " << id << " takes no click";
        host->settle();
    }
    void spin(int id, bool up) {
        ASSERT_TRUE(host->userUpDown(id, up)) << "up-down " << id << " takes no click";
        host->settle();
    }
    // Only queues the notice; the panel reacts when the test calls host->settle().
    void removeDevice() {
        sim.setPresent(0);
        host->post(host::WM_DEVICECHANGE, host::DBT_DEVICEREMOVECOMPLETE);
    }
    void plugDevice() {
        sim.setPresent(1);
        host->post(host::WM_DEVICECHANGE, host::DBT_DEVICEARRIVAL);
    }
};

// The output report of a settings command with the given bytes.
inline Report settingsReport(const std::array<uint8_t, 8>& d) {
    Report r{0, 0, 0x60, 0, 0, 0x0C, 0x45};
    // The sum covers 0x60, the value of byte 2, and the eight settings, not 0x0C or 0x45, and
    // keeps its low 8 bits. With kHardwareBytes it is 0x60 + 0x1D4 = 0x234, so byte 15 is 0x34.
    unsigned sum = 0x60;
    for (int i = 0; i < 8; ++i) {
        r[7 + i] = d[i];
        sum += d[i];
    }
    r[15] = static_cast<uint8_t>(sum);
    return r;
}

// The settings in effect after a first run and after a hardware reset; as text in the INI files
// they read 0f0f4f15bc2c2c3e. The low half of byte 4 is the monitor value, here 0xC, shown as 12.
inline constexpr std::array<uint8_t, 8> kHardwareBytes{0x0F, 0x0F, 0x4F, 0x15, 0xBC, 0x2C, 0x2C, 0x3E};

}  // namespace panel::test
