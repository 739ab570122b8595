#pragma once
// What the panel needs from outside: time, the desktop, the virtual audio driver, device
// notifications and the two folders it works in.
#include "panel/host/Clock.h"
#include "panel/host/Desktop.h"
#include "platform/hid/PembriLibrary.h"
#include "platform/vaudio/VirtualAudioDriver.h"

#include <filesystem>

namespace panel::host {
class DialogHost;
}

namespace panel::core {

// Registers a window for arrival and removal notifications of HID interfaces; the source
// posts WM_DEVICECHANGE with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE to it.
class DeviceNotifier {
public:
    virtual ~DeviceNotifier() = default;
    virtual void registerWindow(host::DialogHost& window) = 0;
};

struct PanelContext {
    host::Clock& clock;
    host::Desktop& desktop;
    platform::vaudio::DriverAccess& driver;
    DeviceNotifier* notifier = nullptr;
    // Where RIZOZAVAZIZEZ.dll is loaded from: the program's own folder.
    std::filesystem::path libraryFolder = platform::hid::programFolder();
    // Where the INI files live: the working directory.
    std::filesystem::path workingFolder = ".";
};

}  // namespace panel::core
