// The editor's window: size, both pages with every control at its place, opening and closing.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "EditorFixture.h"
#include "reverb/editor/CParameterEdit.h"
#include "reverb/editor/ReverbLayout.h"

using namespace Kelmora;

namespace editortest {
namespace {

// Bit flags, so kBoth is kMain | kOptions and a test with & finds either page in it.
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

// Looks among the page's direct children and compares pointers, so a second control with the same
// tag would not count.
bool Holds(CViewContainer* page, CControl* control) {
    const auto& children = page->getChildren();
    return std::find(children.begin(), children.end(), control) != children.end();
}

// The size has to be available without open(), since it is asked for here while no frame has been
// opened.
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
        // Membership is checked in both directions. A kMain entry must be missing from the options
        // page, and a kBoth entry such as 143 must be the same object in both pages' child lists.
        EXPECT_EQ(Holds(editor->GetMainPage(), control), (p.page & kMain) != 0) << "tag " << p.tag;
        EXPECT_EQ(Holds(editor->GetOptionsPage(), control), (p.page & kOptions) != 0) << "tag " << p.tag;
    }
    // Three labels share tag 161 on the options page.
    int labels = 0;
    for (CView* view : editor->GetOptionsPage()->getChildren()) {
        // Children are plain views and need not carry a tag, so the type is tested before the
        // cast.
        if (view->isTypeOf("CControl") && static_cast<CControl*>(view)->getTag() == 161) ++labels;
    }
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(editor->GetViewMode(), 0);
    // Both pages are built on opening, but in view mode 0 the frame holds just the main one.
    EXPECT_TRUE(editor->getFrame()->isChild(editor->GetMainPage()));
    EXPECT_FALSE(editor->getFrame()->isChild(editor->GetOptionsPage()));
}

TEST_F(EditorTest, ControlsStartWithTheProgramsValues) {
    // The values are set before Open(), so the controls have to pick them up while being built.
    // Entry 9 is the last of ten, which is why its normalized value is 9 / 9 = 1.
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
    // The wet knob serves as the contrast: muting the dry level must leave its plate alone.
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
    // This pointer is not compared with the new control later on, because a new object may be
    // given the same address as the old one.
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

// The main page drawn by an editor opened on a program chunk (one the effect wrote) whose name is
// replaced byte for byte by `name`.
struct Picture {
    // Pixels are stored row by row without padding, so pixel (x, y) is at y * width + x. A width
    // of 0 with no pixels means the picture could not be made.
    int width = 0;
    std::vector<uint32_t> pixels;
};

// Replaces the caller's effect and editor. Assigning the new effect destroys the previous one, so
// editor is fetched again at once and pointers taken from the old pair must not be used
// afterwards. An empty Picture is returned when the name is not found in the chunk or the chunk is
// refused.
Picture MainPageWithName(std::unique_ptr<Naldor_vst>& effect, Naldor_Reverb::NaldorEditor*& editor,
                         const std::string& name) {
    effect = std::make_unique<Naldor_vst>(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor);
    editor = static_cast<Naldor_Reverb::NaldorEditor*>(static_cast<AEffEditor*>(effect->getEditor()));
    // The placeholder has as many bytes as the name, so swapping them keeps the chunk's size and
    // the position of everything behind the name. "Hall \xED\xA0\x80 A", for instance, is 10 bytes
    // and is stood in for by ten q's.
    const std::string placeholder(name.size(), 'q');
    effect->SetPresetName(placeholder);
    void* data = nullptr;
    const VstInt32 size = effect->getChunk(&data, true);
    // Works on a copy, so the effect's own buffer stays as it was. The explicit size keeps zero
    // bytes inside the chunk.
    std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    const size_t at = chunk.find(placeholder);
    if (at == std::string::npos) return {};
    chunk.replace(at, name.size(), name);
    if (effect->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), true) != 1) return {};
    editor->open(nullptr);
    headless::HeadlessFrame* host = headless::HeadlessFrame::of(*editor->getFrame());
    for (int i = 0; i < 2; ++i) editor->idle();
    host->pixel(0, 0);  // draws what is dirty
    cairo_surface_t* picture = editor->getFrame()->getBackingSurface();
    // Cairo requires a flush before the surface's memory is read directly, or pending drawing
    // could be missed.
    cairo_surface_flush(picture);
    const int width = cairo_image_surface_get_width(picture),
              height = cairo_image_surface_get_height(picture);
    // The stride is in bytes and may be larger than width * 4, so rows are located by stride and
    // copied one at a time.
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* bytes = cairo_image_surface_get_data(picture);
    Picture drawn{width, {}};
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bytes + ptrdiff_t(y) * stride);
        // The pixels are copied out before close(), so the result does not depend on the surface's
        // lifetime.
        drawn.pixels.insert(drawn.pixels.end(), row, row + width);
    }
    editor->close();
    return drawn;
}

// A program name Cairo refuses as it is (an encoded surrogate, a noncharacter) leaves the rest of
// the editor drawn as with a plain name: curves, handles and buttons. Only the name's own field
// may differ.
TEST_F(EditorTest, AnyProgramNameLeavesTheRestOfThePageDrawn) {
    // The reference picture comes from an ASCII name that takes the same path through the chunk,
    // leaving the name as the only intended difference.
    const Picture plain = MainPageWithName(effect, editor, "Hall xyz A");
    ASSERT_FALSE(plain.pixels.empty());
    const reverb_layout::Box field = reverb_layout::kPresetName;
    for (const std::string name :
         {"Hall \xED\xA0\x80 A", "Hall \xEF\xBF\xBE A", "\xEF\xBF\xBF\xF4\x90\x80\x80"}) {
        const Picture drawn = MainPageWithName(effect, editor, name);
        // Stops before the loop indexes plain with drawn's positions, and also catches the empty
        // Picture of a refused chunk.
        ASSERT_EQ(drawn.pixels.size(), plain.pixels.size()) << name;
        long differing = 0;
        for (size_t i = 0; i < drawn.pixels.size(); ++i) {
            // Turns the running index back into coordinates: with a width of 750, index 1510 is x
            // = 10, y = 2.
            const long x = long(i % size_t(plain.width)), y = long(i / size_t(plain.width));
            // The box is half-open: its right column and bottom row already count as outside and
            // must match.
            const bool inField = x >= field.left && x < field.right && y >= field.top && y < field.bottom;
            if (!inField && drawn.pixels[i] != plain.pixels[i]) ++differing;
        }
        // Differences are counted over the whole picture first, so a failure reports how many
        // pixels changed and for which name.
        EXPECT_EQ(differing, 0) << name;
    }
}

}  // namespace
}  // namespace editortest
