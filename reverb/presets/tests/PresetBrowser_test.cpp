// The preset-file operations on a temporary preset tree, with a real effect and scripted
// file dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <boost/filesystem/operations.hpp>

#include "PresetTestSupport.h"
#include "platform/vst2/AEffEditor.h"
#include "platform/vstgui/CFileSelector.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/SystemFileDialog.h"
#include "platform/vstgui/headless/HeadlessFrame.h"
#include "reverb/presets/CPresetBrowser.h"
#include "reverb/presets/PresetPaths.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Preference.h"
#include "reverb/shell/UserMessage.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora;
using namespace Kelmora::GUI;
namespace fs = boost::filesystem;

namespace {

// The editor side of the effect, as far as the browser needs it: it follows parameter 41 and
// the name refresh the way the real editor does.
class BrowserEditor : public AEffEditor, public Naldor_Reverb::IEffectEditor, public IPresetBrowserOwner {
public:
    // The browser gets this object as its owner, so its requests come back to the overrides below.
    explicit BrowserEditor(AudioEffect* effect) : AEffEditor(effect), browser(*this) {}
    AEffEditor* AsEffEditor() override { return this; }
    // Each parameter change marks the program as modified, the lock mark included. A name refresh
    // also drops the current file, so an operation that renames the program must set the path
    // afterwards or lose it.
    void setParameter(int index, float normalized) override {
        if (index == kIsLocked) locked = normalized != 0.0f;
        if (index == kPresetNameIndex) browser.ClearCurrentPresetPath();
        modified = true;
    }
    bool IsCrossoverControlFocused() override { return false; }
    void SetCurrentPresetPath(const std::string& path) override { browser.SetCurrentPresetPath(path); }
    platform::os::WindowHandle GetMessageOwner() override { return nullptr; }

    Naldor_vst* GetPresetEffect() override { return static_cast<Naldor_vst*>(effect); }
    void SetPresetModified(bool value) override { modified = value; }
    bool IsPresetProtected() override { return locked; }
    // Just notes the folder. The tests compare this list to see which choices were passed on.
    void ApplyUserFolder(const fs::path& folder) override { appliedFolders.push_back(folder.string()); }
    CFrame* GetDialogFrame() override { return dialogFrame; }
    void InvalidateEditor() override { ++invalidated; }
    // Runs the load at once and hands back its result, so a failed load is still seen as failed by
    // the browser.
    bool LoadAsUserEdit(const std::function<bool()>& load) override { return load(); }

    CPresetBrowser browser;
    // Null sends the browser to the process's default dialog, which the last test relies on.
    CFrame* dialogFrame = nullptr;  // the editor window's frame, whose dialogs the browser uses
    bool modified = false;
    bool locked = false;
    // Counts redraw requests. A finished dialog is expected to cause one, whether it was answered,
    // failed or cancelled.
    int invalidated = 0;
    std::vector<std::string> appliedFolders;
};

// Has the form the effect's constructor takes for making its editor. No test deletes the result,
// since the editor goes away with the effect.
Naldor_Reverb::IEffectEditor* MakeEditor(Naldor_vst* effect) {
    return new BrowserEditor(effect);
}

class PresetBrowserTest : public ::testing::Test {
protected:
    // The preferences are written before the effect is created, so nothing it reads at
    // construction can come from an earlier test.
    PresetBrowserTest() {
        factory = temp.makeFolder("Presets");
        user = temp.makeFolder("User");
        presettest::SetPathPreference(Persistence::kPresetPath, factory);
        presettest::SetPathPreference(Persistence::kUserPath, user);
        // With both flags at 0, a load moves the start folder just for files under the user
        // folder. Tests that need the other behaviour set the flag themselves.
        presettest::SetFlagPreference("GlobalLoadCacheFlag", 0);
        presettest::SetFlagPreference("GlobalSaveCacheFlag", 0);
        effect = std::make_unique<Naldor_vst>(&presettest::QuietHost, &MakeEditor);
        // The editor class has several bases, and their addresses within the object can differ.
        // Stepping down from AEffEditor lets the compiler adjust the pointer correctly.
        editor = static_cast<BrowserEditor*>(static_cast<AEffEditor*>(effect->getEditor()));
        editor->locked = Locked() != 0.0f;  // as the editor reads it when it opens
        editor->dialogFrame = frame;
    }
    // Releases the reference that came with creating the frame. The scripted dialog belongs to
    // that frame, so it must not be used after this.
    ~PresetBrowserTest() override { frame->forget(); }

