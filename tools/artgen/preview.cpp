// artgen_preview: puts the generated pictures together the way the editors place them, with the
// kit's standard controls standing in for the plug-ins' own, and writes what the headless frame
// shows. A way to look at the artwork in place before the editors exist.
//   artgen_preview <folder>   ->  reverb_main.png, reverb_options.png, reverb_popup.png, eq.png
#include "platform/vstgui/headless/HeadlessFrame.h"
#include "platform/vstgui/vstgui.h"
#include "platform/vstgui/PictureSets.h"
#include "reverb/editor/ReverbLayout.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

namespace L = reverb_layout;

CRect rectOf(const L::Box& b) {
    return CRect(b.left, b.top, b.right, b.bottom);
}

// Holds the one reference that creating the bitmap gives and drops it at the end of the scope.
// Must not be copied, as each copy would forget the same bitmap again. The drawing functions
// declare these before their CFrame, so the frame and its views are destroyed first and the
// bitmaps outlast each painter that captured them.
struct Owned {
    explicit Owned(long id) : b(new CBitmap(id)) {}
    ~Owned() { b->forget(); }
    operator CBitmap*() const { return b; }
    CBitmap* operator->() const { return b; }
    CBitmap* b;
};

// Hands a new view over to the container: once it has been added, the creator's reference is
// dropped. The returned pointer is borrowed, good for setting values while the container keeps the
// view, and must not be forgotten again.
template <class T>
T* add(CViewContainer* c, T* v) {
    c->addView(v);
    v->forget();
    return v;
}

// A view that draws with a function (the plug-ins' own displays and overlays).
struct Painted : CView {
    Painted(const CRect& r, std::function<void(CDrawContext*, const CRect&)> f)
        : CView(r), paint(std::move(f)) {}
    void draw(CDrawContext* c) override {
        // The painter gets the view's rectangle in frame coordinates, so the lambdas below offset
        // everything from r.left and r.top.
        paint(c, size);
        setDirty(false);
    }
    // Runs when the frame is drawn, not when the view is built, so whatever it captures by
    // reference must live as long as the frame.
    std::function<void(CDrawContext*, const CRect&)> paint;
};

// Builds a text field used purely as a label: no listener, tag 0. It starts centred in the small
// font, and callers change alignment, font or transparency on the returned pointer. bg may be null
// for a label that lies on another control.
CTextEdit* valueText(CViewContainer* f, CBitmap* bg, const CRect& r, const char* text, CColor color,
                     CColor back) {
    auto* t = add(f, new CTextEdit(r, nullptr, 0, text, nullptr, 0));
    t->setBackground(bg);
    // The background is a picture of the whole page, so it is shifted by the field's own position;
    // the field then shows the piece of page that lies under it.
    t->setBackOffset(CPoint(r.left, r.top));
    t->setFontColor(color);
    t->setBackColor(back);
    t->setFont(kNormalFontSmall);
    t->setHoriAlign(kCenterText);
    return t;
}

