// Stored settings, preset files and the preset menu, the support menu's exports, the dormant message
// centre and the entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "eq/common/CommonString.h"
#include "eq/common/REGFolderAccess.h"
#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFEntry.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/GPFSupportExports.h"
#include "eq/gpf/tests/GPFTestHost.h"
#include "platform/os/drive_map.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/ScopedEnv.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::MakePlugin;
namespace fs = std::filesystem;

namespace {

// Runs body on a loaded store, then saves it under name.
template <class Body>
void EditStore(const char* name, Body body) {
    void* raw = nullptr;
    // A failed ASSERT returns from EditStore alone, not from the test that called it: the body is
    // then skipped, the test goes on and is reported as failed.
    ASSERT_EQ(TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID, &raw), 0);
    auto* access = static_cast<ITrevkaRegistryAccess*>(raw);
    ASSERT_EQ(access->Init(), 0);
    // Load has to return 0 for a name that has no store yet, since some tests use EditStore to
    // make the first entry in a fresh configuration folder.
    ASSERT_EQ(access->Load(name, 0), 0);
    void* registry = nullptr;
    // The second interface carries its own reference. It is released after the body, while access
    // stays alive for the Save that makes the edit permanent.
    ASSERT_EQ(access->QueryInterface(ITrevkaRegistry::kIID, &registry), 0);
    auto* store = static_cast<ITrevkaRegistry*>(registry);
    body(store);
    store->Release();
    ASSERT_EQ(access->Save(name, 0), 0);
    access->Release();
}

// Gives each test its own configuration folder and maps drive C to it, so "C:\one.gpf" and
// config.folder().file("one.gpf") are the same file. config is built before SetUp and destroyed
// after TearDown, so the mapping is gone before the folder object is.
class GPFFiles : public ::testing::Test {
protected:
    void SetUp() override { platform::os::setDriveFolder('C', config.folder().path().string()); }
    void TearDown() override { platform::os::clearDriveFolder('C'); }
    gpftest::ScopedConfig config;
};

}  // namespace

TEST_F(GPFFiles, SettingsRoundTripThroughTheStore) {
    {
        auto plugin = MakePlugin();
        ASSERT_TRUE(plugin);
        plugin->GetCurrentPreset()->SetValue(kStored, 7.5f);
    }  // closing writes the settings
    bool found = false;
    EditStore(kGPFSettingsStoreName, [&](ITrevkaRegistry* store) {
        REGKeyHandle* key = nullptr;
        // OpenKey returns 0 only if the key exists, so this checks the stored path itself and not
        // just that a second plug-in gets its value back.
        found =
            store->OpenKey(nullptr, "Effects/GPFTest/Static/Private/Stored@0002", REGType::Float, &key) == 0;
    });
    EXPECT_TRUE(found);
    // A new plug-in has nothing but the store to take 7.5 from.
    auto again = MakePlugin();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetCurrentPreset()->GetValue(kStored), 7.5f);
    again->setProgram(2);
    EXPECT_EQ(again->GetCurrentPreset()->GetValue(kStored), 7.5f);  // global: every program has it
}

namespace {
// A product whose start fails after its programs and algorithm were made.
class FailingStart : public GPFTestPlugin {
public:
    using GPFTestPlugin::GPFTestPlugin;
    // An error of the base start is passed on as it is; a good start is turned into Fail, which
    // has to be negative for Initialize to report it.
    CommonResult Init() override {
        const CommonResult rc = GPFTestPlugin::Init();
        return rc < 0 ? rc : CommonCode::Fail;
    }
};

// Looks the key up without creating it, although EditStore saves the store again afterwards. If
// the store cannot be opened or loaded, found keeps its false.
bool StoredKeyExists() {
    bool found = false;
    EditStore(kGPFSettingsStoreName, [&](ITrevkaRegistry* store) {
        REGKeyHandle* key = nullptr;
        found =
            store->OpenKey(nullptr, "Effects/GPFTest/Static/Private/Stored@0002", REGType::Float, &key) == 0;
    });
    return found;
}
}  // namespace