    // A preset file written by the effect with its program named `name`.
    std::string Save(const std::string& path, const std::string& name) {
        // The old name is put back at the end, so a test can prepare files without changing which
        // program name the effect shows.
        const std::string old = effect->GetPresetName();
        effect->SetPresetName(name);
        // Creates the parent folders, so callers may name a subfolder that does not exist yet.
        // SavePresetFile gives no such help, as the failed save test shows.
        fs::create_directories(fs::path(path).parent_path());
        // The command takes the address of a path object, so a named one is needed here and must
        // live until the call returns.
        fs::path file(path);
        EXPECT_NE(effect->EditorCommand(kCommandSavePreset, &file, sizeof(void*)), 0);
        effect->SetPresetName(old);
        return path;
    }
    // Reads the mark from the program itself. The editor keeps its own copy, and the factory save
    // test checks that the two agree.
    float Locked() { return effect->GetCurrentPreset()->GetNormalized(kIsLocked); }
    CPresetBrowser& Browser() { return editor->browser; }

    testsupport::TempFolder temp{"kelmora-browser"};
    testsupport::RecordingMessages messages;
    // A window's frame without a window: its dialogs are scripted.
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    // Bound to the frame created on the line above, so these two members must stay in this order.
    headless::ScriptedFileDialog& dialog = headless::HeadlessFrame::of(*frame)->files();
    std::string factory, user;
    std::unique_ptr<Naldor_vst> effect;
    BrowserEditor* editor = nullptr;
};

TEST_F(PresetBrowserTest, LoadNamesTheProgramAfterTheFile) {
    // The program inside the file is called "Init", so the name "Big Hall" can come from nowhere
    // but the file name.
    const std::string file = Save(user + "/Big Hall.fxp", "Init");
    ASSERT_TRUE(Browser().LoadPresetFile(file, false));
    EXPECT_EQ(effect->GetPresetName(), "Big Hall");
    EXPECT_FALSE(editor->modified);  // renamed after the file by the load itself
    EXPECT_EQ(Browser().GetCurrentPresetPath(), file);

    const std::string same = Save(user + "/Same.fxp", "Same");
    ASSERT_TRUE(Browser().LoadPresetFile(same, false));
    EXPECT_EQ(effect->GetPresetName(), "Same");
    EXPECT_FALSE(editor->modified);

    // The name ends where ".fxp" begins, even when more follows: "Hall.fxp.old" gives "Hall", not
    // "Hall.fxp".
    const std::string old = Save(user + "/Hall.fxp.old", "x");
    ASSERT_TRUE(Browser().LoadPresetFile(old, false));
    EXPECT_EQ(effect->GetPresetName(), "Hall");
}

TEST_F(PresetBrowserTest, FailedLoadChangesNothing) {
    // This path need not exist. It is a marker that shows whether the failed load touched the
    // current file.
    Browser().SetCurrentPresetPath("/keep.fxp");
    messages.shown.clear();
    EXPECT_FALSE(Browser().LoadPresetFile(user + "/missing.fxp", true));
    EXPECT_EQ(Browser().GetCurrentPresetPath(), "/keep.fxp");
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(PresetBrowserTest, SavingIntoTheFactoryFolderLocksTheProgram) {
    temp.makeFolder("Presets/Rooms");
    ASSERT_TRUE(Browser().SavePresetFile(factory + "/Rooms/A.fxp", false));
    EXPECT_EQ(Locked(), 1.0f);
    EXPECT_TRUE(editor->locked);
    // Locking reaches the editor through setParameter, which sets the modified flag. It can be
    // false here just because the save clears it after setting the lock.
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(Browser().GetCurrentPresetPath(), factory + "/Rooms/A.fxp");

    ASSERT_TRUE(Browser().SavePresetFile(user + "/B.fxp", false));
    EXPECT_EQ(Locked(), 0.0f);
    // A sibling whose name starts like the factory folder is not inside it.
    const std::string sibling = temp.makeFolder("Presets2");
    ASSERT_TRUE(Browser().SavePresetFile(sibling + "/C.fxp", false));
    // A plain text comparison would find ".../Presets" at the start of ".../Presets2/C.fxp" and
    // lock the program. The match has to end at a folder boundary.
    EXPECT_EQ(Locked(), 0.0f);
}

TEST_F(PresetBrowserTest, EmptyFactoryFolderLocksNothing) {
    // An empty text is a prefix of any path, so without a special case each save would count as a
    // factory save and lock the program.
    presettest::SetPathPreference(Persistence::kPresetPath, "");
    ASSERT_TRUE(Browser().SavePresetFile(user + "/B.fxp", false));
    EXPECT_EQ(Locked(), 0.0f);
}

TEST_F(PresetBrowserTest, FailedSavePutsTheLockMarkBack) {
    ASSERT_TRUE(Browser().SavePresetFile(factory + "/A.fxp", false));
    ASSERT_EQ(Locked(), 1.0f);
    // The target is outside the factory folder, so a successful save would unlock the program. The
    // missing folder makes the write fail, and the mark must return to 1 to match the file that is
    // still current.
    EXPECT_FALSE(Browser().SavePresetFile(user + "/no/such/folder/B.fxp", false));
    EXPECT_EQ(Locked(), 1.0f);
    EXPECT_EQ(Browser().GetCurrentPresetPath(), factory + "/A.fxp");
}

TEST_F(PresetBrowserTest, SaveDialogProposesACleanNameAndRenamesTheProgram) {
    effect->SetPresetName("Lo/Hi: Mix?");
    Browser().SetSaveFolder(user);
    // The answer is queued first because the scripted dialog replies inside the SavePresetDialog
    // call.
    dialog.answer(std::vector<std::string>{user + "/Warm Room.fxp"});
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    ASSERT_EQ(dialog.requests().size(), 1u);
    const CFileDialogRequest& asked = dialog.requests()[0];
    EXPECT_EQ(asked.kind, CFileDialogRequest::kSaveFile);
    EXPECT_EQ(asked.title, "Save Preset");
    // Characters that cannot stand in a file name each become "_", and spaces stay: "Lo/Hi: Mix?"
    // gives "Lo_Hi_ Mix_", then the extension follows.
    EXPECT_EQ(asked.initialPath, user + "/Lo_Hi_ Mix_.fxp");
    ASSERT_EQ(asked.types.size(), 1u);
    EXPECT_EQ(asked.types[0].name, "Preset File");
    EXPECT_EQ(asked.types[0].extension, "fxp");
    EXPECT_EQ(effect->GetPresetName(), "Warm Room");
    EXPECT_TRUE(fs::exists(user + "/Warm Room.fxp"));
    EXPECT_EQ(Browser().GetCurrentPresetPath(), user + "/Warm Room.fxp");
    EXPECT_EQ(editor->invalidated, 1);

    // A save that fails gives the program its old name back and keeps its file: Quick Save still
    // writes there.
    dialog.answer(std::vector<std::string>{user + "/missing/Cold.fxp"});
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    EXPECT_EQ(effect->GetPresetName(), "Warm Room");
    EXPECT_EQ(Browser().GetCurrentPresetPath(), user + "/Warm Room.fxp");
    // Nothing was written, so the program still has to count as changed.
    EXPECT_TRUE(editor->modified);

    // Cancelled: nothing changes but the redraw.
    dialog.answer(std::nullopt);
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    EXPECT_EQ(effect->GetPresetName(), "Warm Room");
    // One redraw each for the successful, the failed and the cancelled dialog.
    EXPECT_EQ(editor->invalidated, 3);
}

TEST_F(PresetBrowserTest, QuickSaveSavesInPlaceUnlessLockedOrWithoutFile) {
    dialog.answer(std::nullopt);
    Browser().QuickSave();  // no file yet: the dialog
    EXPECT_EQ(dialog.requests().size(), 1u);

    const std::string file = Save(user + "/Q.fxp", "Q");
    ASSERT_TRUE(Browser().LoadPresetFile(file, false));
    effect->setParameter(kDecay, 0.25f);
    // With the file deleted, its return can only mean that Quick Save wrote it again, since no
    // dialog opened.
    fs::remove(file);
    Browser().QuickSave();  // in place
    EXPECT_EQ(dialog.requests().size(), 1u);
    EXPECT_TRUE(fs::exists(file));

    // Saving into the factory folder locks the program and also makes this its current file. The
    // next Quick Save therefore has a path but may not use it.
    ASSERT_TRUE(Browser().SavePresetFile(factory + "/F.fxp", false));
    dialog.answer(std::nullopt);
    Browser().QuickSave();  // locked: the dialog again
    EXPECT_EQ(dialog.requests().size(), 2u);
}

TEST_F(PresetBrowserTest, PreviousAndNextStopAtTheEnds) {
    Save(factory + "/A.fxp", "A");
    Save(user + "/B.fxp", "B");
    Save(user + "/C.fxp", "C");
    Browser().SetFolders(&factory, &user);
    std::vector<std::string> names;
    // The list runs through the factory folder and then the user folder. With no current file the
    // first step lands on A; the fourth step forward stays on C, and the last step back stays on
    // A.
    for (int step : {+1, +1, +1, +1, -1, -1, -1}) {
        Browser().StepPreset(step);
        names.push_back(effect->GetPresetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "C", "B", "A", "A"}));
}

TEST_F(PresetBrowserTest, LoadFolderFollowsOnlyUserFilesUnlessTheFlagIsSet) {
    const std::string outside = Save(temp.file("Other/X.fxp"), "X");
    const std::string inside = Save(user + "/Sub/Y.fxp", "Y");
    Browser().SetLoadFolder("/start");
    ASSERT_TRUE(Browser().LoadPresetFile(outside, true));
    // The file lies outside the user folder and the flag is 0, so the start folder does not move
    // although the load succeeded.
    EXPECT_EQ(Browser().GetLoadFolder(), "/start");
    ASSERT_TRUE(Browser().LoadPresetFile(inside, true));
    EXPECT_EQ(Browser().GetLoadFolder(), user + "/Sub");
    presettest::SetFlagPreference("GlobalLoadCacheFlag", 1);
    // The same file as in the first load. Just the flag differs, and now its folder is taken over.
    ASSERT_TRUE(Browser().LoadPresetFile(outside, true));
    EXPECT_EQ(Browser().GetLoadFolder(), temp.file("Other"));
    ASSERT_TRUE(Browser().LoadPresetFile(inside, false));  // not picked from a folder view
    EXPECT_EQ(Browser().GetLoadFolder(), temp.file("Other"));
}

TEST_F(PresetBrowserTest, LoadDialogStartsInItsFolderAndMarksTheFile) {
    const std::string file = Save(user + "/L.fxp", "L");
    dialog.answer(std::vector<std::string>{file});
    Browser().LoadPresetDialog();
    ASSERT_EQ(dialog.requests().size(), 1u);
    // No start folder yet: the preset folder, not the file system's root.
    EXPECT_EQ(dialog.requests()[0].initialPath, factory + "/");
    EXPECT_EQ(dialog.requests()[0].title, "Load Preset");
    EXPECT_EQ(effect->GetPresetName(), "L");
    // A file picked in the dialog counts as a folder choice, so the next dialog starts where this
    // one was found.
    EXPECT_EQ(Browser().GetLoadFolder(), user);
}

TEST_F(PresetBrowserTest, ChosenUserFolderIsAppliedOnlyWhenItExists) {
    dialog.answer(std::vector<std::string>{user});
    // The second answer names a folder that was never created. The two answers are used in order,
    // one for each call below.
    dialog.answer(std::vector<std::string>{temp.file("Gone")});
    Browser().ChooseUserPath();
    Browser().ChooseUserPath();
    ASSERT_EQ(dialog.requests().size(), 2u);
    EXPECT_EQ(dialog.requests()[0].kind, CFileDialogRequest::kFolder);
    EXPECT_EQ(dialog.requests()[0].title, "Choose User Path:");
    EXPECT_EQ(dialog.requests()[0].initialPath, user);
    EXPECT_EQ(editor->appliedFolders, (std::vector<std::string>{user}));
    ASSERT_EQ(messages.shown.size(), 1u);
    std::string expected = GetMessageText(kMsgUserFolderMissing);
    // The message names the last part of the path, "Gone", and not the whole path.
    ReplaceStringPlaceholder("Gone", &expected);
    EXPECT_EQ(messages.shown[0].text, expected);
}

// The program name a preset file holds, or "" when it cannot be read.
std::string ProgramInFile(const std::string& path) {
    std::vector<char> chunk;
    if (!fxp::ReadProgramFile(&chunk, path, nullptr)) return {};
    const std::string text(chunk.begin(), chunk.end());
    const std::string open = "<PresetName>";
    // Both marks are searched as plain text. With the opening one at 100 and the closing one at
    // 116, the 12 characters of "<PresetName>" are skipped and 116 - 100 - 12 = 4 characters
    // remain, such as "Hall".
    const size_t from = text.find(open);
    const size_t to = text.find("</PresetName>");
    // "?" keeps a readable file without a name apart from one that could not be read at all, which
    // gives an empty text.
    if (from == std::string::npos || to == std::string::npos || to < from) return "?";
    return text.substr(from + open.size(), to - from - open.size());
}

TEST_F(PresetBrowserTest, TypedSaveNamesGetTheExtensionAndAnExistingFileIsReplacedOnlyWhenAllowed) {
    // One row of the save table: what was typed, what is already on disk, and what must have
    // happened afterwards.
    struct Case {
        const char* typed;  // what the dialog returned (it confirmed replacing only that file)
        bool exists;        // a file of the final name is there, holding program "Old"
        int answer;         // the answer to "replace?", when asked
        const char* file;   // the final file name
        bool asked;
        bool saved;
    };
    // The extension is added unless the name ends in exactly ".fxp", so "Warm.Room v2" and
    // "Hall.FXP" both get it. The question is asked just when adding it leads to an existing file,
    // since the dialog itself has confirmed replacing a file typed in full.
    const Case cases[] = {
        {"Dark Cathedral", false, 0, "Dark Cathedral.fxp", false, true},
        {"Warm.Room v2", false, 0, "Warm.Room v2.fxp", false, true},
        {"Plate.fxp", false, 0, "Plate.fxp", false, true},
        {"Hall.fxp", true, 0, "Hall.fxp", false, true},
        {"Hall.FXP", false, 0, "Hall.FXP.fxp", false, true},
        {"Dark Cathedral", true, platform::os::kMessageBoxIdNo, "Dark Cathedral.fxp", true, false},
        {"Warm.Room v2", true, platform::os::kMessageBoxIdYes, "Warm.Room v2.fxp", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string final = user + "/" + c.file;
        if (c.exists) Save(final, "Old");
        effect->SetPresetName("Now");
        // Set after the rename, because a name refresh makes the editor clear the current path.
        Browser().SetCurrentPresetPath("/before.fxp");
        messages.shown.clear();
        messages.answer = c.answer;
        dialog.answer(std::vector<std::string>{user + "/" + c.typed});
        Browser().SavePresetDialog(effect->GetCurrentPreset());

        // Stops the test when the count is wrong, so the lines below never read a message that is
        // not there.
        ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(messages.shown[0].style, platform::os::kMessageBoxYesNo);
            EXPECT_NE(messages.shown[0].text.find(c.file), std::string::npos);
        }
        // Drops the four characters of ".fxp". "Hall.FXP.fxp" leaves "Hall.FXP", so the inner
        // extension stays part of the program name.
        const std::string stem = std::string(c.file).substr(0, std::string(c.file).size() - 4);
        EXPECT_EQ(ProgramInFile(final), c.saved ? stem : "Old");
        EXPECT_EQ(effect->GetPresetName(), c.saved ? stem : "Now");
        EXPECT_EQ(Browser().GetCurrentPresetPath(), c.saved ? final : "/before.fxp");
        // Nothing is written under the typed name when it differs from the final one.
        if (std::string(c.typed) != c.file) {
            EXPECT_FALSE(fs::exists(user + "/" + c.typed));
        }
        // Two final names occur twice in the table, so each row has to leave the folder as it
        // found it.
        fs::remove(final);
    }
}

// The dialogs answer later, as a desktop's dialog program does: held here until released.
TEST_F(PresetBrowserTest, SaveWritesWhenItsDialogAnswersAndNoSecondDialogOpensMeanwhile) {
    effect->SetPresetName("Now");
    dialog.hold(true);
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    ASSERT_EQ(dialog.requests().size(), 1u);
    EXPECT_TRUE(Browser().IsDialogOpen());
    // Load, user folder and Quick Save all share the one open-dialog state, so a save dialog
    // blocks each of them.
    Browser().LoadPresetDialog();
    Browser().ChooseUserPath();
    Browser().QuickSave();
    EXPECT_EQ(dialog.requests().size(), 1u);  // refused: one dialog at a time
    EXPECT_EQ(effect->GetPresetName(), "Now");
    EXPECT_EQ(editor->invalidated, 0);

    // The whole save runs inside this call: the extension is added, the file is written, the
    // program renamed and the redraw requested.
    dialog.release(std::vector<std::string>{user + "/Later"});
    EXPECT_FALSE(Browser().IsDialogOpen());
    EXPECT_EQ(ProgramInFile(user + "/Later.fxp"), "Later");
    EXPECT_EQ(effect->GetPresetName(), "Later");
    EXPECT_EQ(Browser().GetCurrentPresetPath(), user + "/Later.fxp");
    EXPECT_EQ(editor->invalidated, 1);
}

TEST_F(PresetBrowserTest, HeldReplaceQuestionWritesOnYesAndKeepsTheFileOnNo) {
    for (const int answer : {platform::os::kMessageBoxIdYes, platform::os::kMessageBoxIdNo}) {
        SCOPED_TRACE(answer);
        const std::string file = Save(user + "/Hall.fxp", "Old");
        effect->SetPresetName("Now");
        Browser().SetCurrentPresetPath("/before.fxp");
        messages.shown.clear();
        // The file dialog still answers at once and just the question stays open. That separates
        // the two stages of one save.
        messages.hold = true;
        dialog.answer(std::vector<std::string>{user + "/Hall"});  // the name, the question held
        Browser().SavePresetDialog(effect->GetCurrentPreset());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].style, platform::os::kMessageBoxYesNo);
        // The browser counts as busy until the question is answered too, not merely until a file
        // name is known.
        EXPECT_TRUE(Browser().IsDialogOpen());
        EXPECT_EQ(ProgramInFile(file), "Old");
        // The rename waits for the answer as well, so a No has nothing to undo.
        EXPECT_EQ(effect->GetPresetName(), "Now");