// Builds the main page from back to front. Views are drawn in the order they are added, so
// anything that lies over a control, such as a slider's text, has to be added after it.
void reverbMain(const std::string& folder) {
    Owned bg(10100), handle(10101), dot(10106), ratio(10105), inMeter(10113), outMeter(10114), quality(10115),
        room(10028), dry(10123), wet(10122), thumbA(10102), thumbB(10103), cut(10023), prevRoom(10024),
        nextRoom(10025), prevPreset(10026), nextPreset(10027), save(10116), bits(10119), mainLit(10110),
        options(10111), labels(10118);
    // The frame has the size of the background picture, so layout coordinates and picture
    // coordinates are the same.
    CFrame frame(CRect(0, 0, 750, 465), nullptr, nullptr);
    frame.setBackground(bg);
    const float sliderValues[8] = {0.42f, 0.2f, 0.55f, 0.3f, 0.62f, 0.8f, 0.7f, 0.5f};
    const char* const sliderTexts[8] = {"2.40 s", "18 ms", "55 %", "30 %", "62 %", "80 %", "70 %", "50 %"};
    for (int i = 0; i < 8; ++i) {
        const int l = L::kSliders[i].left, t = L::kSliders[i].top, r = L::kSliders[i].right;
        // The handle's left edge travels from l to r - 51, where 51 is the handle's width, so at
        // full value its right edge just meets r. The page picture, shifted to the slider's
        // corner, fills the track behind it.
        auto* slider = add(&frame, new CHorizontalSlider(CRect(l, t, r, t + L::kSliderHeight), nullptr, 0, l,
                                                         r - 51, handle, bg, CPoint(l, t), kLeft));
        slider->setValue(sliderValues[i]);
        // Repeats the slider's own mapping from value to handle position, so the text rides on the
        // handle. With a travel of 200 pixels, 0.42 puts it 84 pixels right of l; value 1 puts it
        // at r - 51. A change to the travel above must be made here too.
        const CCoord hx = l + CCoord(sliderValues[i] * float(r - 51 - l));
        auto* label = valueText(&frame, nullptr, CRect(hx, t, hx + 51, t + 18), sliderTexts[i], kBlackCColor,
                                kWhiteCColor);
        // With no background and both transparencies on, just the letters are drawn and the handle
        // stays visible beneath them.
        label->setTextTransparency(true);
        label->setTransparency(true);
    }
    // The meter picture is a stack of 73 steps, each 93 pixels tall (6789 in all). The value from
    // 0 to 1 selects the step: 0.72 * 72 is about 52, so the meter shows nearly three quarters of
    // its range.
    add(&frame, new CMovieBitmap(rectOf(L::kInputMeter), nullptr, 0, 73, 93, inMeter))->setValue(0.72f);
    add(&frame, new CMovieBitmap(rectOf(L::kOutputMeter), nullptr, 0, 73, 93, outMeter))->setValue(0.55f);
    // One knob from a background, an offset into it and the dot's inset from the rim. The two
    // large knobs bring their own picture and start at (0, 0); the small ones use the page picture
    // and so must pass their own position as the offset.
    auto knob = [&](const CRect& r, CBitmap* back, CPoint off, long inset, float v) {
        auto* k = add(&frame, new CKnob(r, nullptr, 0, back, dot, off));
        k->setInsetValue(inset);
        k->setValue(v);
    };
    knob(rectOf(L::kDryKnob), dry, CPoint(0, 0), 18, 0.7f);
    knob(rectOf(L::kWetKnob), wet, CPoint(0, 0), 18, 0.35f);
    // Derives a different setting for each knob from its position, so they don't all point the
    // same way. The remainder is 0 to 6, giving 0.3 to 0.78; a left edge of 10, for example,
    // leaves 3 and gives 0.54.
    for (const L::Box& k :
         {L::kLoCutKnob, L::kHiCutKnob, L::kEchoIntKnob, L::kEchoSizeKnob, L::kModulationKnob})
        knob(rectOf(k), bg, CPoint(k.left, k.top), 8, 0.3f + (k.left % 7) * 0.08f);
    // Value 1 selects the lower of the two stacked 47-pixel pictures, so the button is seen in its
    // switched state.
    add(&frame, new CMovieButton(rectOf(L::kQualityButton), nullptr, 21, 47, quality,
                                 CPoint(L::kQualityButton.left, L::kQualityButton.top)))
        ->setValue(1);
    // Each ratio knob stands a quarter of the range beyond the one before: 0.25, 0.5, 0.75 and so
    // on. Its picture is a strip of 61 positions, 30 pixels each.
    float rv = 0.25f;
    for (const L::Box& k : L::kRatioKnobs) {
        add(&frame, new CAnimKnob(rectOf(k), nullptr, 0, 61, 30, ratio, CPoint(0, 0)))->setValue(rv);
        rv += 0.25f;
    }
    // Ten stacked pictures have nine steps between them, so 2/9 aims at index 2, the third room
    // picture.
    add(&frame, new CMovieBitmap(rectOf(L::kRoomTypePicture), nullptr, 0, 10, 63, room))->setValue(2.f / 9.f);
    add(&frame, new CMovieButton(rectOf(L::kRoomTypePrev), nullptr, 0, 15, prevRoom, CPoint()));
    add(&frame, new CMovieButton(rectOf(L::kRoomTypeNext), nullptr, 0, 15, nextRoom, CPoint()));
    // For buttons whose layout gives just a corner. The picture holds two states one above the
    // other, so the button is half as tall as the picture: 19 by 36 pixels makes a button of 19 by
    // 18. The height passed to the button itself must agree with that half.
    const auto sized = [](int left, int top, CBitmap* picture) {
        return CRect(left, top, left + picture->getWidth(), top + picture->getHeight() / 2);
    };
    add(&frame, new CMovieButton(sized(L::kPresetPrevLeft, L::kPresetPrevTop, prevPreset), nullptr, 0, 18,
                                 prevPreset, CPoint()));
    add(&frame, new CMovieButton(sized(L::kPresetNextLeft, L::kPresetNextTop, nextPreset), nullptr, 0, 18,
                                 nextPreset, CPoint()));
    add(&frame,
        new CMovieButton(sized(L::kQuickSaveLeft, L::kQuickSaveTop, save), nullptr, 0, 14, save, CPoint()));
    add(&frame, new CMovieButton(rectOf(L::kBitDepthButton), nullptr, 0, 16, bits, CPoint()));
    add(&frame, new CMovieButton(rectOf(L::kMainPageButton), nullptr, 0, 16, mainLit, CPoint()));
    add(&frame, new CMovieButton(rectOf(L::kOptionsPageButton), nullptr, 0, 16, options, CPoint()));
    valueText(&frame, bg, rectOf(L::kPresetName), "Large Hall", kWhiteCColor, CColor{70, 63, 56, 255});
    const CColor well{219, 213, 204, 255};
    // Matched to L::kValueTexts by index, so the order here must follow the layout's order, and
    // the count of 13 is repeated in the loop.
    const char* const texts[13] = {"-3.0 dB", "muted",  "40 Hz", "12 kHz", "1.20",   "1.00",   "0.65",
                                   "20 %",    "120 ms", "15 %",  "on",     "420 Hz", "3.8 kHz"};
    for (int i = 0; i < 13; ++i)
        valueText(&frame, bg, rectOf(L::kValueTexts[i]), texts[i], kBlackCColor, well);

    // The displays with curves in their own colours.
    add(&frame, new Painted(rectOf(L::kFrequencyDisplay), [&](CDrawContext* c, const CRect& r) {
        // The page is painted first because the band fills are translucent (alpha 100 of 255) and
        // need something to blend with.
        bg->draw(c, r, CPoint(r.left, r.top));
        const CColor fills[] = {{50, 50, 50, 100}, {128, 128, 128, 100}, {210, 210, 210, 100}};
        const CColor lines[] = {{70, 70, 70, 255}, {135, 135, 135, 255}, {240, 240, 240, 255}};
        // Four edges bound three bands: band i runs from xs[i] to xs[i + 1] and starts ys[i] below
        // the top, so each band is lower than the one to its left. The rectangles end 2 pixels
        // below the view, which puts their bottom outline outside it.
        const int xs[] = {0, 95, 190, 289};
        const int ys[] = {35, 50, 62};
        for (int i = 0; i < 3; ++i) {
            const CRect band(r.left + xs[i], r.top + ys[i], r.left + xs[i + 1], r.bottom + 2);
            c->fillGraphicsRect(band, fills[i]);
            c->drawGraphicsRect(band, lines[i]);
        }
        c->drawGraphicsLine(CPoint(r.left, r.top + 46), CPoint(r.right, r.top + 46),
                            CColor{255, 255, 255, 100});
        CGraphicsPath curve;
        // 57 segments of 5 pixels, each starting where the last one ended. y grows downwards, so
        // the two exponentials make the curve droop at both ends: it starts at 76, settles on the
        // line at 46 by the middle and is back down to about 67 at x = 285.
        for (int x = 0; x < 285; x += 5) {
            auto y = [](int px) {
                return 46 + 30.0 * std::exp(-px / 14.0) + 24.0 * std::exp(-(289 - px) / 30.0);
            };
            curve.addLine(r.left + x, r.top + y(x), r.left + x + 5, r.top + y(x + 5));
        }
        c->drawPath(curve, CColor{5, 5, 5, 255});
        // The destination is 46 by 12 pixels while the picture is 24 tall, so offset (0, 0) shows
        // the upper of its two labels.
        labels->drawTransparent(c, CRect(r.left + 3, r.top + 3, r.left + 49, r.top + 15), CPoint(0, 0));
    }));
    add(&frame, new Painted(rectOf(L::kReverbDisplay), [&](CDrawContext* c, const CRect& r) {
        bg->draw(c, r, CPoint(r.left, r.top));
        const CColor fills[] = {{50, 50, 50, 100}, {128, 128, 128, 100}, {210, 210, 210, 100}};
        const CColor lines[] = {{70, 70, 70, 255}, {135, 135, 135, 255}, {240, 240, 240, 255}};
        // Widths in pixels of the three envelopes. The widest is drawn first, so the shorter ones
        // lie on top and all three remain visible.
        const double decay[] = {160, 120, 80};
        for (int k = 0; k < 3; ++k) {
            CGraphicsPath fill, outline;
            double px = 20, py = r.height();
            for (int x = 20; x < 20 + decay[k]; x += 3) {
                const double t = (x - 20) / decay[k];
                // A linear rise over the first 8 % of the width, then a linear fall to the
                // baseline. Peaks are 80, 68 and 56 pixels for k = 0, 1, 2. For k = 2, the samples
                // at x = 23, 26 and 29 stand about 26, 53 and 54 pixels above the bottom.
                const double y =
                    r.height() - (t < 0.08 ? t / 0.08 : 1 - (t - 0.08) / 0.92) * 80 * (1 - 0.15 * k);
                fill.addLine(r.left + px, r.top + py, r.left + x, r.top + y);
                outline.addLine(r.left + px, r.top + py, r.left + x, r.top + y);
                px = x;
                py = y;
            }
            // Drops from the last sample to the baseline to close the filled shape. The outline
            // leaves this edge out, so no vertical stroke appears at the end of the tail.
            fill.addLine(r.left + px, r.top + py, r.left + px, r.bottom);
            c->fillPath(fill, fills[k]);
            c->drawPath(outline, lines[k]);
        }
        for (int i = 0; i < 14; ++i) {
            // (i * i) % 5 runs 0, 1, 4, 4, 1 and repeats, so the gaps between strokes are 8, 10,
            // 7, 4 and 6 pixels instead of an even 7. The strokes also shorten by 4 pixels each,
            // from 60 down to 8.
            const CCoord x = r.left + 22 + i * 7 + (i * i) % 5;
            c->drawGraphicsLine(CPoint(x, r.bottom), CPoint(x, r.bottom - 60 + i * 4),
                                CColor{30, 30, 30, 200});
        }
    }));
    add(&frame,
        new Painted(CRect(L::kCrossoverLeft, L::kCrossoverTop, L::kCrossoverRight, L::kCrossoverTop + 24),
                    [&](CDrawContext* c, const CRect& r) {
                        bg->draw(c, r, CPoint(r.left, r.top));
                        // Each thumb is 13 pixels wide and as tall as the view, so the rectangles
                        // must keep that width (40 to 53, 95 to 108) to show the whole picture.
                        thumbA->drawTransparent(c, CRect(r.left + 40, r.top, r.left + 53, r.bottom));
                        thumbB->drawTransparent(c, CRect(r.left + 95, r.top, r.left + 108, r.bottom));
                    }));
    // The view is 11 pixels wider than the travel, the width of one handle, so a handle at the far
    // end still fits inside.
    add(&frame, new Painted(CRect(L::kCutFaderLeft, L::kCutFaderTop,
                                  L::kCutFaderLeft + L::kCutFaderTravel + 11, L::kCutFaderTop + 9),
                            [&](CDrawContext* c, const CRect& r) {
                                bg->draw(c, r, CPoint(r.left, r.top));
                                cut->drawTransparent(c, CRect(r.left + 40, r.top, r.left + 51, r.bottom));
                                cut->drawTransparent(c, CRect(r.left + 250, r.top, r.left + 261, r.bottom));
                            }));
    add(&frame, new Painted(rectOf(L::kInfoDisplay), [&](CDrawContext* c, const CRect& r) {
        const char* lines[] = {"Welcome to", "", "Kelmora", "", "R e v e r b !", ""};
        c->setFont(kNormalFontSmall);
        c->setFontColor(kBlackCColor);
        for (int i = 0; i < 6; ++i)
            c->drawString(lines[i], CRect(r.left, r.top + i * 13, r.right, r.top + i * 13 + 13), false,
                          kCenterText);
    }));
    // Comes last: the picture shows the views that have been added by this point.
    headless::HeadlessFrame::of(frame)->writePNG(folder + "/reverb_main.png");
}

