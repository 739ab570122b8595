// Bitmaps, drawing, containers and rendering a whole frame.
#include "tools/testsupport/KitFixture.h"
#include "tools/testsupport/TempFolder.h"

#include <cairo.h>
#include <cstdint>
#include <vector>

#include "platform/vstgui/FallbackText.h"

#include <filesystem>

using namespace kittest;

TEST(Bitmaps, MissingIdGivesAnEmptyBitmapAndRegisteredIdsTheirSize) {
    registerTestPictures();
    CBitmap missing(123456);
    EXPECT_EQ(missing.getWidth(), 0);
    EXPECT_EQ(missing.getHeight(), 0);
    EXPECT_FALSE(missing.isLoaded());
    CBitmap strip(kFilmStrip);
    EXPECT_EQ(strip.getWidth(), 30);
    EXPECT_EQ(strip.getHeight(), 150);
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 1, 2, 3};
    CBitmap broken(garbage, sizeof garbage);
    EXPECT_FALSE(broken.isLoaded());
}

TEST_F(KitTest, TransparentDrawingLeavesTransparentPixelsAndKeyColourOut) {
    Picture dot(kDot);
    CDrawContext context(frame, nullptr);
    context.setFillColor(CColor{255, 0, 255, 255});
    context.fillRect(CRect(100, 100, 106, 106));
    dot->drawTransparent(&context, CRect(100, 100, 106, 106));
    EXPECT_EQ(context.getPoint(CPoint(100, 100)), (CColor{255, 0, 255, 255}));  // transparent ring
    EXPECT_EQ(context.getPoint(CPoint(102, 102)), (CColor{255, 255, 255, 255}));
    dot->setTransparentColor(CColor{255, 255, 255, 255});
    context.setFillColor(kBlackCColor);
    context.fillRect(CRect(110, 100, 116, 106));
    dot->drawTransparent(&context, CRect(110, 100, 116, 106));
    EXPECT_EQ(context.getPoint(CPoint(112, 102)), kBlackCColor);  // the key colour is left out
}

TEST_F(KitTest, ClassicPrimitivesDrawOpaqueAndPathsBlendTheirAlpha) {
    CDrawContext context(frame, nullptr);
    context.setFillColor(CColor{200, 0, 0, 0});  // alpha 0 still fills: the kit ignores it here
    context.fillRect(CRect(10, 10, 20, 20));
    EXPECT_EQ(context.getPoint(CPoint(15, 15)), (CColor{200, 0, 0, 255}));
    context.fillGraphicsRect(CRect(10, 10, 20, 20), CColor{0, 0, 200, 128});
    const CColor blended = context.getPoint(CPoint(15, 15));
    EXPECT_NEAR(blended.red, 100, 2);
    EXPECT_NEAR(blended.blue, 100, 2);
    context.offset = CPoint(50, 50);
    context.setFillColor(kWhiteCColor);
    context.fillRect(CRect(0, 0, 2, 2));
    context.offset = CPoint(0, 0);
    EXPECT_EQ(context.getPoint(CPoint(51, 51)), kWhiteCColor);
}

