// Option menus through the scripted presenter, text entry through the headless field.
#include "tools/testsupport/KitFixture.h"

using namespace kittest;

namespace {
// Searches one level only: a submenu's entries sit in its item's children, so pass those to look
// there. The first match wins, and the pointer lasts only as long as the vector is left unchanged.
const headless::ScriptedMenuPresenter::ShownItem* find(
    const std::vector<headless::ScriptedMenuPresenter::ShownItem>& items, const std::string& text) {
    for (const auto& item : items)
        if (item.text == text) return &item;
    return nullptr;
}
}  // namespace

class Menus : public KitTest {
protected:
    // Entries get the indexes Alpha 0, Beta 1, separator 2, Gamma 3, More 4. The tests below rely
    // on these numbers, on the tags 4 and 6, and on Beta being current.
    void SetUp() override {
        KitTest::SetUp();
        menu = add(new COptionMenu(CRect(20, 150, 120, 165), &recorder, 4, nullptr, nullptr, kCheckStyle));
        for (const char* text : {"Alpha", "Beta", "-", "Gamma"}) menu->addEntry(text);
        sub = new COptionMenu(CRect(), &recorder, 6);
        sub->addEntry("X");
        sub->addEntry("Y");
        menu->addEntry(sub, "More");
        // Drops the reference from new; the menu holds its own, so the raw pointer stays usable
        // while the menu lives.
        sub->forget();
        menu->setValue(1.f);
    }
    COptionMenu* menu = nullptr;
    COptionMenu* sub = nullptr;
};

TEST_F(Menus, ChoiceReachesTheListenerWithTheEntryIndex) {
    // The choice is scripted before the click, because the click itself opens the popup and needs
    // its answer there.
    host->menus().choose({"Gamma"});
    host->click(CPoint(50, 155));
    EXPECT_EQ(recorder.count("changed 4 3.000"), 1);  // separators count in the index
    // With false the separator is left out of the count: index 3 becomes 2.
    EXPECT_EQ(menu->getCurrent(nullptr, false), 2);
    char text[256];
    menu->getCurrent(text);
    EXPECT_STREQ(text, "Gamma");
    long index = -1;
    EXPECT_EQ(menu->getLastItemMenu(index), menu);
    EXPECT_EQ(index, 3);
}

TEST_F(Menus, ShownPopupCarriesSeparatorRadioMarkAndSubmenu) {
    host->menus().choose({});
    host->click(CPoint(50, 155));
    const auto& shown = host->menus().lastShown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_TRUE(shown[2].separator);
    EXPECT_TRUE(find(shown, "Beta")->flags & CMenuPopup::kChecked);
    EXPECT_FALSE(find(shown, "Alpha")->flags & CMenuPopup::kChecked);
    ASSERT_TRUE(find(shown, "More")->submenu);
    EXPECT_EQ(find(shown, "More")->children.size(), 2u);
    EXPECT_TRUE(recorder.events.size() == 2u);  // begin and end only: nothing was chosen
    // The popup opens at the bottom left corner of the control's rectangle.
    EXPECT_EQ(host->menus().lastWhere(), CPoint(20, 165));
}

TEST_F(Menus, SubmenuChoiceReportsTheSubmenuAsTheControl) {
    host->menus().choose({"More", "Y"});
    host->click(CPoint(50, 155));
    EXPECT_EQ(recorder.count("changed 6 1.000"), 1);
    long index = -1;
    // After a choice in a submenu the last item's menu is that submenu, and the index is the place
    // within it: Y is 1.
    EXPECT_EQ(menu->getLastItemMenu(index), sub);
    EXPECT_EQ(index, 1);
    long idxInMenu = 0, offset = 0;
    // X has id 5 and Y id 6, so id 6 leads back to entry 1 of the submenu.
    EXPECT_EQ(menu->getItemMenu(6, idxInMenu, offset), sub);  // own ids 0-4, then the submenu's
    EXPECT_EQ(idxInMenu, 1);
}

TEST_F(Menus, ObserversSeeOpeningAndHighlightAndMayFillLazily) {
    struct Filler : CMenuObserver {
        bool popupOpening(CMenuPopup* popup) override {
            // Only an empty popup is filled, so the main menu and "More" keep their entries. The
            // id 8 must equal the base that Empty takes below; the control's tag is also 8, but
            // that is a separate number.
            if (popup->getItemCount() == 0) popup->appendItem("Lazy", 8);
            return false;
        }
        bool itemHighlighted(CMenuPopup* popup, long position) override {
            highlighted = popup->getItem(position)->text;
            return true;
        }
        std::string highlighted;
    } filler;
    // A menu that builds an empty popup, filled when it opens, and claims the ids it gave.
    struct Empty : COptionMenu {
        using COptionMenu::COptionMenu;
        long base = -1;
        // Takes one id from the running offset and moves it on, so that the id stays reserved
        // although the popup has no item yet.
        CMenuPopup* appendItems(long& offset) override {
            base = offset++;
            nbEntries = 1;
            menuHandle = new CMenuPopup;
            return menuHandle;
        }
        // Claims just the reserved id, which is how the choice of the late item finds its way to
        // this control.
        COptionMenu* getItemMenu(long idx, long& idxInMenu, long&) override {
            return idx == base ? this : nullptr;
        }
    };
    auto* lazy = new Empty(CRect(), &recorder, 8);
    menu->addEntry(lazy, "Lazy folder");
    lazy->forget();
    frame->addMenuObserver(&filler);
    host->menus().choose({"Lazy folder", "Lazy"});
    host->click(CPoint(50, 155));
    // The observer is a local object, so it is taken off the frame before it goes out of scope.
    frame->removeMenuObserver(&filler);
    EXPECT_EQ(filler.highlighted, "Lazy");
    EXPECT_EQ(recorder.count("changed 8 0.000"), 1);  // main menu ids 0-5, "More" 6-7, then 8
}