        messages.release(answer);
        const bool yes = answer == platform::os::kMessageBoxIdYes;
        EXPECT_FALSE(Browser().IsDialogOpen());
        EXPECT_EQ(ProgramInFile(file), yes ? "Hall" : "Old");
        EXPECT_EQ(effect->GetPresetName(), yes ? "Hall" : "Now");
        EXPECT_EQ(Browser().GetCurrentPresetPath(), yes ? file : "/before.fxp");
        fs::remove(file);
    }
}

TEST_F(PresetBrowserTest, LoadAndUserFolderApplyWhenTheirDialogsAnswer) {
    const std::string file = Save(user + "/L.fxp", "L");
    dialog.hold(true);
    Browser().LoadPresetDialog();
    // Checked between opening and release: a load that did not wait for the answer would already
    // have changed the name.
    EXPECT_NE(effect->GetPresetName(), "L");
    dialog.release(std::vector<std::string>{file});
    EXPECT_EQ(effect->GetPresetName(), "L");
    EXPECT_EQ(Browser().GetCurrentPresetPath(), file);

    Browser().ChooseUserPath();
    EXPECT_TRUE(editor->appliedFolders.empty());
    dialog.release(std::vector<std::string>{user});
    EXPECT_EQ(editor->appliedFolders, (std::vector<std::string>{user}));

    messages.shown.clear();
    Browser().ChooseUserPath();
    // Whether the folder exists can be judged only once it has been chosen, so no message may
    // appear yet.
    EXPECT_TRUE(messages.shown.empty());
    dialog.release(std::vector<std::string>{temp.file("Gone")});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, GetMessageText(kMsgPreferenceCaption));
    // Still the one folder from the earlier choice; the missing one was not passed on.
    EXPECT_EQ(editor->appliedFolders.size(), 1u);
}

