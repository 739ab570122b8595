// Popup-menu item trees, the parameter menu builders and their listeners, shown through the
// frame's (headless) menu presenter.
#include "EditorFixture.h"

#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/gui/GPFMenuListeners.h"
#include "tools/testsupport/RecordingMessages.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::EditorTest;
using Shown = headless::ScriptedMenuPresenter::ShownItem;

TEST(GPFPopupMenuTest, TreeBasics) {
    CFrame frame(CRect(0, 0, 50, 50), nullptr, nullptr);
    GPFPopupMenuItem root("", 0, 0);
    root.SetOwnerFrame(&frame);
    // Track answers with the command id of the chosen entry, so 0 stands for no choice.
    EXPECT_EQ(root.Track(5, 5, 1), 0) << "no children: nothing shown";
    EXPECT_EQ(headless::HeadlessFrame::of(frame)->menus().showCount(), 0);

    GPFPopupMenuItem* greyed = root.AddItem("greyed", 0, 0);
    GPFPopupMenuItem* sub = root.AddItem("sub", 7, GPFPopupMenuItem::kChecked);
    GPFPopupMenuItem* deep = sub->AddItem("deep", 9, 0);
    EXPECT_TRUE(greyed->TestFlags(GPFPopupMenuItem::kDisabled)) << "command id 0 greys the entry";
    EXPECT_TRUE(sub->TestFlags(GPFPopupMenuItem::kChecked));
    // The two items that have children carry neighbouring menu ids, although the childless one was
    // added between them.
    EXPECT_EQ(root.GetMenuId(), 30000);
    EXPECT_EQ(sub->GetMenuId(), 30001);
    // The search goes by command id and reaches below the first level: 9 belongs to a child of a
    // child.
    EXPECT_EQ(root.FindItem(9), deep);
    EXPECT_EQ(root.FindItem(99), nullptr);
    // With neither bit set, toggling 3 sets both. Toggling 1 then finds its bit set and clears it,
    // which leaves 0 to return.
    EXPECT_EQ(deep->ToggleFlags(3), 3);
    EXPECT_EQ(deep->ToggleFlags(1), 0) << "clears when any bit is set";
    EXPECT_FALSE(deep->TestFlags(1));
    EXPECT_EQ(deep->SetFlag(2, false), 0);
    EXPECT_FALSE(deep->TestFlags(3));

    headless::HeadlessFrame::of(frame)->menus().choose({"sub", "deep"});
    // The path leads through the submenu, and the result is the command id of its last entry.
    EXPECT_EQ(root.Track(5, 5, 1), 9);
    const auto& shown = headless::HeadlessFrame::of(frame)->menus().lastShown();
    // The record is nested: the top level holds two entries, and the deep one hangs below the
    // second.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].flags & CMenuPopup::kDisabled);
    EXPECT_TRUE(shown[1].submenu);
    EXPECT_EQ(root.GetMenuHandle(), nullptr) << "the shown menu is gone again";

    GPFPopupMenuItem orphan("", 0, 0);
    orphan.AddItem("x", 1, 0);
    EXPECT_EQ(orphan.Track(0, 0, 1), 0) << "no frame to show it in";
}

TEST(GPFPopupMenuTest, CommandIdsKeepIncreasingAcrossMenus) {
    GPFPopupButtonItem first;
    GPFPopupButtonItem second;
    // Both menus draw on one counter and a separator uses up a number too, giving a, a + 1 and a +
    // 2. Only the distances are checked, because other menus made earlier in the process may have
    // moved the start.
    const long a = first.AddCommandItem("a", 1);
    const long b = second.AddCommandItem("b", 1);
    const long c = first.AddSeparatorItem();
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(GPFPopupButtonItem::LastCommandId(), c);
    // A missing listener is refused in both ways: adding yields no command id, and setting yields
    // a failure code.
    EXPECT_EQ(first.AddListenerItem("no listener", nullptr), 0);
    EXPECT_EQ(first.SetListener(nullptr), CommonCode::OutOfMemory);
}