TEST_F(KitTest, RasterModesCombineThePenWithEachPixelBitByBit) {
    CDrawContext context(frame, nullptr);
    const CColor ground{0x30, 0xC0, 0x0F, 255};
    struct Case {
        CDrawMode mode;
        CColor pen;
        CColor expected;
    } cases[] = {
        {kCopyMode, {0x0C, 0x03, 0xF0, 255}, {0x0C, 0x03, 0xF0, 255}},
        {kOrMode, {0x0C, 0x03, 0xF0, 255}, {0x3C, 0xC3, 0xFF, 255}},
        {kXorMode, kWhiteCColor, ground},                   // a white pen leaves the pixel
        {kXorMode, kBlackCColor, {0xCF, 0x3F, 0xF0, 255}},  // a black pen inverts it
        {kXorMode, {0x30, 0x00, 0xFF, 255}, {0xFF, 0x3F, 0x0F, 255}},
    };
    for (const Case& c : cases) {
        context.setDrawMode(kCopyMode);
        context.setFillColor(ground);
        context.fillRect(CRect(10, 10, 30, 30));
        context.setDrawMode(c.mode);
        context.setFillColor(c.pen);
        context.fillRect(CRect(15, 15, 25, 25));
        context.setFrameColor(c.pen);
        context.moveTo(CPoint(10, 28));
        context.lineTo(CPoint(29, 28));
        EXPECT_EQ(context.getPoint(CPoint(20, 20)), c.expected) << int(c.mode);
        EXPECT_EQ(context.getPoint(CPoint(12, 28)), c.expected) << int(c.mode);
        EXPECT_EQ(context.getPoint(CPoint(12, 12)), ground) << int(c.mode);  // beside the shapes
    }
    // A single point is set to its colour whatever the mode.
    const CColor point{0x12, 0x80, 0x40, 255};
    context.drawPoint(CPoint(12, 12), point);
    EXPECT_EQ(context.getPoint(CPoint(12, 12)), point);
    // Drawing the same shape twice in Xor mode gives the picture back.
    context.setDrawMode(kCopyMode);
    context.setFillColor(ground);
    context.fillRect(CRect(10, 10, 30, 30));
    context.setDrawMode(kXorMode);
    context.setFillColor(CColor{0x12, 0x34, 0x56, 255});
    context.fillRect(CRect(15, 15, 25, 25));
    context.fillRect(CRect(15, 15, 25, 25));
    EXPECT_EQ(context.getPoint(CPoint(20, 20)), ground);
}

TEST_F(KitTest, TransparentContainerWithoutPictureLeavesWhatLiesUnderIt) {
    auto* page = add(new CViewContainer(CRect(50, 50, 100, 100), frame));
    page->setBackgroundColor(kBlueCColor);
    auto* glass = add(new CViewContainer(CRect(150, 50, 200, 100), frame));
    glass->setBackgroundColor(kBlueCColor);
    glass->setTransparency(true);
    EXPECT_EQ(host->pixel(75, 75), kBlueCColor);
    EXPECT_EQ(host->pixel(175, 75), (CColor{128, 128, 128, 255}));  // the frame's panel
}

TEST_F(KitTest, ContainersHoldTheirOwnReferenceAndTellViewsTheyLeave) {
    struct Watched : CView {
        using CView::CView;
        int attachedCount = 0, removedCount = 0;
        bool attached(CView* p) override {
            ++attachedCount;
            return CView::attached(p);
        }
        bool removed(CView* p) override {
            ++removedCount;
            return CView::removed(p);
        }
    };
    auto* view = new Watched(CRect(0, 0, 10, 10));
    auto* page = new CViewContainer(CRect(0, 0, 300, 200), frame);
    page->addView(view);
    frame->addView(view);
    EXPECT_EQ(view->getNbReference(), 3);
    EXPECT_EQ(view->getParentView(), frame);
    page->removeAll(false);
    EXPECT_EQ(view->getNbReference(), 2);
    EXPECT_EQ(view->removedCount, 1);
    page->addView(nullptr);
    EXPECT_EQ(page->getNbViews(), 0);
    page->forget();
    view->forget();
    EXPECT_EQ(frame->getViewAt(CPoint(5, 5)), view);
}

TEST_F(KitTest, DeepViewSearchFindsTheTopmostViewInsideNestedContainers) {
    auto* page = add(new CViewContainer(CRect(100, 50, 200, 150), frame));
    auto* under = new CView(CRect(0, 0, 50, 50));
    auto* over = new CView(CRect(10, 10, 30, 30));
    page->addView(under);
    page->addView(over);
    under->forget();
    over->forget();
    EXPECT_EQ(frame->getViewAt(CPoint(115, 65), true), over);
    EXPECT_EQ(frame->getViewAt(CPoint(105, 55), true), under);
    EXPECT_EQ(frame->getViewAt(CPoint(105, 55), false), page);
    EXPECT_EQ(frame->getViewAt(CPoint(5, 5), true), nullptr);
    // The right and bottom edges of a view's area belong to it, as they do for a press.
    EXPECT_EQ(frame->getViewAt(CPoint(130, 80), true), over);
    EXPECT_EQ(frame->getViewAt(CPoint(150, 100), true), under);
    EXPECT_EQ(frame->getViewAt(CPoint(151, 100), true), page);
    EXPECT_TRUE(CPoint(30, 30).isInside(CRect(10, 10, 30, 30)));
    EXPECT_FALSE(CRect(10, 10, 30, 30).pointInside(CPoint(30, 30)));
}