class TextEdits : public KitTest {
protected:
    // Right alignment is set so that the test can see it arrive in the platform's field.
    CTextEdit* field() {
        auto* f = add(new CTextEdit(CRect(130, 150, 230, 165), &recorder, 11, "abc"));
        f->setHoriAlign(kRightText);
        return f;
    }
};

TEST_F(TextEdits, ReturnTakesTheTypedTextAndTellsTheListenerOnce) {
    CTextEdit* f = field();
    host->click(CPoint(150, 155));
    headless::HeadlessTextEdit* edit = host->activeTextEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getText(), "abc");
    EXPECT_EQ(edit->style().horizontalAlign, kRightText);
    EXPECT_EQ(edit->rect(), CRect(130, 150, 230, 165));
    EXPECT_EQ(frame->getFocusView(), f);
    edit->type("xyz");
    edit->pressReturn();
    EXPECT_STREQ(f->getTextPointer(), "xyz");
    // Comparing the whole list also proves the order and that nothing was reported twice.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin 11", "changed 11 0.000", "end 11"}));
    EXPECT_EQ(host->activeTextEdit(), nullptr);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(TextEdits, EscapeKeepsTheOldTextAndAClickElsewhereEndsTheEditAsReturn) {
    CTextEdit* f = field();
    host->click(CPoint(150, 155));
    host->activeTextEdit()->type("q");
    host->activeTextEdit()->pressEscape();
    EXPECT_STREQ(f->getTextPointer(), "abc");
    // No tag is given, so a change from any control would count.
    EXPECT_EQ(recorder.count("changed"), 0);

    // Opening the same field again also shows that Escape really ended the first edit.
    host->click(CPoint(150, 155));
    host->activeTextEdit()->type("new");
    host->click(CPoint(5, 5));  // on the bare frame
    EXPECT_STREQ(f->getTextPointer(), "new");
    EXPECT_EQ(recorder.count("changed 11"), 1);
}

TEST_F(Menus, IndexesWithAndWithoutSeparatorsAndMultipleChecks) {
    // Without separators Gamma is 2 (Alpha 0, Beta 1); with them it is 3, as the next line reads
    // it back.
    EXPECT_TRUE(menu->setCurrent(2, false));  // "Gamma", the third entry that is not a separator
    EXPECT_EQ(menu->getCurrent(), 3);
    EXPECT_EQ(menu->getIndex("Gamma"), 3);
    EXPECT_EQ(menu->getIndex("Delta"), -1);
    EXPECT_FALSE(menu->setCurrent(9));
    menu->setValue(42.f);  // out of range: ignored
    EXPECT_EQ(menu->getCurrent(), 3);
    // Submenus are counted on their own: "More" is entry 4 but submenu 0.
    EXPECT_EQ(menu->getSubMenu(0), sub);
    EXPECT_EQ(menu->getSubMenu(1), nullptr);

    menu->setStyle(kMultipleCheckStyle);
    menu->checkEntryAlone(1);
    EXPECT_TRUE(menu->isCheckEntry(1));
    EXPECT_FALSE(menu->isCheckEntry(0));
    // Entry 0 was unmarked, so this marks it, and the mark on entry 1 stays. In the single-check
    // style the mark would have moved instead.
    menu->setValue(0.f);  // a choice toggles its own mark
    EXPECT_TRUE(menu->isCheckEntry(0));
    EXPECT_TRUE(menu->isCheckEntry(1));
    host->menus().choose({});
    host->click(CPoint(50, 155));
    const auto& shown = host->menus().lastShown();
    EXPECT_TRUE(shown[0].flags & CMenuPopup::kChecked);
    EXPECT_TRUE(shown[1].flags & CMenuPopup::kChecked);
    // Gamma was the current entry earlier, but in this style that leaves no mark on it.
    EXPECT_FALSE(shown[3].flags & CMenuPopup::kChecked);
}

TEST_F(Menus, NoDrawStyleLeavesThePictureUnderTheMenu) {
    menu->setStyle(kNoDrawStyle);
    // The point lies inside the menu's rectangle, so the grey there is what was painted beneath
    // it.
    EXPECT_EQ(host->pixel(25, 155), (CColor{128, 128, 128, 255}));
    menu->setStyle(0);
    EXPECT_EQ(host->pixel(25, 155), kBlackCColor);  // the box in the back colour
}