TEST_F(EditorTest, ParameterMenusShowTheirValuesAndCarryOutTheChoice) {
    const CPoint button = centre(editor->menu);
    auto& menus = host->menus();
    // Rounds to the shown 0.50 without being equal to that entry's value. No entry may be checked
    // for it, while an exact 0.5 further down must check the middle one.
    parameter(kZoom)->SetValue(0.499f);
    parameter(kMute)->SetValue(0.f);
    parameter(kMode)->SetValue(2.f);
    // An empty path closes the menu without a choice, so this first click only records what was
    // shown.
    menus.choose({});
    host->click(button);
    ASSERT_EQ(menus.showCount(), 1);
    EXPECT_EQ(parameter(kView)->GetValueRounded(), 0)
        << "the popup button's parameter reads 1 only while open";

    const std::vector<Shown>& shown = menus.lastShown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, "Zoom = 0.50");
    // Indexes 0 to 2 are the values and 3 the separator, with the entries for typing and resetting
    // a value after it.
    ASSERT_EQ(shown[0].children.size(), 7u);
    EXPECT_EQ(shown[0].children[1].text, " 0.50");
    for (const Shown& entry : shown[0].children)
        EXPECT_FALSE(entry.flags & CMenuPopup::kChecked) << entry.text;
    EXPECT_TRUE(shown[0].children[3].separator);
    EXPECT_EQ(shown[0].children[4].text, "Enter value...");
    EXPECT_EQ(shown[0].children[6].text, "Reset value");
    EXPECT_EQ(shown[1].text, "Mute = OFF");
    EXPECT_TRUE(shown[1].children[0].flags & CMenuPopup::kChecked) << "\" OFF\" is checked";
    EXPECT_FALSE(shown[1].children[1].flags & CMenuPopup::kChecked);
    EXPECT_EQ(shown[2].text, "Mode");
    EXPECT_TRUE(shown[2].children[2].flags & CMenuPopup::kChecked);

    parameter(kZoom)->SetValue(0.5f);
    // Choices are matched by the text on show, so a path has to name the title as it reads at that
    // moment, current value included. After this choice the title becomes "Mute = ON ", with a
    // blank at its end, and the next path must say so.
    menus.choose({"Mute = OFF", " ON"});
    host->click(button);
    EXPECT_TRUE(menus.lastShown()[0].children[1].flags & CMenuPopup::kChecked)
        << "0.5 checks the middle value";
    EXPECT_EQ(parameter(kMute)->GetValueRounded(), 1);
    EXPECT_FLOAT_EQ(editor->mute->getValue(), 1.f);

    menus.choose({"Mute = ON ", " OFF"});
    host->click(button);
    EXPECT_EQ(menus.lastShown()[1].text, "Mute = ON ");
    EXPECT_EQ(parameter(kMute)->GetValueRounded(), 0);

    menus.choose({"Mode", "Hard"});
    host->click(button);
    EXPECT_EQ(parameter(kMode)->GetValueRounded(), 3);

    menus.choose({"Zoom = 0.50", " 1.00"});
    host->click(button);
    EXPECT_FLOAT_EQ(parameter(kZoom)->GetValue(), 1.f);

    // Moved away from 0 first, since the reset could otherwise pass without doing anything.
    parameter(kGain)->SetValue(6.f);
    menus.choose({"Reset gain"});
    host->click(button);
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 0.f) << "plain 0, not the default";

    parameter(kZoom)->SetValue(0.75f);
    menus.choose({"Zoom = 0.75", "Reset value"});
    host->click(button);
    EXPECT_FLOAT_EQ(parameter(kZoom)->GetValue(), 0.f);

    // A comma is accepted as the decimal mark, so "0,25" is stored as 0.25. The answer is scripted
    // before the click because the value is asked for while the click is handled.
    host->valueEntries().answer(1, "0,25");
    menus.choose({"Zoom = 0.00", "Enter value..."});
    host->click(button);
    ASSERT_EQ(host->valueEntries().requests().size(), 1u);
    EXPECT_EQ(host->valueEntries().requests()[0].request.widthInChars, 6) << "sized for -000.0";
    EXPECT_EQ(host->valueEntries().requests()[0].request.centre, centre(editor->menu));
    EXPECT_EQ(host->valueEntries().requests()[0].request.control, editor->menu->getViewSize());
    EXPECT_FLOAT_EQ(parameter(kZoom)->GetValue(), 0.25f);
}