TEST_F(GPFFiles, AFailedStartLeavesTheStoredSettings) {
    {
        auto plugin = MakePlugin();
        ASSERT_TRUE(plugin);
        plugin->GetCurrentPreset()->SetValue(kStored, 7.5f);
    }
    ASSERT_TRUE(StoredKeyExists());
    {
        // Built directly because MakePlugin makes a plain GPFTestPlugin and returns null when the
        // start fails. The host state is still the one the first plug-in left.
        FailingStart plugin(&gpftest::HostCallback);
        EXPECT_LT(plugin.Initialize(), 0);
    }  // closing must not write the defaults it never read over the stored values
    EXPECT_TRUE(StoredKeyExists());
    auto again = MakePlugin();
    ASSERT_TRUE(again);
    // The key alone would also be there if defaults had been written over it, so the value has to
    // be checked too.
    EXPECT_EQ(again->GetCurrentPreset()->GetValue(kStored), 7.5f);
}

TEST_F(GPFFiles, SettingValueNames) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    GPFStdParameter<float> freq(3, 0, 0, 1, "Freq", "", "%f", "%f", 1);
    GPFStdParameter<float> hidden(20, 0, 0, 1, "Hidden", "", "%f", "%f", 2);
    char name[64];
    // The number after '@' is hexadecimal and four digits wide. Index 3 is used as it is, while
    // the parameter with flags 2 counts from the end of the public ones: 20 - 5 = 15, written
    // 000F.
    plugin->MakeSettingKeyName(name, &freq);
    EXPECT_STREQ(name, "Freq@0003");
    plugin->MakeSettingKeyName(name, &hidden);
    EXPECT_STREQ(name, "Hidden@000F");  // 20 minus the 5 public parameters
}

TEST_F(GPFFiles, SupportMenuFollowsItsStoreKey) {
    // The temporary plug-in is destroyed at the end of this statement, so its settings are written
    // before EditStore loads the same store.
    EXPECT_EQ(MakePlugin()->TestFlags(kGPFSupportMenu), 0);
    EditStore(kGPFSettingsStoreName, [](ITrevkaRegistry* store) {
        REGKeyHandle* key = nullptr;
        // An empty folder key is enough to turn the menu on; no value is read from it here.
        store->CreateKey(nullptr, "EnableSupportMenu", REGType::Folder, &key);
    });
    EXPECT_EQ(MakePlugin()->TestFlags(kGPFSupportMenu), 1);
}

TEST_F(GPFFiles, PresetMenuTreeMirrorsTheFolders) {
    const testsupport::TempFolder& root = config.folder();
    root.write("Presets/A.gpf", "");
    root.write("Presets/Sub/B.gpf", "");
    root.write("Presets/Sub/Deep/C.gpf", "");
    // On a case-sensitive file system these are two folders. They share one submenu under the name
    // met first, "SUB", which therefore holds D as well as B and Deep.
    root.write("Presets/SUB/D.gpf", "");  // same submenu as "Sub"
    root.write("Presets/E.GPF", "");      // listed, its extension kept in the text
    root.write("Presets/notes.txt", "");
    // The link leads back to its own ancestor, so a walk that followed it would find the same
    // files again and again.
    fs::create_directory_symlink(root.path() / "Presets", root.path() / "Presets/Sub/Loop");
    EditStore("Vindrel", [](ITrevkaRegistry* store) {
        REGFolderAccess folder(store);
        // The folder is stored as a drive path and reaches the temporary folder through the
        // mapping made in SetUp.
        const CommonString path("C:\\Presets");
        ASSERT_GE(folder.CreateFolder("Presets"), 0);
        ASSERT_GE(folder.WriteString("Presets/GPFTest", &path), 0);
    });
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    GPFPresetHandling handling("Vendor", "Vindrel", GPFFourCC("GPFp"));
    ASSERT_EQ(handling.Refresh(plugin.get()), 0);

    // Render the tree as "Sub{Deep{C},B,D},A,E.GPF"-like text.
    std::function<std::string(const GPFPresetMenuNode&)> show = [&](const GPFPresetMenuNode& node) {
        // The lambda calls itself through show, which is why show is a std::function captured by
        // reference: an auto variable could not be used inside its own initializer.
        std::string text;
        for (const GPFPresetMenuNode& child : node.children) {
            if (!text.empty()) text += ",";
            text += child.text;
            if (child.IsSubmenu()) text += "{" + show(child) + "}";
        }
        return text;
    };
    // Folders are walked before the files of their level in name order (SUB, Sub, then files).
    EXPECT_EQ(show(handling.GetTree()), "SUB{Deep{C},D,B},A,E.GPF");
    // The flat list has A, B, C, D and E once each; notes.txt and whatever lies behind the link
    // are left out.
    EXPECT_EQ(handling.GetFiles().size(), 5u);
}