TEST_F(KitTest, FrameWithEveryStandardControlRendersToPng) {
    Picture handle(kHandle), twoState(kTwoState), strip(kFilmStrip), dot(kDot);
    add(new CKnob(CRect(20, 20, 60, 60), &recorder, 1, nullptr, dot, CPoint(0, 0)))->setValue(0.5f);
    add(new CKnob(CRect(70, 20, 110, 60), &recorder, 2, nullptr, nullptr, CPoint(0, 0)));
    add(new CAnimKnob(CRect(120, 20, 150, 50), &recorder, 3, 5, 30, strip, CPoint(0, 0)))->setValue(1.f);
    add(new CHorizontalSlider(CRect(20, 100, 220, 120), &recorder, 4, 20, 200, handle, nullptr, CPoint(0, 0),
                              kLeft))
        ->setValue(0.5f);
    add(new CVerticalSlider(CRect(250, 20, 270, 130), &recorder, 5, 20, 120, handle, nullptr));
    add(new COnOffButton(CRect(230, 140, 250, 150), &recorder, 6, twoState));
    add(new CMovieButton(CRect(230, 160, 250, 170), &recorder, 7, 10, twoState, CPoint(0, 0)));
    add(new CMovieBitmap(CRect(160, 20, 190, 50), nullptr, 8, 5, 30, strip))->setValue(0.5f);
    auto* display = add(new CParamDisplay(CRect(20, 130, 100, 145)));
    display->setValue(0.25f);
    add(new CTextEdit(CRect(20, 150, 120, 165), &recorder, 9, "text"));
    auto* menu = add(new COptionMenu(CRect(130, 150, 220, 165), &recorder, 10));
    menu->addEntry("Choice");
    menu->setValue(0.f);

    const testsupport::TempFolder temp("platform-vstgui");
    const auto path = temp.path() / "all_controls.png";
    ASSERT_TRUE(host->writePNG(path.string()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_image_surface_get_width(png), 300);
    EXPECT_EQ(cairo_image_surface_get_height(png), 200);
    cairo_surface_destroy(png);

    EXPECT_EQ(host->pixel(280, 190), (CColor{128, 128, 128, 255}));  // bare panel
    EXPECT_EQ(host->pixel(135, 35), (CColor{255, 255, 255, 255}));   // last picture of the strip
    EXPECT_EQ(host->pixel(22, 132), kBlackCColor);                   // display box
    EXPECT_EQ(host->pixel(120, 105), (CColor{255, 0, 0, 255}));      // slider handle at 0.5
    EXPECT_GT(host->presentCount(), 0);
}

namespace {
// A view filled with one colour that counts its draws.
struct Counting : CView {
    using CView::CView;
    int draws = 0;
    CColor color;
    void draw(CDrawContext* c) override {
        ++draws;
        c->setFillColor(color);
        c->fillRect(size);
        setDirty(false);
    }
};
}  // namespace

TEST_F(KitTest, OnlyDirtyViewsAreRedrawnAndOverlappingViewsStayOnTop) {
    auto* below = add(new Counting(CRect(0, 0, 40, 40)));
    below->color = kRedCColor;
    auto* above = add(new Counting(CRect(20, 20, 60, 60)));
    above->color = kBlueCColor;
    auto* apart = add(new Counting(CRect(100, 100, 110, 110)));
    frame->idle();
    const int apartDraws = apart->draws;
    below->setDirty();
    frame->idle();
    EXPECT_EQ(apart->draws, apartDraws);
    EXPECT_EQ(host->pixel(30, 30), kBlueCColor);
    EXPECT_EQ(host->pixel(10, 10), kRedCColor);
}

TEST_F(KitTest, AViewRepaintedForAnOverlappingOneStillGetsItsOwnRedraw) {
    // The upper view overlaps the lower one only in a corner; both change at once. Repainting the
    // lower one paints the corner of the upper one too, which must not count as its whole redraw.
    auto* lower = add(new Counting(CRect(0, 0, 40, 40)));
    lower->color = kRedCColor;
    auto* upper = add(new Counting(CRect(30, 30, 80, 80)));
    upper->color = kBlueCColor;
    frame->idle();
    lower->color = kGreenCColor;
    upper->color = kWhiteCColor;
    lower->setDirty();
    upper->setDirty();
    frame->idle();
    EXPECT_EQ(host->pixel(10, 10), kGreenCColor);
    EXPECT_EQ(host->pixel(35, 35), kWhiteCColor);  // the corner, drawn on top
    EXPECT_EQ(host->pixel(70, 70), kWhiteCColor);  // the rest of the upper view
    EXPECT_FALSE(upper->isDirty());

    // The same when the whole frame is drawn only in part: a view cut by the area keeps waiting.
    upper->color = kBlackCColor;
    upper->setDirty();
    {
        CDrawContext context(frame, nullptr);
        frame->drawRect(&context, CRect(0, 0, 40, 40));
    }
    EXPECT_TRUE(upper->isDirty());
    frame->idle();
    EXPECT_EQ(host->pixel(70, 70), kBlackCColor);
}

TEST_F(KitTest, StandardFontsByNumber) {
    struct Case {
        long id;
        const char* name;
        long size;
    } cases[] = {{kNormalFont, "Arial", 12},
                 {kNormalFontSmall, "Arial", 11},
                 {kNormalFontVerySmall, "Arial", 9},
                 {kSymbolFont, "Symbol", 13},
                 {99, "Arial", 12}};
    for (const Case& c : cases) {
        EXPECT_STREQ(standardFont(c.id).name, c.name) << c.id;
        EXPECT_EQ(standardFont(c.id).size, c.size) << c.id;
    }
    EXPECT_STREQ(standardFont(kNormalFont).family, "Liberation Sans");
    CDrawContext context(frame, nullptr);
    context.setFont(kNormalFontSmall);
    EXPECT_EQ(context.getFontSize(), 11);
    const long small = context.getStringWidth("Reverb");
    context.setFont(kNormalFontSmall, 22);
    EXPECT_GT(context.getStringWidth("Reverb"), small * 3 / 2);
}

TEST_F(KitTest, EightBitTextsAreDrawnAsWindows1252) {
    // A plug-in's unit "\xB0" (degree sign in its code page) must show as the UTF-8 text does,
    // not vanish; valid UTF-8 is left alone.
    CDrawContext context(frame, nullptr);
    context.setFont(kNormalFont);
    const long degree = context.getStringWidth("\xC2\xB0");
    EXPECT_GT(degree, 0);
    EXPECT_EQ(context.getStringWidth("\xB0"), degree);
    EXPECT_EQ(context.getStringWidth("90\xB0"), context.getStringWidth("90\xC2\xB0"));
    EXPECT_EQ(context.getStringWidth("\x80"), context.getStringWidth("\xE2\x82\xAC"));  // euro sign
}

// The pixels of `text` drawn black on white at 24 pixels with the kit's fallback text.
static std::vector<std::uint32_t> DrawnText(const std::string& text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const kittext::FontRequest font{"Liberation Sans"};
    kittext::selectFont(cr, font, 24);
    cairo_move_to(cr, 4, 30);
    kittext::showText(cr, font, text);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << text;
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<std::uint32_t> pixels(data, data + cairo_image_surface_get_stride(surface) / 4 * 40);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
}

TEST(FallbackText, NamesInAnyEncodingOrScriptDraw) {
    EXPECT_EQ(kittext::cleanUtf8("Caf\xe9.fxp"), "Caf\xc3\xa9.fxp");          // Latin-1
    EXPECT_EQ(kittext::cleanUtf8("\xe5\xa4\xa7 Hall"), "\xe5\xa4\xa7 Hall");  // valid UTF-8 stays
    EXPECT_EQ(kittext::cleanUtf8("\x81"), "\xef\xbf\xbd");                    // undefined in Windows-1252
    EXPECT_EQ(kittext::cleanUtf8("Hall \xe5\xa4"), "Hall ");  // a last character cut short is left out

    const std::vector<std::uint32_t> blank = DrawnText("");
    // The standard font has no CJK and no music signs: they must not draw as the box of a
    // character no font has (U+0378 is unassigned).
    const std::vector<std::uint32_t> missing = DrawnText("\xcd\xb8");
    for (const char* text : {"\xe5\xa4\xa7", "\xe2\x99\xab", "Caf\xe9"}) {
        const std::vector<std::uint32_t> drawn = DrawnText(text);
        EXPECT_NE(drawn, blank) << text;
        EXPECT_NE(drawn, missing) << text;
    }
    // Text after a bad name still draws in the same context.
    EXPECT_NE(DrawnText("\xff\xfe A"), blank);
}

// Any text, drawn and measured through a draw context, leaves it drawing: Cairo refuses texts that
// are not well-formed UTF-8 and noncharacters, and a context it has refused one draws nothing
// more. The rectangle filled after each text must show.
TEST_F(KitTest, AnyTextLeavesTheContextDrawingWhatFollows) {
    const std::string texts[] = {
        "Hall \xED\xA0\x80 A",                                    // an encoded surrogate
        "Hall \xE0\x81\x81 A",                                    // an overlong form
        "Hall \xF4\x90\x80\x80 A",                                // above U+10FFFF
        "Hall \x80 A",                                            // a lone continuation byte
        "Hall \xEF\xBF\xBE A",                                    // U+FFFE, a noncharacter
        "\xEF\xBF\xBF\xEF\xB7\x90\xF0\x9F\xBF\xBE \xE5\xA4\xA7",  // U+FFFF, U+FDD0, U+1FFFE among CJK
    };
    const CColor red{200, 0, 0, 255};
    for (const std::string& text : texts) {
        CDrawContext context(frame, nullptr);
        context.setFont(kNormalFont);
        context.setFontColor(kBlackCColor);
        EXPECT_GT(context.getStringWidth(text.c_str()), 0) << text;
        context.drawString(text.c_str(), CRect(0, 0, 200, 20), true);
        EXPECT_EQ(cairo_status(context.getCairo()), CAIRO_STATUS_SUCCESS) << text;
        context.setFillColor(red);
        context.fillRect(CRect(10, 30, 20, 40));
        EXPECT_EQ(context.getPoint(CPoint(15, 35)), red) << text;
        context.setFillColor(kWhiteCColor);
        context.fillRect(CRect(10, 30, 20, 40));
    }
    // A noncharacter is drawn as the replacement character.
    EXPECT_EQ(kittext::cleanUtf8("A\xEF\xBF\xBE\xEF\xB7\xAFZ"), "A\xEF\xBF\xBD\xEF\xBF\xBDZ");
}

// Whatever fails in one item (here a singular transform, put on the context from outside) leaves
// the items after it drawn.
TEST_F(KitTest, AFailedItemBlanksNothingAfterIt) {
    CDrawContext context(frame, nullptr);
    cairo_scale(context.getCairo(), 0, 0);
    ASSERT_NE(cairo_status(context.getCairo()), CAIRO_STATUS_SUCCESS);
    const CColor blue{0, 0, 200, 255};
    context.setFillColor(blue);
    context.fillRect(CRect(10, 30, 20, 40));
    EXPECT_EQ(context.getPoint(CPoint(15, 35)), blue);
    EXPECT_EQ(cairo_status(context.getCairo()), CAIRO_STATUS_SUCCESS);
}

TEST(Containers, PageOutlivingItsFrameLetsGoOfItsViewsSafely) {
    auto* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    auto* page = new CViewContainer(CRect(0, 0, 100, 100), frame);
    auto* view = new CView(CRect(0, 0, 10, 10));
    page->addView(view);
    frame->addView(page);
    frame->forget();  // the page stays: its creator still holds it
    EXPECT_FALSE(page->isAttached());
    page->removeAll();
    EXPECT_EQ(view->getNbReference(), 1);
    view->forget();
    page->forget();
}