TEST_F(EditorTest, RangeMenusCheckNegativeValuesToo) {
    static const float kValues[] = {-6.f, 0.f, 6.f};
    // Added to the editor's own menu, behind or among entries that the other tests count by index;
    // here it is therefore looked up by the start of its title.
    editor->menu->GetMenu()->AddRangeItems("Gain", kGain, 3, kValues);
    const CPoint button = centre(editor->menu);
    auto& menus = host->menus();
    // Each round stores one of -6, 0 and 6 and expects the entry with the same index, and no
    // other, to be checked. Round 0 covers the negative value.
    for (int chosen = 0; chosen < 3; ++chosen) {
        SCOPED_TRACE(kValues[chosen]);
        parameter(kGain)->SetValue(kValues[chosen]);
        menus.choose({});
        host->click(button);
        const Shown* gain = nullptr;
        for (const Shown& entry : menus.lastShown())
            if (entry.text.rfind("Gain = ", 0) == 0) gain = &entry;
        // The pointer leads into the presenter's record of the last menu, so it is used up before
        // the next round shows another.
        ASSERT_NE(gain, nullptr);
        ASSERT_EQ(gain->children.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((gain->children[size_t(i)].flags & CMenuPopup::kChecked) != 0, i == chosen)
                << gain->children[size_t(i)].text;
    }
}

TEST_F(EditorTest, ResetAllAndCommandListeners) {
    GPFPopupButtonItem root;
    const long indices[] = {kGain, kTrim};
    root.AddResetAllItem("Reset all", 2, indices);
    root.AddCommandItem("Send depth", kDepth);
    parameter(kGain)->SetValue(-6.f);
    parameter(kTrim)->SetValue(3.f);
    // Cleared after the start values are set, so that the count begins with the menu choices: 2
    // after both resets and 3 once the depth has been sent.
    gpftest::RecordingHost::instance().clear();
    host->menus().choose({"Reset all"});
    root.Popup(nullptr, CPoint(0, 0), editor->gain);
    EXPECT_EQ(root.GetOwnerFrame(), nullptr);
    EXPECT_EQ(host->menus().showCount(), 0) << "no context: no frame to show in";

    root.SetOwnerFrame(editor->getFrame());
    // The choice scripted above is still waiting, because the first Popup had no frame and showed
    // no menu.
    root.Popup(nullptr, CPoint(0, 0), editor->gain);
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 0.f);
    EXPECT_FLOAT_EQ(parameter(kTrim)->GetValue(), 0.f);
    EXPECT_EQ(gpftest::RecordingHost::instance().count(audioMasterAutomate), 2);

    // Storing a value does not report it to the host by itself, as the total of 3 shows. The third
    // call comes from the menu command, which sends the current value and leaves it as it is.
    parameter(kDepth)->SetValue(0.75f);
    host->menus().choose({"Send depth"});
    root.Popup(nullptr, CPoint(0, 0), editor->gain);
    const auto sent = gpftest::RecordingHost::instance().of(audioMasterAutomate);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back().index, kDepth);
    EXPECT_FLOAT_EQ(sent.back().opt, 0.75f);

    // Without a control every parameter listener reports failure and changes nothing.
    GPFResetCommandListener orphan(kGain);
    // Here 1 is the failure answer, given when there is neither a context nor a control to reach
    // the editor through.
    EXPECT_EQ(orphan.OnCommand(nullptr, nullptr), 1);
}

TEST_F(EditorTest, PresetMenuWithoutAFolderSettingStaysAsItWas) {
    testsupport::RecordingMessages messages;
    GPFPresetHandling handling("TrevkaWorks", "Vindrel", GPFFourCC("GPFp"));
    GPFPopupButtonItem menu;
    menu.AddCommandItem("old", 1);
    // A negative result must come with an untouched menu. If the old entries were removed before
    // the folder is known, a failure would leave the user with an empty menu.
    EXPECT_LT(GPFFillPresetMenu(handling, &menu, effect.get()), 0);
    ASSERT_EQ(menu.GetItemCount(), 1);
    EXPECT_STREQ(menu.GetItem(0)->GetText(), "old");
}