TEST_F(GPFFiles, NoPresetsFolderValueFailsTheRefresh) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    GPFPresetHandling handling("Vendor", "Vindrel", GPFFourCC("GPFp"));
    // The configuration folder is fresh, so the "Vindrel" store has no Presets/GPFTest value to
    // name a folder.
    EXPECT_LT(handling.Refresh(plugin.get()), 0);
}

TEST_F(GPFFiles, PresetFilesSaveAndLoadWholeOrNotAtAll) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    const std::string path = config.folder().file("one.gpf");
    config.folder().write("one.gpf", std::string(4000, 'x'));  // an older, longer file
    CommonFileSpec file;
    ASSERT_GE(file.SetPath(("C:\\one.gpf")), 0);
    plugin->setParameter(kGain, 0.25f);
    plugin->setParameter(kTrim, 1.0f);  // global: not in preset files
    // The new file takes 24 + 4 + 4 + 5 * 36 = 212 bytes. The size check below would fail if any
    // of the older 4000 bytes were left behind it.
    ASSERT_EQ(GPFSavePresetFile(plugin.get(), file), 0);
    // The program is named after the file: "one" and its NUL after the name's length.
    EXPECT_EQ(fs::file_size(path), 24u + 4 + 4 + 5 * 36);

    // Both values are moved away from what they were at the save. Loading must bring Gain back to
    // 0.25 but leave Trim at 0, since a 1 there would have come from the file.
    plugin->setParameter(kGain, 1.0f);
    plugin->setParameter(kTrim, 0.0f);
    ASSERT_EQ(GPFLoadPresetFile(plugin.get(), file), 0);
    EXPECT_FLOAT_EQ(plugin->getParameter(kGain), 0.25f);
    EXPECT_EQ(plugin->getParameter(kTrim), 0.0f);

    // A file cut short changes nothing, not even the first values.
    const std::string bytes = testsupport::readFile(path);
    config.folder().write("cut.gpf", bytes.substr(0, bytes.size() - 10));
    // The file holds 0.25, so a load that applied values before finding the end missing would show
    // here as a changed gain.
    plugin->setParameter(kGain, 1.0f);
    CommonFileSpec cut;
    ASSERT_GE(cut.SetPath("C:\\cut.gpf"), 0);
    EXPECT_LT(GPFLoadPresetFile(plugin.get(), cut), 0);
    EXPECT_EQ(plugin->getParameter(kGain), 1.0f);

    // Saving into a folder that does not exist reports the failure, and the message names the
    // file and says why.
    CommonFileSpec missing;
    ASSERT_GE(missing.SetPath("C:\\no\\such\\folder\\x.gpf"), 0);
    platform::os::SaveResult why;
    EXPECT_LT(GPFSavePresetFile(plugin.get(), missing, &why), 0);
    // The message gives the file by its bare name but the folder by its real path, not by the C:
    // path that was asked for.
    EXPECT_EQ(GPFCannotWritePresetText(missing, why),
              "Cannot write the preset file \"x.gpf\": the folder \"" +
                  config.folder().file("no/such/folder") + "\" does not exist.");

    // A read-only preset file (root may write any) stays, and the message says so.
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0444);
        // why still holds the reason of the save above, so this failure has to replace it for the
        // text to speak of a read-only file.
        EXPECT_LT(GPFSavePresetFile(plugin.get(), file, &why), 0);
        EXPECT_EQ(GPFCannotWritePresetText(file, why),
                  "Cannot write the preset file \"one.gpf\": it is read-only.");
        ::chmod(path.c_str(), 0644);
    }
}

