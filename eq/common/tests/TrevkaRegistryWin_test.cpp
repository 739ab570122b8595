/*
 * Checks that a store's keys are written as registry text to user-registry.reg and come back from
 * it. Tests build and query keys in memory through store, while access moves the whole tree to and
 * from the file with Save and Load. Load replaces the tree in memory, so the tests open their keys
 * again by path after it instead of using earlier handles. The file side is checked by searching
 * its text, or prepared by hand with SetFile before a Load. The last test uses the registry key
 * tree and its text format directly, without a store.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "StoreFixture.h"
#include "platform/os/registry_store.h"
#include "tools/testsupport/ScopedDrive.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {
// Every store of these tests lives in a registry file under a temporary config folder.
class RegistryBackEnd : public StoreFixture {
protected:
    std::string File() { return temp_.read("user-registry.reg"); }
    void SetFile(const std::string& text) { temp_.write("user-registry.reg", text); }
    // Starts at -1, so a call that fails without writing a count cannot pass for an empty parent.
    int32_t Count(REGKeyHandle* parent) {
        int32_t n = -1;
        store->GetChildCount(parent, &n);
        return n;
    }

    // Must stay the first member: the two below are initialised from its path, and they are
    // destroyed before it, while the folder still exists.
    testsupport::TempFolder temp_{"eqcommon"};
    testsupport::ScopedDrive driveC_{'C', temp_.path()};
    testsupport::ScopedEnv config_{"XDG_CONFIG_HOME", temp_.path().string()};
};

// The store's own key with no values; tests append their subkeys below it.
const char* kHeader = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store]\r\n\r\n";
}  // namespace

// The key made before Load must be gone afterwards: a store that was never saved loads with
// success and leaves an empty tree, not the old one.
TEST_F(RegistryBackEnd, NeverSavedLoadsEmpty) {
    Create(nullptr, "x", REGType::Long);
    EXPECT_EQ(access->Load("Store", 1), 0);
    EXPECT_EQ(Count(nullptr), 0);
}

TEST_F(RegistryBackEnd, SaveAndLoadRoundTrip) {
    REGKeyHandle* effects = Create(nullptr, "Effects", REGType::Folder);
    const float level = 0.25f;
    store->SetValue(Create(effects, "Level", REGType::Float), &level, 4);
    store->SetValue(Create(nullptr, "Empty", REGType::String), "", 0);
    // The size counts the characters without a terminator: C:\Presets is 10 bytes.
    store->SetValue(Create(nullptr, "Path", REGType::String), "C:\\Presets", 10);
    ASSERT_EQ(access->Save("Store", 1), 0);
    const std::string file = File();
    EXPECT_EQ(file.rfind("REGEDIT4\r\n", 0), 0u);
    // The value is stored low byte first: 0.25f is 0x3e800000, so the bytes read 00,00,80,3e.
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\Effects\\Level]\r\n"
                        "\"TYPE\"=dword:746c464b\r\n\"VALUE\"=hex:00,00,80,3e\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("\"VALUE\"=hex:\r\n"), std::string::npos);  // the empty string

    ASSERT_EQ(access->Load("Store", 1), 0);
    // Level lies inside Effects and is not counted: Effects, Empty and Path make 3.
    EXPECT_EQ(Count(nullptr), 3);
    REGKeyHandle* first = nullptr;
    store->GetChild(nullptr, 0, &first);
    REGKeyHandle* byPath = nullptr;
    EXPECT_EQ(store->OpenKey(nullptr, "Effects", REGType::Folder, &byPath), 0);
    EXPECT_EQ(first, byPath);  // registry order: sorted
    REGKeyHandle* levelKey = nullptr;
    ASSERT_EQ(store->OpenKey(nullptr, "Effects/Level", REGType::Float, &levelKey), 0);
    float back = 0;
    store->GetValue(levelKey, &back, 4);
    EXPECT_EQ(back, 0.25f);
    REGKeyHandle* empty = nullptr;
    ASSERT_EQ(store->OpenKey(nullptr, "Empty", REGType::String, &empty), 0);
    // Any start value but 0 will do; it shows that GetValueSize really wrote the 0.
    int32_t size = 7;
    store->GetValueSize(empty, &size);
    EXPECT_EQ(size, 0);
}

// Deleting a loaded folder must take its saved subkeys along, even when a key of the same name
// replaces it before the save. B shows that neighbours stay.
TEST_F(RegistryBackEnd, DeletedKeysLeaveTheRegistry) {
    REGKeyHandle* a = Create(nullptr, "A", REGType::Folder);
    Create(a, "Inner", REGType::Long);
    Create(nullptr, "B", REGType::Long);
    ASSERT_EQ(access->Save("Store", 1), 0);
    ASSERT_EQ(access->Load("Store", 1), 0);
    ASSERT_EQ(store->OpenKey(nullptr, "A", REGType::Folder, &a), 0);
    store->DeleteKey(a);
    Create(nullptr, "A", REGType::Long);  // made again, of another kind
    ASSERT_EQ(access->Save("Store", 1), 0);
    const std::string file = File();
    EXPECT_EQ(file.find("\\A\\Inner]"), std::string::npos);
    // The search text joins the key line to its type line, so a type left over from the old folder
    // would not match.
    EXPECT_NE(file.find("\\Store\\A]\r\n\"TYPE\"=dword:676e4c4b"), std::string::npos);
    EXPECT_NE(file.find("\\Store\\B]"), std::string::npos);
}

// A save that changes nothing (a set-up tool run again, a plug-in storing what it read) leaves
// the file as it is, its time included; a changed value is written.
TEST_F(RegistryBackEnd, SavingTheSameValuesAgainLeavesTheFileAlone) {
    REGKeyHandle* path = Create(nullptr, "Path", REGType::String);
    store->SetValue(path, "C:\\Presets", 10);
    ASSERT_EQ(access->Save("Store", 1), 0);
    const std::filesystem::path file = temp_.file("user-registry.reg");
    // An hour back is far more than any file time rounding, so even a rewrite right after the
    // first save would show.
    const auto earlier = std::filesystem::last_write_time(file) - std::chrono::hours(1);
    std::filesystem::last_write_time(file, earlier);

    ASSERT_EQ(access->Load("Store", 1), 0);
    ASSERT_EQ(access->Save("Store", 1), 0);
    EXPECT_EQ(std::filesystem::last_write_time(file), earlier);

    ASSERT_EQ(store->OpenKey(nullptr, "Path", REGType::String, &path), 0);
    store->SetValue(path, "C:\\Other", 8);
    ASSERT_EQ(access->Save("Store", 1), 0);
    EXPECT_NE(std::filesystem::last_write_time(file), earlier);
    // These are the 8 characters of C:\Other in hex, from 43 for C to 72 for r.
    EXPECT_NE(File().find("\"VALUE\"=hex:43,3a,5c,4f,74,68,65,72"), std::string::npos);
}

// A new store only its owner may read; a store the user opened to their group (0640) keeps that
// mode through every save.
TEST_F(RegistryBackEnd, ANewStoreIsPrivateAndAnExistingOneKeepsItsMode) {
    REGKeyHandle* path = Create(nullptr, "Path", REGType::String);
    store->SetValue(path, "C:\\Presets", 10);
    ASSERT_EQ(access->Save("Store", 1), 0);
    const std::filesystem::path file = temp_.file("user-registry.reg");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that stat also returns and keeps the permission and
    // special bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The value has to change, because a save of equal values leaves the file alone and would keep
    // the mode without proving anything.
    store->SetValue(path, "C:\\Other", 8);
    ASSERT_EQ(access->Save("Store", 1), 0);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(File().find("\"VALUE\"=hex:43,3a,5c,4f,74,68,65,72"), std::string::npos);
}

TEST_F(RegistryBackEnd, UnknownSubkeysStayWhenTheirKeyIsDeleted) {
    // Manual has a value of its own but no TYPE, so it is not one of the store's keys. Deleting K
    // must not take it out of the file.
    SetFile(std::string(kHeader) +
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\K]\r\n\"TYPE\"=dword:6665444b\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\K\\Manual]\r\n\"Note\"=\"hand-made\"\r\n");
    ASSERT_EQ(access->Load("Store", 1), 0);
    REGKeyHandle* k = nullptr;
    ASSERT_EQ(store->OpenKey(nullptr, "K", REGType::Folder, &k), 0);
    store->DeleteKey(k);
    EXPECT_EQ(access->Save("Store", 1), 0);
    EXPECT_NE(File().find("\\K\\Manual]"), std::string::npos);
}

TEST_F(RegistryBackEnd, DamagedSubkeysAreSkippedAndTheRestLoads) {
    // Only A and F are whole. B has no TYPE, C holds 8 bytes where the same type in A holds 4, D
    // gives its TYPE as hex instead of dword, and E names a type the store does not know.
    SetFile(std::string(kHeader) +
            "[HKEY_CURRENT_USER\\Software\\Trevka "
            "Works\\Store\\A]\r\n\"TYPE\"=dword:676e4c4b\r\n\"VALUE\"=hex:01,00,00,00\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\B]\r\n\"Other\"=dword:00000001\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\C]\r\n\"TYPE\"=dword:676e4c4b\r\n"
            "\"VALUE\"=hex:01,00,00,00,00,00,00,00\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\D]\r\n\"TYPE\"=hex:4b,4c,6e,67\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\E]\r\n\"TYPE\"=dword:7a7a7a7a\r\n"
            "[HKEY_CURRENT_USER\\Software\\Trevka Works\\Store\\F]\r\n\"TYPE\"=dword:7274534b\r\n"
            "\"VALUE\"=hex:68,69\r\n");
    // Skipped subkeys do not make the load fail, so the result alone does not tell the caller that
    // something was dropped.
    EXPECT_EQ(access->Load("Store", 1), 0);
    EXPECT_EQ(Count(nullptr), 2);
    REGKeyHandle* f = nullptr;
    EXPECT_EQ(store->OpenKey(nullptr, "F", REGType::String, &f), 0);
    REGKeyHandle* a = nullptr;
    EXPECT_EQ(store->OpenKey(nullptr, "A", REGType::Long, &a), 0);
}

TEST_F(RegistryBackEnd, NamesAreDataNotPaths) {
    // The backslash and the bracket have a meaning in registry text, and two dots have one in file
    // paths; here both must survive as plain names.
    Create(nullptr, "a\\b]c%d", REGType::Folder);
    Create(nullptr, "..", REGType::Folder);
    // The store name is data as well: it must not lead to a file outside the config folder, yet
    // the same name must find the store again.
    ASSERT_EQ(access->Save("../../etc", 1), 0);
    EXPECT_FALSE(temp_.exists("../etc"));
    ASSERT_EQ(access->Load("../../etc", 1), 0);
    REGKeyHandle* k = nullptr;
    EXPECT_EQ(store->OpenKey(nullptr, "a\\b]c%d", REGType::Folder, &k), 0);
    EXPECT_EQ(Count(nullptr), 2);
}

TEST(RegistryStoreTest, CaseInsensitiveSortedAndRefusingDeletes) {
    platform::os::RegistryKey root("HKEY_CURRENT_USER");
    platform::os::RegistryKey* b = root.createSubkey("beta");
    root.createSubkey("Alpha");
    // Creating a name that exists in another case returns the existing key, not a second one.
    EXPECT_EQ(root.createSubkey("BETA"), b);
    EXPECT_EQ(root.subkey("Beta")->name(), "beta");  // case kept
    EXPECT_EQ(root.subkey(""), &root);
    // Alpha was made second but comes first, so the index follows the sorted order, not the order
    // of creation.
    EXPECT_EQ(root.subkeyAt(0)->name(), "Alpha");
    b->createSubkey("child");
    // A key with subkeys is refused; once child is gone the same call succeeds.
    EXPECT_FALSE(root.deleteSubkey("beta"));
    EXPECT_TRUE(b->deleteSubkey("CHILD"));
    EXPECT_TRUE(root.deleteSubkey("beta"));
    EXPECT_EQ(root.createSubkey(std::string(300, 'x')), nullptr);

    // The old pointer belonged to the deleted beta key, so b is set anew before it is used.
    b = root.createSubkey("v");
    // The quote and the backslash also delimit and escape in the text form, so they test the
    // escaping both ways.
    b->setValue("Text", platform::os::kRegSz, {'h', '"', '\\', 0});
    b->setValue("Bin", platform::os::kRegBinary, std::vector<uint8_t>(60, 0xAB));
    b->setValue("", 7, {1, 2});
    const std::string text = platform::os::printRegistryText(root);
    platform::os::RegistryKey back("HKEY_CURRENT_USER");
    platform::os::parseRegistryText(text, back);
    // Printing the parsed tree again must give the same text, which compares names, types and data
    // in one step.
    EXPECT_EQ(platform::os::printRegistryText(back), text);
    EXPECT_EQ(back.subkey("v")->value("bin")->data.size(), 60u);
    EXPECT_EQ(back.subkey("v")->value("")->type, 7u);
}
