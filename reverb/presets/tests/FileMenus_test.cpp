// The preset menu and its folder-tree file menus, shown through the headless frame's scripted
// popup presenter.
#include <gtest/gtest.h>

#include <memory>

#include "PresetTestSupport.h"
#include "reverb/presets/CFileOptionMenu.h"
#include "reverb/presets/CPresetOptionMenu.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora::GUI;
using headless::ScriptedMenuPresenter;

namespace {

// Records the tag of a control each time it reports a change. An empty list therefore proves that
// a showing ran no command, and its size counts the commands that did run.
struct Listener : CControlListener {
    std::vector<long> tags;
    void valueChanged(CDrawContext*, CControl* control) override { tags.push_back(control->getTag()); }
};

// Looks at one menu level and returns the first entry with exactly this text, or null. The pointer
// goes into the caller's list, so it must not be kept past the next click, which shows the menu
// anew.
const ScriptedMenuPresenter::ShownItem* Find(const std::vector<ScriptedMenuPresenter::ShownItem>& items,
                                             const std::string& text) {
    for (const auto& item : items) {
        if (item.text == text) return &item;
    }
    return nullptr;
}

// Separators turn into "-", so one comparison checks labels, their order and where the dividing
// lines stand.
std::vector<std::string> Texts(const std::vector<ScriptedMenuPresenter::ShownItem>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.separator ? "-" : item.text);
    return texts;
}

class PresetMenuTest : public ::testing::Test {
protected:
    // Builds a factory tree that mixes entries the menu must list with ones it must leave out, so
    // the first test can compare whole lists. Adding a file here changes the expected lists in the
    // tests.
    void SetUp() override {
        factory = temp.makeFolder("Factory");
        user = temp.makeFolder("User");
        presettest::WritePreset(factory + "/Hall.fxp", "Hall");
        presettest::WritePreset(factory + "/Rooms/Small.fxp", "Small");
        presettest::WritePreset(factory + "/Rooms/.Hidden.fxp", "Hidden");
        presettest::WritePreset(factory + "/.Secret/Inside.fxp", "Inside");
        presettest::WritePreset(factory + "/Upper.FXP", "Upper");
        // Has two dots on purpose: just the last extension may be cut, so its label is "a.b" and
        // not "a".
        presettest::WritePreset(factory + "/a.b.fxp", "ab");
        testsupport::writeFile(factory + "/Foreign.fxp", "CcnK not ours");
        presettest::WritePreset(user + "/Mine.fxp", "Mine");

        frame = new CFrame(CRect(0, 0, 200, 100), nullptr, &editor);
        editor.frame = frame;
        host = headless::HeadlessFrame::of(*frame);
        // The rectangle spans 10 to 30 across and 10 to 25 down, so the click at (15, 15) lands
        // inside it. 157 is the tag the listener is expected to record.
        menu = new CPresetOptionMenu(CRect(10, 10, 30, 25), &listener, 157, nullptr, nullptr, kNoDrawStyle);
        frame->addView(menu);
        // Gives up the creating reference once the frame holds the view. The raw pointer stays
        // usable until TearDown deletes the frame.
        menu->forget();
        menu->SetFactoryFolder(factory);
        menu->SetUserFolder(user);
    }
    void TearDown() override { delete frame; }

    void Click() { host->click(CPoint(15, 15)); }
    const std::vector<ScriptedMenuPresenter::ShownItem>& Shown() { return host->menus().lastShown(); }

    testsupport::TempFolder temp{"kelmora-menus"};
    std::string factory, user;
    presettest::FrameEditor editor;
    Listener listener;
    CFrame* frame = nullptr;
    headless::HeadlessFrame* host = nullptr;
    CPresetOptionMenu* menu = nullptr;
};