TEST_F(GPFFiles, ChunkFilesRoundTrip) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    CommonFileSpec file;
    ASSERT_GE(file.SetPath("C:\\program.gpp"), 0);
    plugin->setParameter(kGain, 0.25f);
    // The last argument runs opposite to that of getChunk: false here writes as many bytes as
    // getChunk gives with true, which asks for the current program and not the bank.
    ASSERT_EQ(GPFExportChunk(plugin.get(), file, false), 0);
    void* data = nullptr;
    EXPECT_EQ(testsupport::readFile(config.folder().file("program.gpp")).size(),
              static_cast<size_t>(plugin->getChunk(&data, true)));
    // Moves the gain away from the exported value, so that the import has something to restore.
    plugin->setParameter(kGain, 0.75f);
    ASSERT_EQ(GPFImportChunk(plugin.get(), file, false), 0);
    EXPECT_FLOAT_EQ(plugin->getParameter(kGain), 0.25f);
}

TEST_F(GPFFiles, PresetDefinitionsText) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    const std::string sep = "//" + std::string(82, '-') + "\n";
    // The layout is in fixed columns: the index is three wide and the quoted value is padded to
    // twelve, so "+0.0" with its quotes takes 6 characters and 6 spaces follow. Only the start of
    // the text is compared, up to the first line of the second program.
    const std::string expectedStart =
        sep +
        "// *************************  Automatic created file!  *****************************\n"
        "// ********** Preset definition, automatically generated from the Plugin ***********\n" +
        sep + "\n" + sep + "// Preset: \"Unity\"\n" + sep +
        "preset.SetFromDisplay(  0, \"+0.0\"      ); // \"Gain\"\n"
        "preset.SetFromDisplay(  1, \"OFF\"       ); // \"Mute\"\n"
        "preset.SetFromDisplay(  2, \"1\"         ); // \"Mode\"\n"
        "preset.SetFromDisplay(  3, \"0.0\"       ); // \"Trim\"\n"
        "preset.SetFromDisplay(  4, \"0.50\"      ); // \"Depth\"\n"
        "\nm_pPresetArray->Add(preset(\"Unity\"));\n\n" +
        sep + "// Preset: \"Quiet\"\n" + sep + "preset.SetFromDisplay(  0, \"-12.0\"     ); // \"Gain\"\n";
    const std::string text = GPFPresetDefinitionsText(plugin.get());
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    const std::string end = "\nm_pPresetArray->Add(preset(\"Loud\"));\n\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_EQ(text.find("View"), std::string::npos);  // private parameters are not listed
}