// What the host records of a menu choice: one gesture of the chosen parameter, not bracketed by
// the popup button's own index; a reset-all resets each parameter in a gesture of its own.
TEST_F(EditorTest, MenuChoicesAreGesturesOfTheirParameters) {
    // Writes the log as text and empties it: b and e with an index for the start and end of a
    // gesture, a with index and value in rounded percent. A value of 1 for parameter 1 reads "
    // a1=100". Other calls are left out, so they cannot disturb the comparison.
    auto record = [] {
        std::string text;
        for (const gpftest::HostCall& c : gpftest::RecordingHost::instance().calls) {
            if (c.opcode == audioMasterAutomate)
                text += " a" + std::to_string(c.index) + "=" + std::to_string(int(c.opt * 100 + 0.5f));
            else if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit)
                text += (c.opcode == audioMasterBeginEdit ? " b" : " e") + std::to_string(c.index);
        }
        gpftest::RecordingHost::instance().clear();
        return text;
    };
    parameter(kMute)->SetValue(0.f);
    // Called only to empty the log, so that the text taken next starts with the click.
    record();
    host->menus().choose({"Mute = OFF", " ON"});
    host->click(centre(editor->menu));
    // Whatever the host hears of the button's own private parameter, the choice comes after it.
    const std::string choice = record();
    ASSERT_NE(choice.find(" b1"), std::string::npos) << choice;
    // Compares everything from the start of the gesture to the end of the log, so a call that
    // follows the choice, such as a late end of the button's own gesture, would fail the test.
    EXPECT_EQ(choice.substr(choice.find(" b1")), " b1 a1=100 e1") << choice;

    GPFPopupButtonItem root;
    const long indices[] = {kGain, kTrim};
    root.AddResetAllItem("Reset all", 2, indices);
    root.SetOwnerFrame(editor->getFrame());
    parameter(kGain)->SetValue(-6.f);
    parameter(kTrim)->SetValue(3.f);
    record();
    host->menus().choose({"Reset all"});
    root.Popup(nullptr, CPoint(0, 0), editor->gain);
    // Worked out after the reset, with the same rounding as in record(), so the expected text
    // follows the parameter's own scale instead of a fixed number.
    const std::string gain = std::to_string(int(parameter(kGain)->GetNormalized() * 100 + 0.5f));
    const std::string trim = std::to_string(int(parameter(kTrim)->GetNormalized() * 100 + 0.5f));
    // Each parameter has its begin, value and end complete before the next one starts, in the
    // order of the index list.
    EXPECT_EQ(record(), " b0 a0=" + gain + " e0 b3 a3=" + trim + " e3");
}

namespace {
// A listener of a menu item's broadcast: what it heard, and the item's data block read through
// the attachment it was called with.
struct HeardBroadcast : public ICommonAttachmentListener, public CommonUnknown {
    int32_t id;
    std::vector<std::string> heard;
    explicit HeardBroadcast(int32_t listenerId) : id(listenerId) {}
    void OnInvite(ICommonAttachment*) override {}
    void OnDisconnect(ICommonAttachment*) override {}
    uint32_t OnBroadcast(ICommonAttachment* attachment, int32_t message, int32_t param) override {
        // An attachment that does not belong to a menu item has no data block and gives null,
        // which is noted as a dash.
        const std::vector<uint8_t>* block = GPFMenuAttachmentListener::DataOf(attachment);
        heard.push_back(std::to_string(message) + " " + std::to_string(param) + " " +
                        (block ? std::string(block->begin(), block->end()) : "-"));
        return 2;
    }
    int32_t GetListenerId() override { return id; }
};
}  // namespace

TEST_F(EditorTest, MenuAttachmentItemBroadcastsItsMessageAndData) {
    GPFPopupButtonItem root;
    root.SetOwnerFrame(editor->getFrame());
    // The 8 is the length of the data in bytes, the eight characters of the text without the
    // closing zero. It also arrives as the param of the broadcast.
    auto* item = new GPFMenuAttachmentListener(4711, "preset-a", 8);
    HeardBroadcast one(1), two(2);
    item->GetAttachment()->Attach(&one);
    item->GetAttachment()->Attach(&two);
    ASSERT_NE(root.AddListenerItem("Send", item), 0);
    const float before = parameter(kGain)->GetValue();

    host->menus().choose({"Send"});
    root.Popup(nullptr, CPoint(0, 0), editor->gain);
    const std::vector<std::string> expected = {"4711 8 preset-a"};
    EXPECT_EQ(one.heard, expected);
    EXPECT_EQ(two.heard, expected) << "filter 0 reaches every listener";
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), before) << "no parameter is touched";

    // Another attachment's broadcast carries no item data.
    CommonAttachment* other = new CommonAttachment(0, 0);
    // The test holds a reference of its own until Release below, so the attachment stays alive
    // after its only listener is detached.
    other->AddRef();
    other->Attach(&one);
    other->Broadcast(1, 0, 0);
    other->Detach(&one);
    other->Release();
    EXPECT_EQ(one.heard.back(), "1 0 -");
    // The listeners are local objects and are destroyed before the menu declared ahead of them, so
    // they are detached while both sides still exist.
    item->GetAttachment()->Detach(&one);
    item->GetAttachment()->Detach(&two);
}