// The window closes (the browser ends its dialogs) or the plug-in is deleted while a dialog is
// open: its late answer writes nothing and reaches nothing freed (an AddressSanitizer build
// sees every access).
TEST_F(PresetBrowserTest, AnAnswerAfterTheWindowClosedOrThePlugInWentDoesNothing) {
    dialog.hold(true);
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    // Called while the dialog is still held, so the answer below arrives for a request that has
    // been given up.
    Browser().EndDialogs();
    dialog.release(std::vector<std::string>{user + "/Closed.fxp"});
    EXPECT_FALSE(fs::exists(user + "/Closed.fxp"));
    // Not even a redraw is requested, unlike after a cancelled dialog, because the window is gone.
    EXPECT_EQ(editor->invalidated, 0);

    // The replace question is open when the window closes; a Yes that comes later replaces nothing.
    const std::string file = Save(user + "/Asked.fxp", "Old");
    // The file dialog answers at once again while the question is held, which puts the close in
    // the second stage of the save.
    dialog.hold(false);
    messages.hold = true;
    dialog.answer(std::vector<std::string>{user + "/Asked"});
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    ASSERT_EQ(messages.held(), 1u);
    Browser().EndDialogs();
    messages.release(platform::os::kMessageBoxIdYes);
    EXPECT_EQ(ProgramInFile(file), "Old");

    dialog.hold(true);
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    // One request from each of the three saves. The third one opening also shows that EndDialogs
    // left the browser able to start a new dialog.
    ASSERT_EQ(dialog.requests().size(), 3u);
    // Deletes the effect and with it the editor and its browser, while the frame and its held
    // dialog live on and can still deliver the answer.
    effect.reset();
    // Cleared because the object it pointed to has just been deleted.
    editor = nullptr;
    dialog.release(std::vector<std::string>{user + "/Deleted.fxp"});
    EXPECT_FALSE(fs::exists(user + "/Deleted.fxp"));
}