TEST_F(GPFFiles, DefaultBankHeaderLayout) {
    // 61 bytes make two full lines of 24 and a last one of 13, so both the line break and the
    // short end are covered.
    unsigned char bytes[61];
    // The values wrap at 256: index 51 gives 255 and index 52 gives 260 - 256 = 4.
    for (int i = 0; i < 61; ++i) bytes[i] = static_cast<unsigned char>(i * 5);
    const std::string text = GPFDefaultBankHeaderText(bytes, 61);
    const std::string sep = "//" + std::string(77, '-') + "\n";
    const std::string head = sep + "// DefaultBankChunk.h\n" + sep +
                             "// A complete preset bank as binary data chunk\n"
                             "// Automatically generated by the GenericPluginFramework\n"
                             "// To load the bank, use the following code:\n"
                             "//     setChunk(g_DefaultBankChunk, DEFAULT_CHUNK_SIZE, false);\n" +
                             sep + "\n#define DEFAULT_CHUNK_SIZE   61\n\n" + sep + "// Chunk data\n" + sep +
                             "\nstatic unsigned char g_DefaultBankChunk[DEFAULT_CHUNK_SIZE] =\n{\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string body = text.substr(head.size());
    const size_t first = body.find('\n');
    EXPECT_EQ(body.substr(0, 12), "  0x00,0x05,");
    // Two spaces of indent and 24 items of 5 characters put the line feed at position 122.
    EXPECT_EQ(first, 2u + 24 * 5);  // 24 items "0xNN," on the first line
    const size_t second = body.find('\n', first + 1);
    EXPECT_EQ(second - first - 1, 2u + 24 * 5);
    EXPECT_EQ(
        body.substr(second + 1), "  " + [&] {
            // Items 48 to 60 form the third line, and the last one has no comma after it.
            std::string items;
            for (int i = 48; i < 61; ++i) {
                char item[8];
                std::snprintf(item, sizeof(item), "0x%.2x", bytes[i]);
                items += item;
                if (i < 60) items += ",";
            }
            return items;
        }() + "\n};\n");
    // 48 bytes fill exactly two lines. The last item is 47 * 5 = 235 = 0xeb, and it too goes
    // without a comma.
    const std::string full = GPFDefaultBankHeaderText(bytes, 48);
    // A full last line ends with its LF, so an empty line comes before the closing brace.
    EXPECT_EQ(full.substr(full.size() - 9), "0xeb\n\n};\n");
}

namespace {
// A product that gives message texts: delivery is attempted and must refuse everything but the box.
class TalkingPlugin : public GPFTestPlugin {
public:
    using GPFTestPlugin::GPFTestPlugin;
    bool GetMessageTexts(char* title, char* text, char* detail, char* storeName) override {
        std::strcpy(title, "Title");
        std::strcpy(text, "Text");
        std::strcpy(detail, "Detail");
        // This is the store that the delivery test fills through EditStore, so the two names have
        // to stay equal.
        std::strcpy(storeName, "Messages");
        return true;
    }
};
}  // namespace

