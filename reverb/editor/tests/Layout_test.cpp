// The editor's window: size, both pages with every control at its place, opening and closing.
#include <algorithm>

#include "EditorFixture.h"
#include "reverb/editor/CParameterEdit.h"

using namespace Kelmora;

namespace editortest {
namespace {

enum Page { kMain = 1, kOptions = 2, kBoth = 3 };

struct Placement {
    long tag;
    CRect rect;
    int page;
};

// The layout as the window shows it (left, top, right, bottom).
const Placement kLayout[] = {
    {3, CRect(168, 47, 336, 67), kMain},        {9, CRect(148, 72, 316, 92), kMain},
    {7, CRect(126, 102, 294, 122), kMain},      {8, CRect(110, 133, 278, 153), kMain},
    {4, CRect(86, 186, 254, 206), kMain},       {15, CRect(78, 216, 246, 236), kMain},
    {5, CRect(73, 249, 241, 269), kMain},       {6, CRect(70, 280, 238, 300), kMain},
    {156, CRect(31, 29, 77, 122), kMain},       {155, CRect(77, 29, 123, 122), kMain},
    {0, CRect(29, 353, 83, 407), kMain},        {1, CRect(88, 353, 142, 407), kMain},
    {20, CRect(233, 363, 267, 397), kMain},     {19, CRect(174, 363, 208, 397), kMain},
    {17, CRect(477, 363, 511, 397), kMain},     {18, CRect(536, 363, 570, 397), kMain},
    {16, CRect(613, 363, 647, 397), kMain},     {21, CRect(667, 357, 715, 404), kMain},
    {12, CRect(311, 392, 341, 422), kMain},     {11, CRect(359, 392, 389, 422), kMain},
    {10, CRect(404, 392, 434, 422), kMain},     {2, CRect(308, 153, 372, 168), kMain},
    {149, CRect(289, 153, 306, 168), kMain},    {150, CRect(373, 153, 386, 168), kMain},
    {151, CRect(259, 4, 278, 22), kMain},       {152, CRect(508, 4, 529, 22), kMain},
    {157, CRect(488, 6, 508, 21), kMain},       {158, CRect(279, 6, 297, 20), kMain},
    {153, CRect(318, 88, 387, 151), kMain},     {24, CRect(540, 5, 560, 21), kMain},
    {147, CRect(403, 55, 692, 154), kMain},     {146, CRect(403, 189, 692, 282), kMain},
    {175, CRect(557, 347, 585, 371), kOptions}, {180, CRect(411, 228, 430, 246), kOptions},
    {176, CRect(411, 198, 430, 216), kOptions}, {177, CRect(562, 213, 581, 231), kOptions},
    {181, CRect(245, 294, 264, 312), kOptions}, {182, CRect(411, 294, 430, 312), kOptions},
    {178, CRect(247, 232, 260, 245), kOptions}, {179, CRect(247, 203, 260, 216), kOptions},
    {183, CRect(262, 112, 409, 125), kOptions}, {143, CRect(605, 5, 660, 21), kBoth},
    {142, CRect(667, 5, 722, 21), kBoth},
};

bool Holds(CViewContainer* page, CControl* control) {
    const auto& children = page->getChildren();
    return std::find(children.begin(), children.end(), control) != children.end();
}

TEST_F(EditorTest, ReportsItsSizeBeforeOpening) {
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 465);
    EXPECT_EQ(rect->right, 750);
    editor->idle();  // idle before open does nothing
    EXPECT_FALSE(editor->IsOpened());
}

TEST_F(EditorTest, EveryControlSitsAtItsPlaceOnItsPage) {
    Open();
    ASSERT_NE(editor->GetMainPage(), nullptr);
    ASSERT_NE(editor->GetOptionsPage(), nullptr);
    for (const Placement& p : kLayout) {
        CControl* control = Control(p.tag);
        ASSERT_NE(control, nullptr) << "tag " << p.tag;
        EXPECT_EQ(control->getViewSize(), p.rect) << "tag " << p.tag;
        EXPECT_EQ(Holds(editor->GetMainPage(), control), (p.page & kMain) != 0) << "tag " << p.tag;
        EXPECT_EQ(Holds(editor->GetOptionsPage(), control), (p.page & kOptions) != 0) << "tag " << p.tag;
    }
    // Three labels share tag 161 on the options page.
    int labels = 0;
    for (CView* view : editor->GetOptionsPage()->getChildren()) {
        if (view->isTypeOf("CControl") && static_cast<CControl*>(view)->getTag() == 161) ++labels;
    }
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(editor->GetViewMode(), 0);
    EXPECT_TRUE(editor->getFrame()->isChild(editor->GetMainPage()));
    EXPECT_FALSE(editor->getFrame()->isChild(editor->GetOptionsPage()));
}

TEST_F(EditorTest, ControlsStartWithTheProgramsValues) {
    effect->setParameter(kRevType, ToNormalized(kRevType, 9.0f));
    effect->setParameter(kDecay, 0.4f);
    Open();
    EXPECT_FLOAT_EQ(Control(kDecay)->getValue(), 0.4f);
    EXPECT_FLOAT_EQ(Control(kRevType)->getValue(), 9.0f);  // the menu holds the entry index
    EXPECT_FLOAT_EQ(Control(153)->getValue(), 1.0f);       // the picture the normalized value
    auto* menu = static_cast<COptionMenu*>(Control(kRevType));
    EXPECT_EQ(menu->getNbEntries(), 10);
    char text[256];
    menu->getEntry(9, text);
    EXPECT_STREQ(text, "dense");
}

TEST_F(EditorTest, DryKnobShowsItsMutedPlateWhenOpenedMuted) {
    effect->setParameter(kDryLevelEnable, 0.0f);
    Open();
    EXPECT_EQ(Control(kDryLevel)->getBackground()->getResourceID(), 10124);
    EXPECT_EQ(Control(kWetLevel)->getBackground()->getResourceID(), 10121);
}

TEST_F(EditorTest, ScreenshotOfTheMainPage) {
    Open();
    Tick(2);
    ASSERT_TRUE(host->writePNG(ArtifactPath("kelmora_editor_main.png")));
    // The page's picture is drawn: not one flat colour.
    EXPECT_NE(host->pixel(10, 10), host->pixel(375, 300));
}

TEST_F(EditorTest, CloseAndOpenBuildsEverythingAnew) {
    Open();
    CControl* first = Control(kDecay);
    Naldor_Reverb::CParameterEdit* popup = editor->GetParameterEdit();
    ASSERT_NE(popup, nullptr);
    editor->close();
    EXPECT_EQ(Control(kDecay), nullptr);
    EXPECT_EQ(editor->GetParameterEdit(), nullptr);
    editor->close();  // twice is harmless
    Open();
    EXPECT_NE(Control(kDecay), nullptr);
    EXPECT_NE(editor->GetParameterEdit(), nullptr);
    (void)first;
}

}  // namespace
}  // namespace editortest