TEST_F(PresetBrowserTest, BrokenDocumentInASoundFileSaysSoWithTheFileName) {
    // The program file around these bytes is written properly, so reading the file succeeds and
    // the failure comes from the document inside it.
    const std::vector<char> chunk{'<', 'K', 'e', 'l', 'm', 'o', 'r', 'a', ' ', '<', '/', '>'};
    fxp::ProgramInfo info;
    info.programName = "Broken";
    ASSERT_TRUE(fxp::WriteProgramFile(&chunk, user + "/Broken.fxp", info, nullptr));
    Browser().SetCurrentPresetPath("/keep.fxp");
    const std::string name = effect->GetPresetName();
    messages.shown.clear();
    EXPECT_FALSE(Browser().LoadPresetFile(user + "/Broken.fxp", false));
    ASSERT_EQ(messages.shown.size(), 1u);
    std::string expected = GetMessageText(kMsgPresetNotApplied);
    // The text carries the file name with its extension but without the folder.
    ReplaceStringPlaceholder("Broken.fxp", &expected);
    EXPECT_EQ(messages.shown[0].text, expected);
    EXPECT_EQ(messages.shown[0].caption, GetMessageText(kMsgPresetReadCaption));
    EXPECT_EQ(effect->GetPresetName(), name);
    // The load failed after the file had been read, and still neither the name nor the current
    // path may have moved.
    EXPECT_EQ(Browser().GetCurrentPresetPath(), "/keep.fxp");
}