TEST_F(GPFFiles, MessageDeliveryWritesAndStartsNothing) {
    // Neither file exists at the start. One would appear if the stored application were run, the
    // other if the stored message file were written.
    const fs::path marker = config.folder().path() / "started";
    const fs::path log = config.folder().path() / "messages.txt";
    EditStore("Messages", [&](ITrevkaRegistry* store) {
        REGFolderAccess folder(store);
        const CommonString file(("Z:" + log.string()).c_str());
        const CommonString application(("/bin/sh -c 'touch " + marker.string() + "'").c_str());
        const CommonString window("Window");
        folder.WriteString("MessageFile", &file);
        folder.WriteString("MessageApplication", &application);
        folder.WriteString("MessageWindowName", &window);
    });
    // Has to exist before the delivery, because it collects the boxes that would otherwise be
    // shown.
    testsupport::RecordingMessages boxes;
    TalkingPlugin plugin(&gpftest::HostCallback);
    ASSERT_EQ(plugin.Initialize(), 0);
    plugin.SetMessage(3, 0);
    // With false no box is allowed and nothing is delivered. The message is kept, so the next call
    // can still show it.
    EXPECT_FALSE(plugin.DeliverMessage(false));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(plugin.DeliverMessage(true));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Text\nDetail");
    EXPECT_EQ(boxes.shown[0].caption, "Title");
    EXPECT_FALSE(plugin.DeliverMessage(true));  // delivered once
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(GPFFiles, AnErrorBoxOnAHostThreadDoesNotWaitForTheBoxToClose) {
    // A desktop with a stand-in zenity that stays open until the test lets it go.
    const fs::path folder = config.folder().path();
    const fs::path release = folder / "release", ended = folder / "ended";
    fs::create_directories(folder / "bin");
    {
        std::ofstream zenity(folder / "bin" / "zenity");
        // The loop gives up after 500 turns of 0.02 seconds, about 10 seconds, so the script ends
        // even if the test never releases it. It calls sleep by its full path because PATH is
        // about to hold nothing but the folder of this script. The file is closed at the end of
        // the block, before anything tries to run it.
        zenity << "#!/bin/sh\ni=0\nwhile [ ! -e '" << release.string() << "' ] && [ $i -lt 500 ]; do "
               << "/bin/sleep 0.02; i=$((i+1)); done\necho > '" << ended.string() << "'\n";
    }
    fs::permissions(folder / "bin" / "zenity", fs::perms::owner_all);
    testsupport::ScopedEnv display("DISPLAY", std::string(":77"));
    testsupport::ScopedEnv path("PATH", (folder / "bin").string());

    TalkingPlugin plugin(&gpftest::HostCallback);
    ASSERT_EQ(plugin.Initialize(), 0);
    plugin.SetMessage(3, 0);
    // suspend and resume deliver it from whatever thread the host calls them on.
    std::thread host([&] { EXPECT_TRUE(plugin.DeliverMessage(true)); });
    // The join ends once DeliverMessage has returned. The script writes "ended" only after its
    // release, so a missing file means the call did not wait for the box.
    host.join();
    EXPECT_FALSE(fs::exists(ended)) << "the host's call returned while the box was still open";
    std::ofstream(release).put('\n');
    // Waits up to 500 * 10 ms = 5 seconds for the script to finish, so that it is not still
    // running when the folder and the environment are taken down.
    for (int i = 0; i < 500 && !fs::exists(ended); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(GPFMessageLine, FieldsAreTabSeparatedAndStayOnOneLine) {
    struct Case {
        const char *title, *text, *detail, *host, *when;
        std::string line;
    };
    // Five fields, each followed by a tab, even the last. A tab, CR or LF inside a field becomes
    // one space, so "\r\n" gives two. A null host and an empty one both read "Unknown".
    const Case cases[] = {
        {"Title", "Text", "Detail", "Host", "26-12-17, 05:04:41",
         "Title\tText\tDetail\tHost\t26-12-17, 05:04:41\t"},
        {"T", "two\nlines\r\n", "a\tb", nullptr, "d", "T\ttwo lines  \ta b\tUnknown\td\t"},
        {"", "", "", "", "", "\t\t\tUnknown\t\t"},
        // A caret is text, not a field break.
        {"x^y", "^", "", "H", "d", "x^y\t^\t\tH\td\t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GPFBuildMessageLine(c.title, c.text, c.detail, c.host, c.when), c.line) << c.text;
}

TEST_F(GPFFiles, EntryRefusesAHostWithoutAVersion) {
    gpftest::Host().version = 0;
    // Static, so that the lambda can count its calls without a capture. The count shows that the
    // host is refused before a plug-in is made.
    static int created = 0;
    auto factory = [](audioMasterCallback host) -> AudioEffect* {
        ++created;
        return new GPFTestPlugin(host);
    };
    EXPECT_EQ(GPFPluginMain(&gpftest::HostCallback, factory), nullptr);
    EXPECT_EQ(created, 0);
    gpftest::Host().version = 2400;
    AEffect* effect = GPFPluginMain(&gpftest::HostCallback, factory);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, kGPFTestUniqueId);
    // effClose makes the effect delete itself, so it must not be used after this call.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}
