/*
 * Loads the library through PembriLibrary and steers the same loaded image through its script
 * functions. One test sends a read request and checks the report that comes back through the
 * monitor target; the other checks that a missing or malformed file fails to load.
 */
#include "platform/hid/PembriLibrary.h"
#include "platform/hid/sim/simhid_control.h"
#include "tools/testsupport/TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <vector>

namespace {

struct Received {
    uint32_t message;
    uintptr_t wparam;
    std::array<uint8_t, 16> bytes;
};

void collect(void* context, uint32_t message, uintptr_t wparam, const uint8_t* report, uint32_t length) {
    Received r{message, wparam, {}};
    // The report bytes are valid only during the callback, hence the copy. A longer report is cut
    // to 16 bytes and a shorter one leaves zeros.
    std::copy(report, report + std::min<uint32_t>(length, 16), r.bytes.begin());
    static_cast<std::vector<Received>*>(context)->push_back(r);
}

template <typename Fn>
Fn simFunction(const char* name) {
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so lib.load() must come
    // first.
    void* handle =
        ::dlopen((platform::hid::programFolder() / PEMBRI_LIBRARY_FILE_NAME).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    auto fn = reinterpret_cast<Fn>(::dlsym(handle, name));
    ::dlclose(handle);
    // Still valid after dlclose, because the PembriLibrary object holds its own reference until
    // unload.
    return fn;
}

TEST(PembriLibrary, LoadsFromTheProgramFolderAndTalksToTheSimulator) {
    platform::hid::PembriLibrary lib;
    ASSERT_TRUE(lib.load());
    // Reset clears the target, so it has to precede openHidMonitor.
    simFunction<SIMHID_Reset_fn>("SIMHID_Reset")();
    const auto& fn = lib.fn();
    EXPECT_NE(fn.findDeviceWithId(0x0C45, 0x207D), 0);
    EXPECT_EQ(fn.findDeviceWithId(0x0C45, 0x207E), 0);

    std::vector<Received> received;
    PembriMonitorTarget target{&received, &collect};
    fn.openHidMonitor(&target);
    fn.setMonitorMsg(0x464);
    // Read request 0x41/1: the reply carries r0 = 1 and the eight setting bytes.
    const uint8_t request[16] = {0, 0, 0x41, 0, 0, 0x0C, 0x45, 1, 0, 0, 0, 0, 0, 0, 0, 0x42};
    fn.outputReportData(request, 16);
    // No waiting is needed: the simulator delivers within outputReportData.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 0x464u);
    EXPECT_EQ(received[0].wparam, 254u);
    // In memory each group of four bytes is reversed: b1 is the third byte, b2 the second.
    EXPECT_EQ(received[0].bytes[2], 1);
    EXPECT_EQ(received[0].bytes[1], 0x0F);
    lib.unload();
}

TEST(PembriLibrary, MissingOrBrokenFileIsAFailedLoad) {
    testsupport::TempFolder temp("pembri");
    const std::filesystem::path& folder = temp.path();
    platform::hid::PembriLibrary lib;
    EXPECT_FALSE(lib.load(folder));
    std::ofstream(folder / PEMBRI_LIBRARY_FILE_NAME) << "not a shared object";
    EXPECT_FALSE(lib.load(folder));
    EXPECT_FALSE(lib.loaded());
}

}  // namespace