// Builds the options page in the same way as the main page. The lit and unlit page buttons change
// places, so the highlighted one matches the page shown.
void reverbOptions(const std::string& folder) {
    Owned bg(10200), check(10203), radio(10204), link(10205), folderButton(10201), mainButton(10109),
        optionsLit(10112);
    CFrame frame(CRect(0, 0, 750, 465), nullptr, nullptr);
    frame.setBackground(bg);
    // Each box is paired with its state; 1 shows the lower, switched-on half of the check picture.
    const std::pair<L::Box, int> boxes[] = {{L::kFlipShiftBox, 1},
                                            {L::kWheelEnableBox, 1},
                                            {L::kMeterEnableBox, 1},
                                            {L::kIgnoreDryWetBox, 0},
                                            {L::kIgnoreBitDepthBox, 0}};
    for (const auto& [box, on] : boxes)
        add(&frame, new COnOffButton(rectOf(box), nullptr, 0, check))->setValue(float(on));
    // These two stand for one choice, so exactly one of them is set.
    add(&frame, new COnOffButton(rectOf(L::kCircularKnobButton), nullptr, 0, radio))->setValue(0);
    add(&frame, new COnOffButton(rectOf(L::kLinearKnobButton), nullptr, 0, radio))->setValue(1);
    auto* version =
        valueText(&frame, bg, rectOf(L::kVersionLabel), "Version: 1.0.0", kBlackCColor, kBlackCColor);
    // Text transparency leaves out the flat back colour, so the page picture handed to valueText
    // shows behind the letters. The black passed as back colour is a mere filler.
    version->setTextTransparency(true);
    version->setHoriAlign(kRightText);
    add(&frame, new CMovieButton(rectOf(L::kWebLink), nullptr, 0, 13, link, CPoint()));
    add(&frame, new CMovieButton(rectOf(L::kUserPathButton), nullptr, 0, 24, folderButton, CPoint()));
    auto* path = valueText(&frame, bg, rectOf(L::kUserPathLabel), "/home/user/Kelmora Presets", kWhiteCColor,
                           kBlackCColor);
    path->setTextTransparency(true);
    path->setHoriAlign(kLeftText);
    add(&frame, new CMovieButton(rectOf(L::kMainPageButton), nullptr, 0, 16, mainButton, CPoint()));
    add(&frame, new CMovieButton(rectOf(L::kOptionsPageButton), nullptr, 0, 16, optionsLit, CPoint()));
    headless::HeadlessFrame::of(frame)->writePNG(folder + "/reverb_options.png");
}

