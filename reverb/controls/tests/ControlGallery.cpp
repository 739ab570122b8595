// reverb_controls_gallery: every control of the reverb in a few states, on the plug-in's own
// pictures and at the places the editor gives them, written as one PNG.
//   reverb_controls_gallery <file.png>
// The main page at rest, after scripted drags (a ratio bar dragged to its floor, crossovers
// pushed, a cut curve, a knob turned, meters and hover text) and at the ends of every range;
// the options page's switches, link and labels; the value popup's wheels and buttons at rest
// and turned / pressed.
#include "platform/vstgui/headless/HeadlessFrame.h"
#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CButtonsEx.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CHorizontalRangeSliderEx.h"
#include "reverb/controls/CInfoDisplay.h"
#include "reverb/controls/CKnobEx.h"
#include "reverb/controls/CLabel.h"
#include "reverb/controls/CMultiHandleFader.h"
#include "reverb/controls/CReverbDisplay.h"
#include "reverb/controls/CSliderEx.h"
#include "reverb/controls/CTextFields.h"
#include "reverb/controls/CVuMeterAnim.h"
#include "reverb/controls/CWheel.h"
#include "platform/vstgui/PictureSets.h"

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

using namespace Kelmora::GUI;

namespace {

// Holds the creating reference to a picture for one scope. Controls take the plain pointer through
// the conversion. Do not copy an Owned: both copies would forget the same reference.
struct Owned {
    explicit Owned(long id) : b(new CBitmap(id)) {}
    ~Owned() { b->forget(); }
    operator CBitmap*() const { return b; }
    CBitmap* operator->() const { return b; }
    CBitmap* b;
};

// Hands a new view over to its container: the container's reference remains and the creator's is
// dropped, so the returned pointer is good only while the container keeps the view.
template <class T>
T* add(CViewContainer& c, T* v) {
    c.addView(v);
    v->forget();
    return v;
}

// A scene: a headless frame of the given size, filled by build, copied onto the sheet at (x, y).
void scene(cairo_t* sheet, double x, double y, long width, long height,
           const std::function<void(CFrame&, headless::HeadlessFrame&)>& build) {
    // The frame lives only for this call, so whatever build adds must be drawn and copied to the
    // sheet before the function ends.
    CFrame frame(CRect(0, 0, width, height), nullptr, nullptr);
    headless::HeadlessFrame& host = *headless::HeadlessFrame::of(frame);
    build(frame, host);
    // Draws after build has returned, when its local pictures have given up their references; the
    // views' own references must keep the pictures alive until here.
    frame.redraw();
    cairo_set_source_surface(sheet, frame.getBackingSurface(), x, y);
    // Paints the whole sheet, but a surface source is transparent beyond its edges, so scenes
    // already placed elsewhere stay as they are.
    cairo_paint(sheet);
}

// The value curves handed to the displays by pointer. Frequency and decay get their own exponents;
// ratio stays as constructed.
struct Scalings {
    Kelmora::CVstScalingPow<float> frequency;
    Kelmora::CVstScalingPow<float> decay;
    Kelmora::CVstScaling_Naldor_Ratio<float> ratio;
    Scalings() {
        frequency.exponent = 3.5f;
        decay.exponent = 2.7027f;
    }
};

enum class Look { Rest, Dragged, Extremes };

// Builds the main page in one of three looks. No control has a listener, so nothing carries a
// value from one control to another, and each one is set by hand. Only the Dragged look goes on to
// move the mouse at the end.
void mainPage(CFrame& frame, headless::HeadlessFrame& host, Look look) {
    const bool dragged = look == Look::Dragged;
    const bool extremes = look == Look::Extremes;
    // Static because the displays keep pointers into it and scene redraws them after this function
    // has returned.
    static Scalings scalings;
    Owned bg(10100), handle(10101), dot(10106), ratioStrip(10105), inStrip(10113), outStrip(10114),
        thumbA(10102), thumbB(10103), cut(10023), labels(10118), dry(10123), wet(10122), wetMuted(10124);
    frame.setBackground(bg);

    // Value and text are separate entries, since the label is not worked out from the value. Every
    // slider is 168 pixels wide.
    struct SliderPlace {
        long tag, left, top, right;
        float value;
        const char* text;
    } sliders[] = {{3, 168, 47, 336, 0.42f, "2.40 s"}, {9, 148, 72, 316, 0.2f, "18 ms"},
                   {7, 126, 102, 294, 0.55f, "55 %"},  {8, 110, 133, 278, 0.3f, "30 %"},
                   {4, 86, 186, 254, 0.62f, "62 %"},   {15, 78, 216, 246, 0.8f, "80 %"},
                   {5, 73, 249, 241, 0.7f, "70 %"},    {6, 70, 280, 238, dragged ? 1.f : 0.5f, "50 %"}};
    for (const SliderPlace& s : sliders) {
        // The handle runs from the slider's left edge to right - 51, which for tag 3 is 168 to
        // 285, leaving room for the 51-pixel label that travels with it. Giving the page picture
        // with the slider's own corner as offset makes the background match the page behind it.
        auto* slider =
            add(frame, new CHorizontalLabelSlider(CRect(s.left, s.top, s.right, s.top + 20), nullptr, s.tag,
                                                  s.left, s.right - 51, handle, bg, CPoint(s.left, s.top), 8,
                                                  nullptr, true, 0, 0, 51, 18));
        // At the extremes odd tags go to 1 and even tags to 0, so the sheet shows both ends:
        // slider 3 is at the right, slider 8 at the left. The texts keep their resting words
        // there.
        slider->setValue(extremes ? float(s.tag % 2) : s.value);
        slider->SetLabel(dragged && s.tag == 6 ? "100 %" : s.text);
    }

    // The two meters touch at x = 77. Each is 93 high, the height of one strip picture, and 73
    // pictures make the last index 72.
    auto* in = add(frame, new CVuMeterAnim(CRect(31, 29, 77, 122), inStrip, 93, 73));
    auto* out = add(frame, new CVuMeterAnim(CRect(77, 29, 123, 122), outStrip, 93, 73));
    for (CVuMeterAnim* m : {in, out}) {
        m->setBackground(bg);
        m->setBackOffset(CPoint(m->getViewSize().left, m->getViewSize().top));
        m->SetRelease(20.f);
        m->SetMapping(MeterLevelMapping);
        // With nothing held, the first draw shows exactly the level set below, however much time
        // the clock reports since tick 0. Later draws show the same, as the level itself stays
        // put.
        m->setOldValue(0.f);
    }
    // 0.7 maps to 0.837 and shows picture 60 counted from 0; 0.25 maps to 0.5 and shows picture
    // 36. Both 2 and 1 end at the last picture, which tests a level above full scale.
    in->setValue(dragged ? 0.7f : extremes ? 2.f : 0.f);
    out->setValue(dragged ? 0.25f : extremes ? 1.f : 0.f);

    add(frame, new CKnobEx(CRect(29, 353, 83, 407), nullptr, 0, dry, dot, CPoint(0, 0), nullptr))
        ->setInsetValue(18);
    // The Dragged look swaps in the muted picture, so both faces of this knob appear on the sheet.
    auto* wetKnob = add(frame, new CKnobEx(CRect(88, 353, 142, 407), nullptr, 1, dragged ? wetMuted : wet,
                                           dot, CPoint(0, 0), nullptr));
    wetKnob->setInsetValue(18);
    struct KnobPlace {
        long tag, left;
        float value;
    } knobs[] = {{20, 233, 1.f}, {19, 174, 0.f}, {17, 477, 0.3f}, {18, 536, 0.6f}, {16, 613, 0.1f}};
    for (const KnobPlace& k : knobs) {
        // These knobs have no face of their own and show the page at their place. The knob with
        // tag 16 gets no dot.
        auto* knob = add(frame, new CKnobEx(CRect(k.left, 363, k.left + 34, 397), nullptr, k.tag, bg,
                                            k.tag == 16 ? nullptr : static_cast<CBitmap*>(dot),
                                            CPoint(k.left, 363), nullptr));
        knob->setInsetValue(8);
        knob->setValue(extremes ? float(k.tag % 2) : k.value);
    }
    const long ratioLefts[] = {311, 359, 404};
    // Entry i belongs to tag 12 - i, so the tags run 12, 11, 10 from left to right. The first
    // stays at 0 in every look; only the middle one goes negative.
    const float ratioValues[] = {0.f, extremes ? -0.5f : 0.5f, dragged || extremes ? 1.f : 0.7f};
    for (int i = 0; i < 3; ++i) {
        auto* knob = add(frame, new CAnimKnobEx(CRect(ratioLefts[i], 392, ratioLefts[i] + 30, 422), nullptr,
                                                12 - i, 61, 30, ratioStrip, CPoint(0, 0), bg, nullptr));
        knob->setValue(ratioValues[i]);
    }

    const CInfoDisplay::Settings info{6, 25, 2, 11, kBlackCColor, kNormalFontSmall, 0};
    auto* infoDisplay = add(frame, new CInfoDisplay(&info, CRect(275, 196, 385, 286), nullptr, 159, bg));
    infoDisplay->setBackOffset(CPoint(275, 196));
    if (dragged) {
        infoDisplay->SetLine(0, "Lo-Mid Crossover", 1);
        infoDisplay->SetLine(2, "Drag to move the border", 1);
        infoDisplay->SetLine(3, "between two bands", 1);
        infoDisplay->SetLine(5, "Ctrl+click: default", 1);
    } else if (extremes) {
        infoDisplay->SetLine(0, "Left", 0);
        infoDisplay->SetLine(1, "Centred", 1);
        infoDisplay->SetLine(2, "Right", 2);
        infoDisplay->SetLine(4, "A line longer than twenty-five characters", 1);
    } else {
        infoDisplay->SetLine(1, "Welcome to", 1);
        infoDisplay->SetLine(2, "Kelmora Reverb", 1);
    }

    const int32_t reverbTags[] = {3, 7, 9};
    auto* reverb = add(frame, new CReverbDisplay(CRect(403, 55, 692, 154), nullptr, 147, 3, reverbTags, 0.f,
                                                 20.f, bg, &scalings.decay));
    reverb->SetDecayRange(2.4f, 0.1f, 20.f, 2.f);
    reverb->SetPredelayRange(18.f, 0.f, 500.f, 10.f);
    reverb->SetAttack(dragged ? 0.8f : 0.2f);
    reverb->SetEchoIntensity(dragged ? 0.6f : 0.f);
    reverb->SetEchoSize(0.5f);
    reverb->SetSpread(0.1f);
    reverb->SetDensity(dragged ? 1.f : 0.4f);
    reverb->SetBandRatios(1.6f, 1.f, 0.5f);
    reverb->SetDecay(2.4f);
    EarlyReflectionList reflections{};
    // Twelve evenly spaced entries that fade: the first number runs from 8 to 129 in steps of 11,
    // the second from 0.9 down to 0.9 / 12 = 0.075. count must match the number filled in.
    for (int i = 0; i < 12; ++i) reflections.reflections[i] = {8.f + 11.f * float(i), 0.9f / float(1 + i)};
    reflections.count = 12;
    reverb->SetReflections(reflections);

    // Carries the crossover tags 13 and 14, which the frequency display below uses too. With no
    // listener the two are not linked, so the fractions here and the 200 and 3000 there are set
    // separately.
    auto* crossover =
        add(frame, new CHorizontalRangeSliderEx(CRect(295, 361, 450, 385), nullptr, 145, 13, 14, 295, 450,
                                                thumbA, bg, CPoint(295, 361), 0.1f, 8, 1, thumbB, nullptr));
    crossover->SetFreeClick(false);
    crossover->SetTagValue(13, extremes ? 0.f : 0.3f);
    crossover->SetTagValue(14, extremes ? 1.f : 0.6f);

    // The ratio tags come first, in the same order as the knobs above, then the two crossovers.
    const int32_t freqTags[] = {12, 11, 10, 13, 14};
    auto* freq =
        add(frame, new CFreqDisplay(CRect(403, 189, 692, 282), nullptr, 146, 5, freqTags, bg, 2.f, 15.f,
                                    20000.f, 0.03f, 5.5f, 0.1f, &scalings.frequency, &scalings.ratio));
    // The limits are in place before the values they bound: 200 lies within 50 to 5000, and 3000
    // within 500 to 15000.
    freq->SetCrossoverMins(50.f, 500.f);
    freq->SetCrossoverMaxs(5000.f, 15000.f);
    freq->SetRatioMins(0.03f, 0.03f, 0.03f);
    freq->SetRatioMaxs(5.5f, 5.5f, 5.5f);
    freq->SetCrossovers(200.f, 3000.f);
    if (extremes)
        freq->SetRatios(0.03f, 5.5f, 0.03f);  // both outer bars at their floor: both rolloff labels
    else
        freq->SetRatios(1.6f, 1.f, 0.5f);
    freq->SetRolloffLabels(labels);
    freq->SetLoCutOn(dragged || extremes);
    freq->SetHiCutOn(dragged || extremes);
    // 30000 lies above the 20000 that ends the display's range, so the extremes also try a cut
    // that falls off the scale.
    freq->SetCutFrequencies(extremes ? 1000.f : 80.f, extremes ? 30000.f : 9000.f);

    const int32_t cutTags[] = {19, 20};
    CBitmap* const cutHandles[] = {cut, cut};
    auto* fader = add(frame, new CMultiHandleFader(CRect(403, 283, 703, 292), nullptr, nullptr, 148, 2,
                                                   cutTags, bg, cutHandles));
    // Uses the display's own curve and its range of 15 to 20000, so that a handle position means
    // the same frequency in both. The fader keeps 80 and 9000 in every look, even where the
    // display's cuts are moved.
    fader->SetTagValue(19, scalings.frequency.ToNormalized(80.f, 15.f, 20000.f));
    fader->SetTagValue(20, scalings.frequency.ToNormalized(9000.f, 15.f, 20000.f));

    frame.idle();
    // The drag points below are written as the control's corner plus a position inside it. The
    // first drag ends 120 pixels down in a display 93 pixels high, well past its bottom edge, to
    // make sure the bar reaches its floor.
    if (!dragged) return;
    // The states the mouse leaves behind: a ratio bar dragged to its floor and the crossovers
    // pushed together on the display, the range slider's span moved, a knob turned linearly.
    host.drag(CPoint(403 + 20, 189 + 30), CPoint(403 + 20, 189 + 120), kLButton | kAlt);
    host.drag(CPoint(403 + 100, 189 + 20), CPoint(403 + 190, 189 + 20), kLButton | kControl | kAlt);
    // Starts between the two handles, at (372 - 295) / 155, about 0.5, against handle values of
    // 0.3 and 0.6, so it takes the span and not a single handle.
    host.drag(CPoint(372, 373), CPoint(392, 373));
    // Must come before the press, so that the straight upward drag of 60 pixels works as a linear
    // turn. (494, 380) is the centre of the knob with tag 17.
    frame.setKnobMode(kLinearMode);
    host.drag(CPoint(494, 380), CPoint(494, 320));
    freq->setDirty(true);
}

// Takes the host it does not use so that it can be passed to scene directly.
void optionsPage(CFrame& frame, headless::HeadlessFrame& host) {
    Owned bg(10200), check(10203), radio(10204), link(10205), folder(10201);
    frame.setBackground(bg);
    // Each row is tag, left, top; the button size of 19 by 18 is added below.
    const long checks[][3] = {
        {180, 411, 228}, {176, 411, 198}, {177, 562, 213}, {181, 245, 294}, {182, 411, 294}};
    for (const auto& c : checks) {
        auto* b =
            add(frame, new COnOffButtonEx(CRect(c[1], c[2], c[1] + 19, c[2] + 18), nullptr, c[0], check));
        // Here even tags are on and odd ones off, so both pictures of the switch appear.
        b->setValue(c[0] % 2 ? 0.f : 1.f);
    }
    add(frame, new COnOffButtonEx(CRect(247, 232, 260, 245), nullptr, 178, radio))->setValue(0.f);
    add(frame, new COnOffButtonEx(CRect(247, 203, 260, 216), nullptr, 179, radio))->setValue(1.f);

    // The text is right-aligned because the link added below covers the left part of this label,
    // up to x = 409. The link comes later and so is drawn over it.
    auto* version = add(frame, new CLabel(CRect(263, 111, 563, 126), "Version: 1.0.0"));
    version->setTextTransparency(true);
    version->setFontColor(kBlackCColor);
    version->setBackground(bg);
    version->setBackOffset(CPoint(263, 111));
    version->setFont(kNormalFontSmall);
    version->setHoriAlign(kRightText);
    auto* web = add(frame, new CURLControl(CRect(262, 112, 409, 125), nullptr, 183, 13, link, CPoint(0, 0)));
    // Shows the lit picture without moving a mouse.
    web->SetMouseOver(true);
    auto* path = add(frame, new CLabel(CRect(169, 351, 554, 366), "/home/user/Presets/Kelmora"));
    path->setTextTransparency(true);
    path->setFontColor(kWhiteCColor);
    path->setBackground(bg);
    path->setBackOffset(CPoint(169, 351));
    path->setFont(kNormalFontSmall);
    path->setHoriAlign(kLeftText);
    add(frame, new CMouseUpButton(CRect(557, 347, 585, 371), nullptr, 175, 24, folder, CPoint(0, 0)));
    auto* name = add(frame, new CTextEdit2(CRect(298, 6, 487, 20), nullptr, 154, "Large Hall"));
    name->setFontColor(kWhiteCColor);
    name->setBackColor(CColor{70, 63, 56, 255});
    frame.idle();
    (void)host;
}

// Builds the value popup. The unpressed look returns before any mouse action, so the two sheets
// differ only by the drags and the held button.
void popup(CFrame& frame, headless::HeadlessFrame& host, bool pressed) {
    Owned bg(10015), wheel(10016), byDefault(10017), maximum(10018), minimum(10019);
    frame.setBackground(bg);
    // Each wheel is ten times finer than the one above it.
    const float steps[] = {0.01f, 0.001f, 0.0001f};
    const long wheelTops[] = {46, 78, 112};
    for (int i = 0; i < 3; ++i) {
        auto* w = add(frame, new CWheel(CRect(131, wheelTops[i], 251, wheelTops[i] + 24), steps[i], nullptr,
                                        1 + i, 24, wheel, false));
        w->setValue(0.5f);
    }
    // Faces, tops and captions share one index and must stay in the same order. The tops put the
    // default button, last in the arrays, between the other two.
    CBitmap* faces[] = {maximum, minimum, byDefault};
    const long buttonTops[] = {44, 108, 76};
    const char* captions[] = {"20.00 s", "0.10 s", "2.00 s"};
    for (int i = 0; i < 3; ++i) {
        auto* b = add(frame, new CLabelButton(CRect(23, buttonTops[i], 117, buttonTops[i] + 32), nullptr,
                                              4 + i, 32, faces[i], CRect(11, 16, 82, 28), CPoint(0, 0)));
        b->SetLabel(captions[i]);
    }
    auto* value = add(frame, new CTextEdit2(CRect(150, 15, 250, 30), nullptr, 7, "2.40"));
    value->setBackground(bg);
    value->setBackOffset(CPoint(150, 15));
    value->setFontColor(kWhiteCColor);
    value->setBackColor(CColor{70, 63, 56, 255});
    value->setHoriAlign(kRightText);
    // Both tuples need the same element types for the list to compile, hence the alignment given
    // in each even though it is equal.
    for (auto [rect, text, align] : {std::tuple{CRect(40, 15, 140, 30), "Decay", kLeftText},
                                     std::tuple{CRect(255, 15, 295, 30), "s", kLeftText}}) {
        auto* label = add(frame, new CLabel(rect, text));
        label->setBackground(bg);
        label->setBackOffset(CPoint(rect.left, rect.top));
        label->setFontColor(kWhiteCColor);
        label->setBackColor(kBlackCColor);
        label->setHoriAlign(align);
    }
    frame.idle();
    // At 5, 11 and 17 pixels the wheels end at 0.55, 0.511 and 0.5017. The text field keeps 2.40,
    // as no listener passes the values on.
    if (!pressed) return;
    // The wheels turned by drags of 5, 11 and 17 pixels; the default button held inside.
    for (int i = 0; i < 3; ++i)
        host.drag(CPoint(180, wheelTops[i] + 10), CPoint(185 + 6 * i, wheelTops[i] + 10), kLButton, 2);
    // (60, 90) lies in the default button, which spans 76 to 108. This comes last because the
    // button stays down, so that scene's redraw catches the pressed picture.
    host.hold(CPoint(60, 90));
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the picture cannot be written and 0 on success,
// when it also prints the path.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reverb_controls_gallery <file.png>\n");
        return 2;
    }
    // Must precede every scene, since they create their pictures by number alone.
    registerKelmoraReverbPictures();
    // Two pages of 750 side by side, two rows of 465 and a strip of 220 for the popups: these
    // start at 980 and end at 1141, inside the total of 1150.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1500, 465 + 465 + 220);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.14);
    cairo_paint(cr);
    scene(cr, 0, 0, 750, 465, [](CFrame& f, headless::HeadlessFrame& h) { mainPage(f, h, Look::Rest); });
    scene(cr, 750, 0, 750, 465, [](CFrame& f, headless::HeadlessFrame& h) { mainPage(f, h, Look::Dragged); });
    scene(cr, 0, 465, 750, 465,
          [](CFrame& f, headless::HeadlessFrame& h) { mainPage(f, h, Look::Extremes); });
    scene(cr, 750, 465, 750, 465, optionsPage);
    scene(cr, 40, 980, 307, 161, [](CFrame& f, headless::HeadlessFrame& h) { popup(f, h, false); });
    scene(cr, 400, 980, 307, 161, [](CFrame& f, headless::HeadlessFrame& h) { popup(f, h, true); });
    cairo_destroy(cr);
    // The result is kept so that the surface is released before either return. A surface that
    // could not be created also shows up here, as cairo passes its error on to the write.
    const bool written = cairo_surface_write_to_png(sheet, argv[1]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!written) {
        std::fprintf(stderr, "reverb_controls_gallery: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