// Before a user folder is chosen, every dialog opens in the reverb's own preset folder (where the
// run command puts the factory programs), never in the host's working folder. Seen through the
// desktop's dialog program itself: a stand-in zenity on PATH writes down its arguments.
TEST_F(PresetBrowserTest, WithoutAUserFolderDialogsOpenInTheOwnPresetFolder) {
    // Replaces the folders set by the fixture, so the browser has to fall back to the preset
    // folder under the data home.
    presettest::SetPathPreference(Persistence::kUserPath, "not set");
    presettest::SetPathPreference(Persistence::kPresetPath, "not set");
    const std::string presets = presettest::DataHome() + "/Kelmora/Reverb/Presets";
    const std::string bin = temp.makeFolder("bin");
    const std::string log = temp.file("zenity.log");
    const std::string answer = temp.file("answer");
    const std::string zenity = bin + "/zenity";
    // The script writes its arguments one per line, ends the call with a "--" line, then prints
    // the first line of the answer file as the user's choice. It uses shell builtins alone,
    // because PATH will hold just this one folder.
    testsupport::writeFile(zenity, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log +
                                       "'\nprintf -- '--\\n' >> '" + log + "'\nread -r line < '" + answer +
                                       "'\nprintf '%s\\n' \"$line\"\n");
    chmod(zenity.c_str(), 0755);
    // Lasts until the end of the test and makes the script the one program of that name that can
    // be found.
    testsupport::ScopedEnv path("PATH", bin);
    // The dialog runs beside the caller; the owner's idle (polled here) hands its answer on.
    testsupport::PollingOwner owner;
    SystemFileDialog system(&owner);
    setDefaultFileDialog(&system);
    editor->dialogFrame = nullptr;  // no window: the process's default dialog
    // Reads the log and deletes it, so each use shows the arguments written since the last one.
    // Calling it twice for one dialog would give an empty text the second time.
    const auto calls = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        fs::remove(log);
        return text.str();
    };
    // The end of the argument list, the same for the save and the load dialog, with the script's
    // closing "--" line included.
    const std::string filters = "--file-filter=Preset File | *.fxp\n--file-filter=All files | *\n--\n";

    // Save: the program's name proposed in the preset folder; the first preset lands there.
    effect->SetPresetName("First");
    // The answer file must be written before the dialog opens, since the script may read it as
    // soon as it starts.
    testsupport::writeFile(answer, presets + "/First.fxp\n");
    Browser().SavePresetDialog(effect->GetCurrentPreset());
    ASSERT_TRUE(owner.pollUntilClosed());
    EXPECT_EQ(calls(), "--file-selection\n--title=Save Preset\n--save\n--confirm-overwrite\n--filename=" +
                           presets + "/First.fxp\n" + filters);
    EXPECT_TRUE(fs::exists(presets + "/First.fxp"));

    // Load: the preset folder itself.
    testsupport::writeFile(answer, presets + "/First.fxp\n");
    Browser().LoadPresetDialog();
    ASSERT_TRUE(owner.pollUntilClosed());
    // No file name is proposed for a load. The slash at the end makes the path mean the folder
    // itself, not a file called "Presets".
    EXPECT_EQ(calls(), "--file-selection\n--title=Load Preset\n--filename=" + presets + "/\n" + filters);
    EXPECT_EQ(Browser().GetCurrentPresetPath(), presets + "/First.fxp");

    // Quick Save of a locked program cannot save in place: its dialog opens there too.
    effect->SetParameterValue(kIsLocked, 1.0f);
    // Without a line to read, the script prints an empty one, so no file is chosen. The check
    // below concerns just where the dialog opened.
    testsupport::writeFile(answer, "");
    Browser().QuickSave();
    ASSERT_TRUE(owner.pollUntilClosed());
    EXPECT_NE(calls().find("--filename=" + presets + "/First.fxp\n"), std::string::npos);

    // A start folder the user's choices made stays the place.
    Browser().SetLoadFolder(user);
    // The user folder preference is still "not set", so this path can come only from
    // SetLoadFolder.
    Browser().LoadPresetDialog();
    ASSERT_TRUE(owner.pollUntilClosed());
    EXPECT_NE(calls().find("--filename=" + user + "/\n"), std::string::npos);
    // The dialog object lives on this test's stack, so the process-wide pointer to it has to be
    // cleared before the test returns.
    setDefaultFileDialog(nullptr);
}

}  // namespace