void reverbPopup(const std::string& folder) {
    Owned bg(10015), wheel(10016), def(10017), max(10018), min(10019);
    CFrame frame(CRect(0, 0, 307, 161), nullptr, nullptr);
    frame.setBackground(bg);
    // No value is set, so the wheels stay at their initial position in the stack of six 24-pixel
    // pictures.
    for (const L::Box& w : L::kPopupWheels)
        add(&frame, new CMovieBitmap(rectOf(w), nullptr, 0, 6, 24, wheel));
    struct B {
        // A reference, so rows must name boxes that outlive the table, as the layout's constants
        // do; a temporary would not.
        const L::Box& place;
        CBitmap* b;
        const char* label;
    } buttons[] = {{L::kPopupMaximum, max, "10.00 s"},
                   {L::kPopupDefault, def, "2.00 s"},
                   {L::kPopupMinimum, min, "0.10 s"}};
    for (const B& b : buttons) {
        const int y = b.place.top;
        add(&frame, new CMovieButton(rectOf(b.place), nullptr, 0, 32, b.b, CPoint()));
        // Placed from the button's top edge, 16 pixels down and 12 high, and added after the
        // button so the text lies over its picture. All three texts share the same left and right
        // edges.
        auto* t =
            valueText(&frame, nullptr, CRect(34, y + 16, 105, y + 28), b.label, kWhiteCColor, kBlackCColor);
        t->setTextTransparency(true);
        t->setTransparency(true);
        t->setFont(kNormalFontVerySmall);
    }
    auto* v = valueText(&frame, bg, rectOf(L::kPopupValue), "2.40", kWhiteCColor, CColor{70, 63, 56, 255});
    v->setHoriAlign(kRightText);
    v->setFont(kNormalFont);
    auto* n = valueText(&frame, bg, rectOf(L::kPopupName), "Decay:", kWhiteCColor, kBlackCColor);
    n->setTextTransparency(true);
    n->setHoriAlign(kLeftText);
    n->setFont(kNormalFont);
    auto* u = valueText(&frame, bg, rectOf(L::kPopupUnit), "[ s ]", kWhiteCColor, kBlackCColor);
    u->setTextTransparency(true);
    u->setHoriAlign(kLeftText);
    u->setFont(kNormalFont);
    headless::HeadlessFrame::of(frame)->writePNG(folder + "/reverb_popup.png");
}