TEST_F(PresetMenuTest, ShowsEightEntriesAndListsFactorySubfoldersFirstThenPresetFiles) {
    // The path has to be scripted before the click, because the popup opens, takes its choice and
    // closes within Click().
    host->menus().choose({"Factory", "Rooms", "Small"});
    Click();
    ASSERT_EQ(host->menus().showCount(), 1);
    EXPECT_EQ(Texts(Shown()), (std::vector<std::string>{"Load Preset", "Save Preset", "-", "Refresh", "-",
                                                        "Factory", "-", "User"}));
    const auto* factoryItem = Find(Shown(), "Factory");
    ASSERT_NE(factoryItem, nullptr);
    // Hidden entries, a foreign file and a name with another letter case stay out.
    EXPECT_EQ(Texts(factoryItem->children), (std::vector<std::string>{"Rooms", "Hall", "a.b"}));
    EXPECT_EQ(Texts(Find(factoryItem->children, "Rooms")->children), (std::vector<std::string>{"Small"}));

    EXPECT_EQ(menu->GetCommand(), kPresetMenuFile);
    EXPECT_EQ(menu->GetChosenFile(), factory + "/Rooms/Small.fxp");
    EXPECT_EQ(listener.tags, (std::vector<long>{157}));
}

// A plug-in installed without its presets: both submenus say they are empty, in one disabled
// row, and choosing that row runs no command.
TEST_F(PresetMenuTest, EmptySubmenusShowOneDisabledEmptyRow) {
    // The two sides reach the empty row in different ways: this folder exists without content,
    // while the user folder below was never created.
    menu->SetFactoryFolder(temp.makeFolder("NoPresets"));
    menu->SetUserFolder(temp.file("Missing"));
    host->menus().choose({"Factory", "(empty)"});
    Click();
    const auto* factoryItem = Find(Shown(), "Factory");
    ASSERT_NE(factoryItem, nullptr);
    ASSERT_EQ(Texts(factoryItem->children), (std::vector<std::string>{"(empty)"}));
    EXPECT_TRUE(factoryItem->children[0].flags & CMenuPopup::kDisabled);
    EXPECT_TRUE(listener.tags.empty());

    host->menus().choose({"User", "(empty)"});
    Click();
    const auto* userItem = Find(Shown(), "User");
    ASSERT_NE(userItem, nullptr);
    EXPECT_EQ(Texts(userItem->children), (std::vector<std::string>{"(empty)"}));
    EXPECT_EQ(menu->GetChosenFile(), "");

    // A folder with only foreign files is as empty; a subfolder counts as content.
    testsupport::writeFile(temp.file("NoPresets/Foreign.fxp"), "CcnK not ours");
    // With a subfolder present the factory level has a real entry, so the empty row moves one
    // level down, into "Rooms".
    temp.makeFolder("NoPresets/Rooms");
    host->menus().choose({"Factory", "Rooms"});
    Click();
    const auto* factoryAgain = Find(Shown(), "Factory");
    ASSERT_NE(factoryAgain, nullptr);
    EXPECT_EQ(Texts(factoryAgain->children), (std::vector<std::string>{"Rooms"}));
    EXPECT_EQ(Texts(Find(factoryAgain->children, "Rooms")->children), (std::vector<std::string>{"(empty)"}));
}

TEST_F(PresetMenuTest, CommandsOfTheTopMenuKeepTheChosenFile) {
    // Four choices are queued and each click uses up one, in this order. The file is picked first
    // so that the later commands have a chosen file to preserve.
    host->menus().choose({"User", "Mine"});
    host->menus().choose({"Refresh"});
    host->menus().choose({"Load Preset"});
    host->menus().choose({"Save Preset"});
    Click();
    EXPECT_EQ(menu->GetCommand(), kPresetMenuFile);
    EXPECT_EQ(menu->GetChosenFile(), user + "/Mine.fxp");
    Click();
    EXPECT_EQ(menu->GetCommand(), kPresetMenuRefresh);
    Click();
    EXPECT_EQ(menu->GetCommand(), kPresetMenuLoad);
    // Neither Refresh nor Load Preset may clear the file picked by the first click.
    EXPECT_EQ(menu->GetChosenFile(), user + "/Mine.fxp");
    Click();
    EXPECT_EQ(menu->GetCommand(), kPresetMenuSave);
    EXPECT_EQ(listener.tags.size(), 4u);
}

