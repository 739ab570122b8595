/*
 * Tests how the preference store finds, loads, changes and saves its XML file, using real files in
 * a temporary folder. Two environment variables point into that folder, so a test lays out the
 * user or common folders first and only then creates a store, which looks for its file at
 * creation. Get answers from the loaded values, Set changes them, calls the listeners and rewrites
 * the file, and Reload reads the file afresh. The tests therefore compare the store's answers with
 * the text on disk, and check the recorded messages for what the user would be told.
 */
#include "reverb/shell/Preference.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include "reverb/shell/UserMessage.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace fs = boost::filesystem;
using namespace Kelmora::Persistence;

namespace {

// Application-data folders inside a temporary folder: user/ and common/.
class PreferenceTest : public ::testing::Test {
protected:
    // Must stay declared before the two environment members: their initializers call temp.file,
    // and members are built in declaration order.
    testsupport::TempFolder temp;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", temp.file("user")};
    testsupport::ScopedEnv dataDirs{"XDG_DATA_DIRS", temp.file("common")};
    testsupport::RecordingMessages messages;

    // Call this before creating a store: without a reverb folder under user/ or common/ the store
    // stays unloaded.
    std::string UserReverb() const { return temp.makeFolder("user/Kelmora/Reverb"); }
};

// Keeps the address passed as the value, not the value itself, so a test can compare pointers but
// should not read through them after the caller's variable is gone.
struct RecordingListener : CPreferenceListener {
    std::vector<std::pair<int, const void*>> calls;
    std::string fileAtCall;
    std::string file;
    void PreferenceChanged(int key, const void* value) override {
        calls.emplace_back(key, value);
        // Reading the file inside the callback captures what is on disk at the moment of
        // notification. With an empty file name the read is skipped.
        if (!file.empty()) fileAtCall = testsupport::readFile(file);
    }
};

TEST_F(PreferenceTest, FirstStartCreatesTheFileWithDefaultsInCreationOrder) {
    const std::string folder = UserReverb();
    auto store = CPreference::CreateStandalone();
    ASSERT_TRUE(store->IsLoaded());
    EXPECT_EQ(store->GetFileName(), folder + "/Preference.xml");
    // Compared as a whole, so element order, indentation and the final newline are all part of the
    // expectation. Both paths are derived from the folder where the file was created.
    const std::string expected =
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
        "<KelmoraReverbPreference Version=\"1\">\n"
        "    <UserPath>" +
        folder +
        "/User Presets</UserPath>\n"
        "    <PresetPath>" +
        folder +
        "/Presets</PresetPath>\n"
        "    <KnobMode Value=\"2\" />\n"
        "    <MouseWheelEnable Value=\"1\" />\n"
        "    <LevelMeterEnable Value=\"1\" />\n"
        "    <FlipShift Value=\"0\" />\n"
        "    <IgnoreDryWet Value=\"0\" />\n"
        "    <IgnoreBitDepth Value=\"0\" />\n"
        "</KelmoraReverbPreference>\n";
    EXPECT_EQ(testsupport::readFile(folder + "/Preference.xml"), expected);

    int knob = -1;
    EXPECT_TRUE(store->Get(kKnobMode, &knob));
    EXPECT_EQ(knob, 2);
    fs::path user;
    EXPECT_TRUE(store->Get(kUserPath, &user));
    EXPECT_EQ(user.string(), folder + "/User Presets");
    // The store makes this folder itself; the test created only the reverb folder above it.
    EXPECT_TRUE(fs::is_directory(user));
    // The 5 is a marker: a Get that fails must leave the caller's variable as it was, so callers
    // can preset their own default.
    int cache = 5;
    EXPECT_FALSE(store->Get(kGlobalLoadCacheFlag, &cache));  // not created on first start
    EXPECT_EQ(cache, 5);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreferenceTest, CommonFolderServesWhenTheUserHasNone) {
    const std::string common = temp.makeFolder("common/Kelmora/Reverb");
    auto store = CPreference::CreateStandalone();
    ASSERT_TRUE(store->IsLoaded());
    EXPECT_EQ(store->GetFileName(), common + "/Preference.xml");
    fs::path factory;
    ASSERT_TRUE(store->Get(kPresetPath, &factory));
    EXPECT_EQ(factory.string(), common + "/Presets");
    std::string found;
    // Only common/Kelmora/Reverb exists so far. The lookup succeeds once the Common folder itself
    // is there, and creates nothing on its own.
    EXPECT_FALSE(GetCommonFolder(&found));
    temp.makeFolder("user/Kelmora/Common");
    EXPECT_TRUE(GetCommonFolder(&found));
    EXPECT_EQ(found, temp.file("user/Kelmora/Common"));
    // A null first argument gives false instead of a crash, although a Common folder exists by
    // now.
    EXPECT_FALSE(FindInAppData(nullptr, "/Kelmora/Common/"));
}

TEST_F(PreferenceTest, WithoutAReverbFolderTheStoreStaysUnloadedAndSilent) {
    auto store = CPreference::CreateStandalone();
    EXPECT_FALSE(store->IsLoaded());
    int value = 9;
    EXPECT_FALSE(store->Get(kKnobMode, &value));
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(store->Set(kKnobMode, &value));
    EXPECT_FALSE(fs::exists(temp.file("user/Kelmora/Reverb/Preference.xml")));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreferenceTest, BrokenFilesLeaveTheStoreUnloadedAndUntouched) {
    // Three ways to fail: an empty file, malformed XML, and well-formed XML with a different root
    // element. None may be replaced by defaults, or a user's damaged but repairable file would be
    // lost.
    for (const char* content : {"", "<broken", "<?xml version=\"1.0\" ?><Other />"}) {
        const std::string file = temp.write("user/Kelmora/Reverb/Preference.xml", content);
        auto store = CPreference::CreateStandalone();
        EXPECT_FALSE(store->IsLoaded()) << content;
        EXPECT_EQ(testsupport::readFile(file), content);
    }
}

TEST_F(PreferenceTest, SetTellsListenersBeforeTheFileIsRewritten) {
    UserReverb();
    auto store = CPreference::CreateStandalone();
    RecordingListener once, twice;
    // Only this listener reads the file when called; the other leaves its file name empty and just
    // counts.
    once.file = store->GetFileName();
    store->AddListener(&once);
    store->AddListener(&twice);
    // Registrations are not merged: added twice, a listener is called twice per Set. The null one
    // below is ignored.
    store->AddListener(&twice);
    store->AddListener(nullptr);
    const int circular = 0;
    ASSERT_TRUE(store->Set(kKnobMode, &circular));
    ASSERT_EQ(once.calls.size(), 1u);
    EXPECT_EQ(once.calls[0].first, kKnobMode);
    EXPECT_EQ(once.calls[0].second, &circular);
    // The listener still sees the old 2 on disk while it is handed the new 0, which proves the
    // order of notification and saving.
    EXPECT_NE(once.fileAtCall.find("<KnobMode Value=\"2\" />"), std::string::npos);
    EXPECT_EQ(twice.calls.size(), 2u);
    EXPECT_NE(testsupport::readFile(store->GetFileName()).find("<KnobMode Value=\"0\" />"),
              std::string::npos);

    // One call removes one registration. So the next Set takes this listener from 2 calls to 3,
    // while the other, fully removed, stays at 1.
    store->RemoveListener(&twice);
    store->RemoveListener(&once);
    const int linear = 2;
    store->Set(kKnobMode, &linear);
    EXPECT_EQ(once.calls.size(), 1u);
    EXPECT_EQ(twice.calls.size(), 3u);
    // The listeners are declared after the store and so are destroyed before it; the remaining
    // registration is taken out while its target still exists.
    store->RemoveListener(&twice);
}

TEST_F(PreferenceTest, PathsRoundTripAndUnreadableTextsCanBeOverwritten) {
    UserReverb();
    auto store = CPreference::CreateStandalone();
    const fs::path mine = temp.makeFolder("mine/presets");
    ASSERT_TRUE(store->Set(kUserPath, &mine));
    fs::path read;
    ASSERT_TRUE(store->Get(kUserPath, &read));
    EXPECT_EQ(read, mine);

    // XML 1.0 does not allow this control character. Set still accepts the path, but Get then
    // fails and leaves its output alone, and a later Set must be able to replace the unreadable
    // text.
    const fs::path bad("/tmp/with\x01control");
    ASSERT_TRUE(store->Set(kUserPath, &bad));
    fs::path untouched("keep");
    EXPECT_FALSE(store->Get(kUserPath, &untouched));
    EXPECT_EQ(untouched, fs::path("keep"));
    EXPECT_TRUE(store->Set(kUserPath, &mine));
    EXPECT_TRUE(store->Get(kUserPath, &read));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreferenceTest, HandAddedElementsAreReadAfterReloadAndSurviveSaves) {
    const std::string folder = UserReverb();
    { auto first = CPreference::CreateStandalone(); }
    std::string text = testsupport::readFile(folder + "/Preference.xml");
    // A replaced length of 0 makes this an insertion just before the closing tag.
    text.replace(text.find("</KelmoraReverbPreference>"), 0,
                 "<GlobalLoadCacheFlag Value=\"1\" /><Extra>  kept  </Extra>");
    // Created before the edited text is written, so the failing Get below shows that the store
    // answers from what it loaded until Reload is called.
    auto store = CPreference::CreateStandalone();
    int flag = 0;
    EXPECT_FALSE(store->Get(kGlobalLoadCacheFlag, &flag));
    temp.write("user/Kelmora/Reverb/Preference.xml", text);
    store->Reload();
    ASSERT_TRUE(store->Get(kGlobalLoadCacheFlag, &flag));
    EXPECT_EQ(flag, 1);
    const int on = 1;
    store->Set(kFlipShift, &on);
    // Set rewrites the whole file, yet an element the store has no key for must survive, including
    // the spaces inside it.
    EXPECT_NE(testsupport::readFile(store->GetFileName()).find("<Extra>  kept  </Extra>"), std::string::npos);
}

TEST_F(PreferenceTest, FactoryFolderIsResetAtLoadOnlyWhenItIsMissing) {
    const std::string folder = UserReverb();
    const fs::path existing = temp.makeFolder("factory");
    {
        auto store = CPreference::CreateStandalone();
        // Only Load may write PresetPath; this test edits the file as a user would.
    }
    std::string text = testsupport::readFile(folder + "/Preference.xml");
    // 12 is the length of "<PresetPath>", so the replacement starts at the path text and ends
    // before the closing tag.
    const std::size_t from = text.find("<PresetPath>") + 12;
    text.replace(from, text.find("</PresetPath>") - from, existing.string());
    temp.write("user/Kelmora/Reverb/Preference.xml", text);
    auto store = CPreference::CreateStandalone();
    fs::path factory;
    ASSERT_TRUE(store->Get(kPresetPath, &factory));
    EXPECT_EQ(factory, existing);

    fs::remove(existing);
    store->Reload();
    ASSERT_TRUE(store->Get(kPresetPath, &factory));
    EXPECT_EQ(factory, existing);  // Reload does not reset it
    // A newly created store goes through the full load, finds the factory folder gone and puts the
    // default path back.
    auto next = CPreference::CreateStandalone();
    ASSERT_TRUE(next->Get(kPresetPath, &factory));
    EXPECT_EQ(factory.string(), folder + "/Presets");
}

// A user folder still "not set" gets the reverb folder's "User Presets" at every load; any other
// text stays, a folder that is gone included, and so does one the factory tree would hold.
TEST_F(PreferenceTest, UserFolderIsProvidedOnlyWhileItIsNotSet) {
    const std::string folder = UserReverb();
    const auto storeHolding = [&](const std::string& userText, const std::string& factoryText) {
        temp.write("user/Kelmora/Reverb/Preference.xml",
                   "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<KelmoraReverbPreference Version=\"1\">"
                   "<UserPath>" +
                       userText + "</UserPath><PresetPath>" + factoryText +
                       "</PresetPath></KelmoraReverbPreference>\n");
        // Removed before each load, so that if the folder exists afterwards, this load made it.
        fs::remove_all(folder + "/User Presets");
        auto store = CPreference::CreateStandalone();
        fs::path user;
        EXPECT_TRUE(store->Get(kUserPath, &user));
        return user.string();
    };
    const std::string factory = temp.makeFolder("user/Kelmora/Reverb/Presets");
    const std::string chosen = temp.makeFolder("Chosen");
    // The last column says whether the load creates "User Presets". In the last row the factory
    // path is the reverb folder itself, so "User Presets" would lie inside the factory tree; the
    // text therefore stays "not set" and no folder is made.
    const struct {
        std::string user, factory, expected;
        bool made;
    } cases[] = {
        {"not set", "not set", folder + "/User Presets", true},
        {"not set", factory, folder + "/User Presets", true},
        {chosen, factory, chosen, false},
        {temp.file("Gone"), factory, temp.file("Gone"), false},
        {"not set", folder, "not set", false},  // the factory tree holds the reverb folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + " / " + c.factory);
        EXPECT_EQ(storeHolding(c.user, c.factory), c.expected);
        EXPECT_EQ(fs::is_directory(folder + "/User Presets"), c.made);
        // A chosen folder that no longer exists keeps its place in the preference but is not
        // created again.
        EXPECT_FALSE(fs::exists(temp.file("Gone")));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PreferenceTest, VanishedFileMakesKeysUnreadableAndSetReportsFailure) {
    UserReverb();
    auto store = CPreference::CreateStandalone();
    const std::string file = store->GetFileName();
    fs::remove(file);
    // Reloading without a file drops the values loaded before. Get then fails silently, while Set
    // fails and shows the single message counted below.
    store->Reload();
    int value = 3;
    EXPECT_FALSE(store->Get(kKnobMode, &value));
    EXPECT_FALSE(store->Set(kKnobMode, &value));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The preference could not be stored in \"Preference.xml\".");
    EXPECT_EQ(messages.shown[0].caption, GetMessageText(kMsgPreferenceCaption));
    EXPECT_EQ(messages.shown[0].owner, nullptr);
}

TEST_F(PreferenceTest, FailedWriteIsReportedButTheValueIsKept) {
    UserReverb();
    auto store = CPreference::CreateStandalone();
    const std::string file = store->GetFileName();
    const std::string before = testsupport::readFile(file);
    fs::remove(file);
    // A directory now sits at the file's path, so saving fails while the loaded values remain
    // intact.
    fs::create_directory(file);  // the file cannot be replaced now
    RecordingListener listener;
    store->AddListener(&listener);
    const int off = 0;
    // True means the value was taken over, not that it reached the disk; the failed write shows up
    // only as a message. The listener is still told.
    EXPECT_TRUE(store->Set(kMouseWheelEnable, &off));
    EXPECT_EQ(listener.calls.size(), 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "The preference could not be stored in \"Preference.xml\". It is not a regular file.");
    // Starts at 1, the opposite of the value set, so reading 0 proves it came from the store.
    int read = 1;
    EXPECT_TRUE(store->Get(kMouseWheelEnable, &read));
    EXPECT_EQ(read, 0);
    store->RemoveListener(&listener);
}

// The process-wide store: the only test in this program that uses it, because it ends it.
TEST_F(PreferenceTest, InstanceIsOneStoreAndThrowsDeadReferenceAfterDestruction) {
    // The folder must exist before the first Instance call, which creates and loads the store.
    UserReverb();
    CPreference* store = CPreference::Instance();
    EXPECT_EQ(store, CPreference::Instance());
    EXPECT_TRUE(store->IsLoaded());
    CPreference::DestroyInstance();
    try {
        // After destruction the call must throw instead of quietly building a second store.
        CPreference::Instance();
        FAIL() << "no exception";
    } catch (const CPreferenceException& e) {
        EXPECT_STREQ(e.what(), "CPreferenceException DeadReference");
    }
}

}  // namespace