// Builds the equalizer page. Positions are written here as frame coordinates instead of coming
// from a layout header, and most controls are plain pictures placed with pic rather than real
// controls.
void equalizer(const std::string& folder) {
    Owned bg(1000), fader(1500), gain(1550), meterLit(10010), meterLitR(10011), meterOut(10012), eye(5003),
        pad(5100), ball(5101), screen(6000), type(4205), left(4040), right(4041), link(4001), sat(4003),
        joy(4005), preset(4008), memA(4010), disabled(1554);
    CFrame frame(CRect(0, 0, 594, 359), nullptr, nullptr);
    frame.setBackground(bg);
    // Places a w by h piece of a picture at (x, y), starting sy pixels down in it, which selects
    // one of several stacked pictures. b and sy are captured by value because painting happens
    // after this call has returned and its parameters are gone.
    auto pic = [&](CBitmap* b, CCoord x, CCoord y, CCoord w, CCoord h, CCoord sy = 0) {
        add(&frame, new Painted(CRect(x, y, x + w, y + h), [b, sy](CDrawContext* c, const CRect& r) {
            b->drawTransparent(c, r, CPoint(0, sy));
        }));
    };
    // Top edge and lit width of each bar. The pictures are 161 pixels wide, so drawing just the
    // first 120, for example, shows a meter at about three quarters.
    const int meters[][2] = {{37, 120}, {48, 110}, {65, 100}, {76, 96}};
    for (int i = 0; i < 4; ++i)
        pic(i < 2 ? (i ? (CBitmap*)meterLitR : (CBitmap*)meterLit) : (CBitmap*)meterOut, 41, meters[i][0],
            meters[i][1], 7);
    for (int y : {114, 131}) pic(fader, 32 + 100, y, 36, 17);
    for (int y : {187, 204}) pic(fader, 32 + 110, y, 36, 17);
    for (int y : {99, 148, 172, 221}) {
        auto* t = valueText(&frame, bg, CRect(125, y, 216, y + 12),
                            y < 160 ? "In Left: -2.0 dB" : "Out Left: 0.0 dB", kBlackCColor, kBlackCColor);
        t->setTextTransparency(true);
        t->setHoriAlign(kRightText);
        t->setFont(kNormalFontSmaller);
    }
    // The last argument skips the first 12-pixel picture and shows the second of three.
    pic(eye, 89, 258, 127, 12, 12);
    pic(screen, 269, 33, 187, 49);
    pic(pad, 488, 26, 52, 52);
    pic(ball, 488 + 24, 26 + 16, 11, 11);
    pic(joy, 557, 43, 23, 21);
    pic(preset, 29, 313, 41, 16);
    pic(memA, 89, 313, 41, 16);
    pic(sat, 29, 258, 41, 16);
    pic(link, 383, 313, 41, 16);
    // Seven identical columns, 45 pixels apart; every x below is the first column's position plus
    // this shift.
    for (int b = 0; b < 7; ++b) {
        const int x = 45 * b;
        pic(left, 250 + x, 113, 16, 13);
        if (b % 3 != 2) pic(right, 268 + x, 113, 16, 13);
        // Cycles through the four stacked type pictures: bands 0 to 6 show 0, 1, 2, 3, 0, 1, 2, so
        // each one is seen at least once.
        pic(type, 250 + x, 134, 34, 13, 13 * (b % 4));
        // The middle band is shown switched off: the disabled picture covers both of its tracks
        // and no gain handles are drawn.
        if (b == 3) {
            pic(disabled, 251 + x, 196, 17, 104);
            pic(disabled, 268 + x, 196, 17, 104);
        } else {
            // The two handles move in opposite directions across the bands, the left one from 216
            // down to 246 and the right one from 226 up to 208, so the sides can be told apart.
            pic(gain, 251 + x, 196 + 20 + b * 5, 17, 36);
            pic(gain, 268 + x, 196 + 30 - b * 3, 17, 36);
        }
        const char* freqs[] = {"60", "150", "400", "1.0k", "2.5k", "6.3k", "12k"};
        for (int row = 0; row < 2; ++row) {
            auto* t = valueText(&frame, bg, CRect(252 + x, row ? 177 : 156, 282 + x, (row ? 177 : 156) + 12),
                                row ? "1.0" : freqs[b], CColor{102, 255, 255, 255}, kBlackCColor);
            t->setTextTransparency(true);
            t->setFont(kNormalFontVerySmall);
        }
        for (int side = 0; side < 2; ++side) {
            // Two fields of 21 pixels with a 1-pixel gap. The left one is aligned right and the
            // right one left, so both texts meet at the middle of the column.
            auto* t = valueText(&frame, bg, CRect(245 + x + side * 22, 300, 266 + x + side * 22, 315), "+1.5",
                                kBlackCColor, kBlackCColor);
            t->setTextTransparency(true);
            t->setFont(kNormalFontVerySmall);
            t->setHoriAlign(side ? kLeftText : kRightText);
        }
    }
    auto* version =
        valueText(&frame, bg, CRect(214, 343, 314, 356), "Ver.3.1", CColor{102, 255, 255, 255}, kBlackCColor);
    version->setTextTransparency(true);
    version->setFont(kNormalFontVerySmall);
    version->setHoriAlign(kLeftText);
    headless::HeadlessFrame::of(frame)->writePNG(folder + "/eq.png");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    // Both sets must be registered before any page is built, because the pages create their
    // bitmaps by id alone.
    registerKelmoraReverbPictures();
    registerTrevkaEqPictures();
    reverbMain(folder);
    reverbOptions(folder);
    reverbPopup(folder);
    equalizer(folder);
    return 0;
}