TEST_F(PresetMenuTest, CurrentFileMarksItsFolderEntryAndItsItems) {
    menu->SetCurrentFile(factory + "/Rooms/Small.fxp");
    host->menus().choose({"Factory", "Rooms"});  // open both levels, choose nothing
    Click();
    // Both bits count together: comparing the masked flags with this value demands both, comparing
    // with 0 demands neither.
    const unsigned radio = CMenuPopup::kChecked | CMenuPopup::kRadio;
    const auto* factoryItem = Find(Shown(), "Factory");
    EXPECT_EQ(factoryItem->flags & radio, radio);
    EXPECT_EQ(Find(Shown(), "User")->flags & radio, 0u);
    EXPECT_EQ(Find(factoryItem->children, "Rooms")->flags & radio, radio);
    EXPECT_EQ(Find(factoryItem->children, "Hall")->flags & radio, 0u);
    EXPECT_EQ(Find(Find(factoryItem->children, "Rooms")->children, "Small")->flags & radio, radio);
    EXPECT_TRUE(listener.tags.empty());

    // A file elsewhere marks neither folder entry.
    menu->SetCurrentFile(temp.file("Elsewhere/x.fxp"));
    // An empty path shows the top menu without picking anything, which is enough to read the flags
    // of the two folder entries.
    host->menus().choose({});
    Click();
    EXPECT_EQ(Find(Shown(), "Factory")->flags & radio, 0u);
    EXPECT_EQ(Find(Shown(), "User")->flags & radio, 0u);
}

TEST_F(PresetMenuTest, EntriesAreRebuiltOnlyAfterAFolderChange) {
    Click();
    // Read after a first click, so the folder menus have been built. From here on, the same
    // submenu pointer means that the entries were kept.
    COptionMenu* options = menu->GetOptionMenu();
    COptionMenu* factoryMenu = options->getSubMenu(0);
    Click();
    EXPECT_EQ(options->getSubMenu(0), factoryMenu);
    menu->SetUserFolder(user);  // the same folder again
    Click();
    EXPECT_EQ(options->getSubMenu(0), factoryMenu);
    // The user side now gets a different folder. That rebuilds both folder menus, the unchanged
    // factory one included, which is why the pointer to submenu 0 must differ.
    menu->SetUserFolder(factory);
    Click();
    EXPECT_NE(options->getSubMenu(0), factoryMenu);
    EXPECT_EQ(static_cast<CFileOptionMenu*>(options->getSubMenu(1))->GetRootFolder(), factory);
}

TEST_F(PresetMenuTest, FolderMenusClaimTheirOwnCommandIds) {
    Click();
    COptionMenu* options = menu->GetOptionMenu();
    // The lookup takes both variables by reference, so the offset is set back to 0 before a
    // further lookup and no result depends on the one before.
    long index = 0, offset = 0;
    long offsetAgain = 0;
    EXPECT_EQ(options->getItemMenu(7, index, offset), options);
    // Each folder menu has a block of 0x1000 ids. The factory block starts at 0x8000 and is tested
    // up to 0x8FFE, which is 0x8000 + 4094, the last of 4095 items. The user block starts at
    // 0x9000, and 0xA000 lies past both.
    EXPECT_EQ(options->getItemMenu(0x8000, index, offsetAgain), options->getSubMenu(0));
    offset = 0;
    EXPECT_EQ(options->getItemMenu(0x8FFE, index, offset), options->getSubMenu(0));
    offset = 0;
    EXPECT_EQ(options->getItemMenu(0x9000, index, offset), options->getSubMenu(1));
    offset = 0;
    EXPECT_EQ(options->getItemMenu(0xA000, index, offset), nullptr);
}

TEST(FileOptionMenu, FillsAtMost4095ItemsFoldersFirstAndOncePerShowing) {
    testsupport::TempFolder temp{"kelmora-many"};
    for (int i = 0; i < 10; ++i) temp.makeFolder("root/folder" + std::to_string(i));
    // Together with the ten folders this makes 4110 entries, 15 more than fit. All folders must
    // survive the cut, leaving room for 4085 files.
    for (int i = 0; i < 4100; ++i)
        testsupport::writeFile(temp.file("root/f" + std::to_string(i) + ".fxp"), "");
    CFileOptionMenu* menu = new CFileOptionMenu(temp.file("root"));
    menu->extension = ".fxp";
    // The offset selects the id block: 8 times 0x1000 gives the 0x8000 seen in the items below.
    // The call moves it on to 9, ready for the next menu.
    long offset = 8;
    // The caller owns the returned popup, while the menu still recognises it until removeItems().
    std::unique_ptr<CMenuPopup> root(menu->appendItems(offset));
    ASSERT_TRUE(root);
    EXPECT_EQ(offset, 9);
    EXPECT_TRUE(menu->FillSubmenu(root.get()));
    ASSERT_EQ(root->getItemCount(), CFileOptionMenu::kMaxItemsPerPopup);
    for (int i = 0; i < 10; ++i) EXPECT_NE(root->getItem(i)->submenu, nullptr);
    // Row 10 is the first file after folders 0 to 9. Ids follow the row number, so folder rows use
    // up ids as well.
    EXPECT_EQ(root->getItem(10)->commandId, 0x8000 + 10);
    EXPECT_EQ(root->getItem(4094)->commandId, 0x8000 + 4094);
    EXPECT_FALSE(menu->FillSubmenu(root.get()));  // already filled in this showing

    // Highlighting a file item notes it; a folder item does not.
    EXPECT_TRUE(menu->NoteSelection(root.get(), 10));
    const std::string noted = menu->GetSelectedFile();
    // A match at position 0 is a prefix test. It leaves the number open, as the order of the files
    // is not part of this check.
    EXPECT_EQ(noted.rfind(temp.file("root") + "/f", 0), 0u);
    EXPECT_FALSE(menu->NoteSelection(root.get(), 0));
    EXPECT_EQ(menu->GetSelectedFile(), noted);
    menu->removeItems();
    EXPECT_FALSE(menu->FillSubmenu(root.get()));  // no longer this menu's popup
    menu->forget();
}

TEST(FileOptionMenu, MissingFolderShowsTheEmptyRowAndOffsetsAbove15GiveNone) {
    CFileOptionMenu* menu = new CFileOptionMenu("/nonexistent/kelmora/presets");
    long offset = 3;
    std::unique_ptr<CMenuPopup> root(menu->appendItems(offset));
    EXPECT_TRUE(menu->FillSubmenu(root.get()));
    ASSERT_EQ(root->getItemCount(), 1);
    EXPECT_EQ(root->getItem(0)->text, "(empty)");
    EXPECT_TRUE(root->getItem(0)->flags & CMenuPopup::kDisabled);
    EXPECT_TRUE(menu->NoteSelection(root.get(), 0));  // highlighting it notes nothing
    EXPECT_EQ(menu->GetSelectedFile(), "");
    menu->removeItems();
    // Blocks 0 to 15 fill the 16-bit id range; block 16 would begin at 0x10000. The call returns
    // no popup and leaves the offset as it was.
    offset = 16;
    EXPECT_EQ(menu->appendItems(offset), nullptr);
    EXPECT_EQ(offset, 16);
    menu->forget();
}

TEST(FileOptionMenu, RootFolderNotesSingleSeparators) {
    CFileOptionMenu* menu = new CFileOptionMenu("/");
    long offset = 0;
    std::unique_ptr<CMenuPopup> root(menu->appendItems(offset));
    // The label has no extension, so the noted path must be put together from folder, label and
    // extension. The folder already ends in a slash here, and the result must not become
    // "//Hall.fxp".
    root->appendItem("Hall", 0);  // as if filled
    EXPECT_TRUE(menu->NoteSelection(root.get(), 0));
    EXPECT_EQ(menu->GetSelectedFile(), "/Hall.fxp");
    menu->removeItems();
    menu->forget();
}

}  // namespace

namespace {

TEST_F(PresetMenuTest, FileMenuReleasedDuringAShowingStopsObservingTheFrame) {
    auto* files = new CFileOptionMenu(factory);
    files->setParentFrame(frame);
    long offset = 0;
    // Starting a showing is what ties the menu to its parent frame, so the frame has to be set
    // first. The menu then goes away in mid-showing, with no removeItems() call.
    std::unique_ptr<CMenuPopup> root(files->appendItems(offset));
    files->forget();  // released without its popup being freed
    // An unrelated popup makes the frame ask whoever still observes it. An observer left
    // registered would be called after its release.
    CMenuPopup other;
    EXPECT_FALSE(frame->popupOpening(&other));  // no observer left behind
}

}  // namespace
