// The equalizer's editor, opened headless: its change rules, the compare memories, the notch
// sliders and the response display.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eq/gpf/GPFPresetFiles.h"

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/editor/BandControls.h"
#include "eq/product/editor/EQsMeterHorizontal.h"
#include "eq/product/editor/FrequencyDisplay.h"
#include "eq/product/editor/JoystickControl.h"
#include "eq/product/editor/MagicEye.h"
#include "eq/product/editor/TimeoutTextCtrl.h"
#include "eq/product/editor/TrevkaEQEditor.h"
#include "eq/product/editor/TrevkaEQMenus.h"
#include "eq/product/tests/EditorFixture.h"
#include "eq/product/tests/TrevkaEQTestHost.h"
#include "platform/vstgui/headless/HeadlessFrame.h"
#include "tools/testsupport/GestureChecker.h"

using namespace GenericPluginFramework;

namespace {

using EditorTest = trevkatest::EditorFixture;

}  // namespace

TEST_F(EditorTest, OpensAtItsSizeWithTheResponseOfFlat) {
    ERect* rect = nullptr;
    editor->getRect(&rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 594);
    EXPECT_EQ(rect->bottom - rect->top, 359);
    FrequencyDisplay* display = editor->GetResponseDisplay();
    ASSERT_NE(display, nullptr);
    for (int k = 0; k < display->Count(); ++k) ASSERT_EQ(display->LeftCurve()[k], 0.0f) << k;
    display->Render();
    cairo_surface_t* s = display->Picture()->getSurface();
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Column 0 lies in the editor's odd column 269: the centre row (editor row 57, odd) is half
    // yellow, the row below (58, even) full yellow.
    const uint32_t centre = reinterpret_cast<const uint32_t*>(data + 24 * stride)[0];
    const uint32_t below = reinterpret_cast<const uint32_t*>(data + 25 * stride)[0];
    EXPECT_EQ(centre & 0xFFFFFFu, 0x7F7F00u);
    EXPECT_EQ(below & 0xFFFFFFu, 0xFFFF00u);
}

TEST_F(EditorTest, ShiftCtrlClickSetsEverySwitchShiftAltTheSameChannel) {
    frame->click(BandPoint(3, 0), 1 | 8 | 16);
    editor->idle();
    for (int i = 0; i < 49; i += 7) {
        EXPECT_EQ(Program().GetValueRounded(i), 0) << i;
        EXPECT_EQ(Program().GetValueRounded(i + 1), 0) << i + 1;
    }
    frame->click(BandPoint(2, 1), 1 | 8 | 32);  // right switches back on, left ones stay off
    editor->idle();
    for (int i = 0; i < 49; i += 7) {
        EXPECT_EQ(Program().GetValueRounded(i + 1), 1) << i + 1;
        EXPECT_EQ(Program().GetValueRounded(i), 0) << i;
    }
}

TEST_F(EditorTest, NotchBandsRestTheirGainSliders) {
    EXPECT_TRUE(editor->GainSlider(1, 0)->IsMouseEnabled());
    eq->effect->setParameterAutomated(BandParameter(1, kKindType), 1.0f);  // notch
    editor->idle();
    EXPECT_FALSE(editor->GainSlider(1, 0)->IsMouseEnabled());
    EXPECT_FALSE(editor->GainSlider(1, 1)->IsMouseEnabled());
    eq->effect->setParameterAutomated(BandParameter(1, kKindType), 0.0f);
    editor->idle();
    EXPECT_TRUE(editor->GainSlider(1, 0)->IsMouseEnabled());
}

TEST_F(EditorTest, NotchBandStaysRestingAfterTheEditorReopens) {
    eq->effect->setParameterAutomated(BandParameter(1, kKindType), 1.0f);  // notch
    editor->idle();
    editor->close();
    ASSERT_TRUE(editor->open(nullptr));
    frame = headless::HeadlessFrame::of(*editor->getFrame());
    ASSERT_NE(frame, nullptr);
    editor->idle();
    const float left = Program().GetValue(BandParameter(1, kKindGainL));
    const float right = Program().GetValue(BandParameter(1, kKindGainR));
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(editor->GainSlider(1, c)->IsMouseEnabled());
        const CPoint at = BandPoint(1, 5 + c);
        frame->advanceClock(1000);
        frame->drag(at, CPoint(at.h, at.v - 30));
        editor->idle();
    }
    EXPECT_EQ(Program().GetValue(BandParameter(1, kKindGainL)), left);
    EXPECT_EQ(Program().GetValue(BandParameter(1, kKindGainR)), right);
}

TEST_F(EditorTest, TypeMenuChecksTheTypeAndAChoiceSetsTheWidthToOne) {
    frame->menus().choose({"Low Shelf"});
    frame->click(BandPoint(2, 2));  // a click opens the type menu, never steps the type
    editor->idle();
    int checked = 0;
    for (const auto& item : frame->menus().lastShown()) {
        if (item.flags & 1) {
            ++checked;
            EXPECT_EQ(item.text, "Parametric");
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(Program().GetValueRounded(BandParameter(2, kKindType)), 1);
    EXPECT_FLOAT_EQ(Program().GetValue(BandParameter(2, kKindWidth)), 1.0f);  // slope index 1
}

TEST_F(EditorTest, CopyMenuOfATypeButtonCopiesTheBandAndNeverOntoItself) {
    frame->menus().choose({"Copy this Band to Band...", "2"});
    frame->click(BandPoint(3, 2), 4);  // right button: band 3's copy menu
    editor->idle();
    EXPECT_FLOAT_EQ(Program().GetValue(BandParameter(1, kKindFreq)), 1500.0f);
    const auto& shown = frame->menus().lastShown();
    bool sawBandMenu = false;
    for (const auto& item : shown) {
        if (item.text != "Copy this Band to Band...") continue;
        sawBandMenu = true;
        ASSERT_EQ(item.children.size(), 7u);
        for (size_t n = 0; n < 7; ++n) EXPECT_EQ((item.children[n].flags & 2) != 0, n == 3) << n;
    }
    EXPECT_TRUE(sawBandMenu);
    EXPECT_FALSE(BandCopyItemEnabled(BandCopyCode(3, kKindWidth, 7), &Program()));
    EXPECT_FALSE(BandCopyItemEnabled(BandCopyCode(3, kKindFreq, 3), &Program()));
    EXPECT_TRUE(BandCopyItemEnabled(BandCopyCode(3, kKindFreq, 4), &Program()));
    Program().SetValue(BandParameter(3, kKindType), 3);  // a notch: no gain values to copy
    EXPECT_FALSE(BandCopyItemEnabled(BandCopyCode(3, kKindGainL, 1), &Program()));
    EXPECT_TRUE(BandCopyItemEnabled(BandCopyCode(3, kKindGainL, 9), &Program()));
}

TEST_F(EditorTest, MeterMenuSwitchesPeakHold) {
    frame->menus().choose({"Activate Peak Hold"});
    frame->click(CPoint(100, 60));
    EXPECT_GE(Program().GetNormalized(kParamPeakHoldForever), 0.5f);
    frame->menus().choose({"Deactivate Peak Hold"});
    frame->click(CPoint(100, 60));
    EXPECT_LT(Program().GetNormalized(kParamPeakHoldForever), 0.5f);
}

TEST_F(EditorTest, CompareMemoriesStoreRecallAndCancel) {
    GPFVstPreset& p = Program();
    p.SetValue(BandParameter(0, kKindGainL), 5.0f);
    frame->click(CPoint(179 + 20, 313 + 8));  // store switch
    EXPECT_EQ(p.GetValueRounded(kParamCompareStore), 1);
    EXPECT_TRUE(editor->IsStoreMode());
    frame->click(CPoint(89 + 20, 313 + 8));  // memory A: stores (a momentary button acts on release)
    editor->idle();
    EXPECT_FALSE(editor->IsStoreMode());
    p.SetValue(BandParameter(0, kKindGainL), -7.0f);
    frame->click(CPoint(89 + 20, 313 + 8));  // memory A: recalls
    editor->idle();
    EXPECT_FLOAT_EQ(p.GetValue(BandParameter(0, kKindGainL)), 5.0f);
    // Any other parameter from 49 up cancels a pending store; band controls do not.
    frame->click(CPoint(179 + 20, 313 + 8));
    EXPECT_TRUE(editor->IsStoreMode());
    frame->click(BandPoint(4, 0));
    EXPECT_TRUE(editor->IsStoreMode());
    frame->click(CPoint(29 + 20, 258 + 8));  // soft saturation
    EXPECT_FALSE(editor->IsStoreMode());
    EXPECT_EQ(p.GetValueRounded(kParamCompareStore), 0);
}

TEST_F(EditorTest, BandCopyCommands) {
    GPFVstPreset& p = Program();
    p.SetValue(BandParameter(1, kKindGainL), 4.0f);
    p.SetValue(BandParameter(1, kKindGainR), -2.0f);
    editor->ComputeResponseCurves();                     // the snapshot the commands read
    editor->RunBandCopy(112 * 1 + 16 * kKindGainL + 3);  // gain L of band 1 to band 3, linked
    EXPECT_FLOAT_EQ(p.GetValue(BandParameter(3, kKindGainL)), 4.0f);
    EXPECT_FLOAT_EQ(p.GetValue(BandParameter(3, kKindGainR)), -2.0f);
    editor->RunBandCopy(112 * 1 + 16 * kKindType + 7);  // type to all bands, widths to 1.0
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(p.GetValueRounded(BandParameter(b, kKindType)), 0) << b;
        EXPECT_FLOAT_EQ(p.GetValue(BandParameter(b, kKindWidth)), 1.0f) << b;
    }
    editor->RunBandCopy(112 * 1 + 15);  // band 1 to all bands
    for (int b = 0; b < 7; ++b) EXPECT_FLOAT_EQ(p.GetValue(BandParameter(b, kKindFreq)), 250.0f) << b;
}

TEST_F(EditorTest, PresetMenuListsTheFilesOfThePresetFolder) {
    // A presets folder with one file.
    const std::filesystem::path folder = eq->folder.path() / "presets";
    std::filesystem::create_directories(folder / "Drums");
    eq->effect->setProgram(1);
    ASSERT_EQ(
        GPFSavePresetFile(eq->effect.get(),
                          CommonFileSpec(CommonString(WindowsPath(folder / "Drums" / "Kick.gpf").c_str()))),
        0);
    SetPresetsFolder(folder);

    editor->HandleControlChange(nullptr, nullptr, Program().GetParameter(kParamPresetButton));
    GPFPopupButtonItem* menu = editor->PresetButton()->GetMenu();
    std::string texts;
    for (long i = 0; i < menu->GetItemCount(); ++i) texts += std::string(menu->GetItem(i)->GetText()) + "|";
    EXPECT_NE(texts.find("Load Preset"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Drums"), std::string::npos) << texts;
}

TEST_F(EditorTest, ClipIndicatorRisesAtOnceAndFallsSlowly) {
    MagicEye* eye = editor->GetClipIndicator();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getViewSize().width(), 127);
    EXPECT_EQ(eye->getViewSize().height(), 12);
    // Clipping samples of 2.0: the saturator removes 1.001, a third of which the indicator shows.
    std::vector<float> l(64, 2.0f), r(64, 2.0f), ol(64), orr(64);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq->effect->processReplacing(in, out, 64);
    editor->idle();
    EXPECT_NEAR(eye->GetValue(), 1.001f / 3.0f, 1e-5);
    eye->SetValue(1.0f);  // rising from at most half: at once
    EXPECT_FLOAT_EQ(eye->GetValue(), 1.0f);
    eye->SetValue(1.0f);  // above half: 0.3 old + 0.7 new
    EXPECT_FLOAT_EQ(eye->GetValue(), 1.0f);
    editor->idle();  // nothing clipped since: falls by 3 % of the difference
    EXPECT_NEAR(eye->GetValue(), 0.97f, 1e-6);
}

TEST_F(EditorTest, JoystickKnobStaysInItsCircleAndSquare) {
    // Far right on the centre row: 15 pixels right of the centre, the knob's corner at the square's edge.
    EXPECT_EQ(JoystickControl::KnobFor(CPoint(200, 26)).h, 35);
    EXPECT_EQ(JoystickControl::KnobFor(CPoint(200, 26)).v, 21);
    const CPoint corner =
        JoystickControl::KnobFor(CPoint(100, -100));  // up and to the right, onto the circle
    EXPECT_LE((corner.h + 5 - 26) * (corner.h + 5 - 26) + (corner.v + 5 - 26) * (corner.v + 5 - 26), 16 * 16);
    EXPECT_EQ(JoystickControl::KnobFor(CPoint(26, 26)).h, 21);  // the centre
    // A press at the right edge raises the loudness to its top and leaves the treble in the middle.
    frame->click(CPoint(488 + 50, 26 + 26));
    editor->idle();
    EXPECT_NEAR(Program().GetNormalized(kParamLoudness), 1.0f, 1e-5);
    EXPECT_NEAR(Program().GetNormalized(kParamTreble), 0.5f, 0.02f);
    // Shift+click does nothing.
    frame->click(CPoint(488 + 10, 26 + 26), 1 | 8);
    EXPECT_NEAR(Program().GetNormalized(kParamLoudness), 1.0f, 1e-5);
}

TEST_F(EditorTest, JoystickKnobLetsThePadShowAroundItsBall) {
    // The knob's picture at the centre of the pad: its corners show the pad as it is without the knob.
    const CRect knob(488 + 21, 26 + 21, 488 + 32, 26 + 32);
    const std::vector<uint32_t> centred = Pixels(knob);
    eq->effect->setParameter(kParamLoudness, 1.0f);
    editor->idle();
    const std::vector<uint32_t> bare = Pixels(knob);
    ASSERT_NE(bare, centred);
    for (size_t corner : {size_t(0), size_t(10), size_t(110), size_t(120)})
        EXPECT_EQ(centred[corner], bare[corner]);
}

TEST_F(EditorTest, PresetButtonWithoutAPresetsFolderKeepsItsPicture) {
    // No presets folder is set in the test's store: the menu stays empty, the button stays drawn.
    const CRect button(29, 313, 29 + 41, 313 + 16);
    const std::vector<uint32_t> before = Pixels(button);
    frame->click(CPoint(49, 321));
    editor->idle();
    EXPECT_EQ(Pixels(button), before);
    EXPECT_EQ(Pixels(button), RepaintedPixels(button));
}

TEST_F(EditorTest, LevelTextsShowForThreeSecondsAfterAChange) {
    TimeoutTextCtrl* inLeft = editor->LevelText(0);
    TimeoutTextCtrl* inRight = editor->LevelText(1);
    ASSERT_TRUE(inLeft && inRight);
    editor->idle();
    frame->advanceClock(3000);
    editor->idle();
    EXPECT_FALSE(inLeft->IsShowing());
    EXPECT_FALSE(inRight->IsShowing());
    // A change of the left input level shows its text, and its partner's.
    eq->effect->setParameterAutomated(kParamInLeft, 0.6f);
    editor->HandleControlChange(nullptr, nullptr, Program().GetParameter(kParamInLeft));
    editor->idle();
    EXPECT_TRUE(inLeft->IsShowing());
    EXPECT_TRUE(inRight->IsShowing());
}

TEST_F(EditorTest, LinkedGainSlidersMoveTogetherKeepingTheirDistance) {
    GPFVstPreset& p = Program();
    p.SetValue(BandParameter(1, kKindGainR), -6.0f);  // the twin 6 dB below
    editor->idle();
    frame->drag(BandPoint(1, 5), CPoint(BandPoint(1, 5).h, BandPoint(1, 5).v - 20));
    editor->idle();
    const float left = p.GetValue(BandParameter(1, kKindGainL));
    EXPECT_GT(left, 0.5f);
    EXPECT_NEAR(p.GetValue(BandParameter(1, kKindGainR)), left - 6.0f, 0.01f);
    // Link off: only the dragged gain moves.
    p.SetValue(kParamLink, 0.0f);
    const float right = p.GetValue(BandParameter(1, kKindGainR));
    frame->drag(BandPoint(1, 5), CPoint(BandPoint(1, 5).h, BandPoint(1, 5).v + 30));
    editor->idle();
    EXPECT_FLOAT_EQ(p.GetValue(BandParameter(1, kKindGainR)), right);
}

TEST_F(EditorTest, LevelFadersGoQuietOnceNothingMoves) {
    // Out Left (0 dB, normalized 0.75) dragged 30 pixels to the left and released.
    const CPoint handle(32 + 109 + 18, 187 + 8);
    frame->hold(handle);
    frame->moveHeld(CPoint(handle.h - 30, handle.v));
    frame->release();
    EXPECT_NEAR(Program().GetNormalized(kParamOutLeft), 0.75f - 30.0f / 145.0f, 1e-4f);
    auto heard = [](int index) {
        int n = 0;
        for (const auto& [i, v] : Automated()) n += i == index;
        return n;
    };
    EXPECT_GT(heard(kParamOutLeft), 0);
    EXPECT_GT(heard(kParamOutLeft + 1), 0) << "the coupled right level followed";
    editor->idle();
    trevkatest::ResetHost(2, 2);
    for (int i = 0; i < 30; ++i) {
        frame->advanceClock(25);
        editor->idle();
    }
    EXPECT_TRUE(Automated().empty()) << Automated().size() << " calls, the first for "
                                     << Automated()[0].first;

    // The host moves In Left: the editor may bring In Right along once, and then stays quiet.
    for (float value : {0.6f, 0.3f, 0.05f, 0.0f, 1.0f}) {
        SCOPED_TRACE(value);
        eq->effect->setParameter(kParamInLeft, value);
        editor->idle();
        editor->idle();
        trevkatest::ResetHost(2, 2);
        for (int i = 0; i < 30; ++i) {
            frame->advanceClock(25);
            editor->idle();
        }
        EXPECT_TRUE(Automated().empty());
    }
}

// The host moves In Left (0.4, -7.93 dB) and Out Left: the right level texts show the right levels
// that followed, without the pair being drawn. The host hears of each right level that moved once,
// at the editor's idle, with the value it reads (a block after it has nothing left to tell).
TEST_F(EditorTest, RightLevelTextsFollowAHostsLeftLevel) {
    editor->idle();
    trevkatest::ResetHost(2, 2);
    for (int left : {kParamInLeft, kParamOutLeft}) {
        SCOPED_TRACE(left);
        eq->effect->setParameter(left, 0.4f);
        editor->idle();
        EXPECT_NEAR(editor->LevelText(left - kParamInLeft + 1)->getValue(), 0.4f, 1e-4f);
        char text[64] = {};
        eq->effect->getParameterDisplay(left + 1, text);
        EXPECT_STREQ(text, "-7.9");
        std::thread([&] {  // the audio thread
            float silence[2][64] = {};
            float* io[2] = {silence[0], silence[1]};
            eq->effect->processReplacing(io, io, 64);
        })
            .join();
        char expected[32];
        std::snprintf(expected, sizeof expected, "a%d=%.4g", left + 1, eq->effect->getParameter(left + 1));
        EXPECT_EQ(trevkatest::TakeEvents(), expected);
    }
}

// A drag of a coupled fader pair is told by its own gestures; nothing else reaches the host, at
// the idles or the block after it.
TEST_F(EditorTest, ACoupledFaderDragIsToldByItsGesturesAlone) {
    trevkatest::ResetHost(2, 2);
    const CPoint handle(100, 118);  // In Left
    frame->hold(handle);
    frame->moveHeld(CPoint(handle.h - 30, handle.v));
    frame->release();
    for (int pass = 0; pass < 3; ++pass) editor->idle();
    float silence[2][64] = {};
    float* io[2] = {silence[0], silence[1]};
    eq->effect->processReplacing(io, io, 64);
    editor->idle();
    const std::string record = trevkatest::TakeEvents();
    EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
    EXPECT_NE(record.find("b49 "), std::string::npos) << record;
}

TEST_F(EditorTest, DragControlsStayDrawnWhileHeldStillAndAfterTheRelease) {
    // Text controls, a gain slider and a level fader: each pressed and held without moving, then
    // dragged and released. While held still it shows what it showed before; after the release it
    // shows what a fresh paint of the editor shows.
    const struct {
        const char* name;
        CPoint at;
        CRect area;
    } cases[] = {
        {"frequency", CPoint(252 + 90 + 15, 156 + 6), CRect(252 + 90, 156, 252 + 90 + 30, 156 + 12)},
        {"width", CPoint(252 + 90 + 15, 177 + 6), CRect(252 + 90, 177, 252 + 90 + 30, 177 + 12)},
        {"gain slider", BandPoint(2, 5), CRect(251 + 90, 196, 251 + 90 + 17, 196 + 104)},
        {"level fader", CPoint(32 + 109 + 18, 114 + 8), CRect(32, 114, 32 + 145 + 36, 114 + 34)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->click(c.at);  // a slider's handle jumps to the point: the held press then moves nothing
        frame->advanceClock(1000);
        editor->idle();
        const std::vector<uint32_t> before = Pixels(c.area);
        frame->hold(c.at);
        for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(Pixels(c.area), before) << "pass " << pass;
        frame->release();
        EXPECT_EQ(Pixels(c.area), before) << "released without moving";
        frame->advanceClock(1000);
        frame->hold(c.at);
        frame->moveHeld(CPoint(c.at.h + 7, c.at.v - 7));
        frame->moveHeld(CPoint(c.at.h + 9, c.at.v - 9));
        frame->release();
        const std::vector<uint32_t> after = Pixels(c.area);
        EXPECT_NE(after, before) << "the drag changed the value";
        EXPECT_EQ(after, RepaintedPixels(c.area));
        frame->advanceClock(1000);
    }
}

TEST_F(EditorTest, GainTextsFollowAProgramChange) {
    // Band 4's gain texts, right above the LINK button.
    const CRect texts(381, 302, 424, 317);
    const std::vector<uint32_t> flat = Pixels(texts);
    eq->effect->setProgram(9);
    ASSERT_EQ(Program().GetValue(BandParameter(3, kKindGainL)), -13.0f);
    ASSERT_EQ(Program().GetValue(BandParameter(3, kKindGainR)), 13.0f);
    for (int i = 0; i < 3; ++i) editor->idle();
    const std::vector<uint32_t> shown = Pixels(texts);
    EXPECT_NE(shown, flat);
    EXPECT_EQ(shown, RepaintedPixels(texts));
}

TEST_F(EditorTest, MeterTicksSitWhereTheBarsEnd) {
    // The scale printed between the bars: a tick on the last column a bar of that level lights.
    const EQsMeterScale scale;
    EQsMeterHorizontal* meter = editor->Meter(0);
    ASSERT_NE(meter, nullptr);
    const long left = long(meter->getViewSize().left), width = long(meter->getViewSize().getWidth());
    std::vector<long> ticks;
    const CRect row(left - 2, 56, left + width + 2, 57);
    const std::vector<uint32_t> pixels = Pixels(row);
    const uint32_t screen = pixels[size_t(width / 2 + 7)];  // between two ticks
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != screen && (pixels[i] & 0xFF) > (screen & 0xFF) + 40)
            ticks.push_back(row.left + long(i));
    const float dbs[] = {-48.f, -24.f, -12.f, -6.f, -3.f, 0.f, 3.f};
    std::vector<long> expected;
    for (float db : dbs) expected.push_back(left + long(scale.ToPosition(db) * float(width)) - 1);
    EXPECT_EQ(ticks, expected);

    // A sine at each labelled level lights the bar up to its tick (the last column or the one
    // before it, the bar being drawn in two-column segments).
    meter->SetPeakHold(false);
    const CRect bar(left, long(meter->getViewSize().top) + 3, left + width,
                    long(meter->getViewSize().top) + 4);
    const std::vector<uint32_t> dark = Pixels(bar);
    for (size_t i = 0; i < std::size(dbs); ++i) {
        SCOPED_TRACE(dbs[i]);
        meter->SetLevel(std::pow(10.0f, dbs[i] / 20.0f));
        const std::vector<uint32_t> lit = Pixels(bar);
        long last = -1;
        for (size_t x = 0; x < lit.size(); ++x)
            if (lit[x] != dark[x]) last = left + long(x);
        EXPECT_TRUE(last == expected[i] || last == expected[i] - 1)
            << last << " for a tick at " << expected[i];
    }
}

TEST_F(EditorTest, MeterScaleMapsTheEightPieces) {
    const EQsMeterScale scale;
    const struct {
        float db, position;
    } cases[] = {{-100, 0},    {-96, 0},    {-48, 0.13f}, {-24, 0.256f}, {-12, 0.386f}, {-6, 0.501f},
                 {-3, 0.628f}, {0, 0.752f}, {3, 0.876f},  {6, 1.0f},     {10, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(scale.ToPosition(c.db), c.position, 1e-4f) << c.db;
}

TEST_F(EditorTest, MeterPeakHoldsThenFallsOrStaysWithUnlimitedHold) {
    EQsMeterHorizontal* meter = editor->Meter(0);
    ASSERT_NE(meter, nullptr);
    double now = 0;
    meter->SetClock([&] { return now; });
    auto at = [&](double seconds, float amplitude) {
        now = seconds * 1e6;
        meter->SetLevel(amplitude);
    };
    // Held for the hold time (1 s), released at the next level, then falling by 12 dB per second
    // (updates come far more often than the hold time).
    at(0.0, 1.0f);
    EXPECT_NEAR(meter->GetPeak(), 0.0f, 0.01f);
    EXPECT_EQ(meter->GetPeakX(), long(0.752f * 161));
    at(0.5, 0.001f);
    at(1.5, 0.001f);
    EXPECT_NEAR(meter->GetPeak(), 0.0f, 0.01f);
    at(2.0, 0.001f);
    at(2.5, 0.001f);
    EXPECT_NEAR(meter->GetPeak(), -12.0f, 0.05f);

    // "Activate Peak Hold" reaches every meter; the marker then stays until a reset.
    meter->ResetPeak();
    frame->menus().choose({"Activate Peak Hold"});
    frame->click(CPoint(100, 60));
    for (int i = 0; i < 4; ++i) {
        if (editor->Meter(i)) {
            EXPECT_TRUE(editor->Meter(i)->IsInfiniteHold()) << i;
        }
    }
    at(3.0, 0.5f);
    for (double t = 3.5; t < 10.0; t += 0.5) at(t, 0.001f);
    EXPECT_NEAR(meter->GetPeak(), -6.02f, 0.05f);
    frame->menus().choose({"Reset Peak Hold"});
    frame->click(CPoint(100, 60));
    EXPECT_LT(meter->GetPeak(), -96.0f);
    EXPECT_EQ(meter->GetPeakX(), 0);

    // A new editor starts without the unlimited hold whatever the parameter holds.
    editor->close();
    ASSERT_TRUE(editor->open(nullptr));
    frame = headless::HeadlessFrame::of(*editor->getFrame());
    EXPECT_GE(Program().GetNormalized(kParamPeakHoldForever), 0.5f);
    EXPECT_FALSE(editor->Meter(0)->IsInfiniteHold());
}

namespace {
using Shown = headless::ScriptedMenuPresenter::ShownItem;
const Shown* FindItem(const std::vector<Shown>& items, const std::string& text) {
    for (const auto& item : items)
        if (item.text == text) return &item;
    return nullptr;
}
}  // namespace

TEST_F(EditorTest, EveryBandControlOpensItsCopyMenuOnTheRightButton) {
    for (int kind : {0, 1, 3, 4, 5, 6}) {
        SCOPED_TRACE(kind);
        const int before = frame->menus().showCount();
        frame->menus().choose({});
        frame->click(BandPoint(3, kind), 4);
        ASSERT_EQ(frame->menus().showCount(), before + 1);
        const auto& shown = frame->menus().lastShown();
        const Shown* values = FindItem(shown, "Copy Value to Control of Band...");
        const Shown* valueToAll = FindItem(shown, "Copy Value to all Bands");
        const Shown* bands = FindItem(shown, "Copy this Band to Band...");
        ASSERT_TRUE(values && valueToAll && bands && FindItem(shown, "Copy this Band to all Bands"));
        ASSERT_EQ(bands->children.size(), 7u);
        for (size_t n = 0; n < 7; ++n) EXPECT_EQ((bands->children[n].flags & 2) != 0, n == 3) << n;
        if (kind == 4) {  // a width: no value copies
            EXPECT_TRUE(values->children.empty());
            EXPECT_NE(values->flags & 2, 0u);
            EXPECT_NE(valueToAll->flags & 2, 0u);
        } else {
            EXPECT_EQ(values->flags & 2, 0u);
            EXPECT_EQ(valueToAll->flags & 2, 0u);
        }
    }
    // The commands reach the parameters: a frequency to every band, a gain to band 1.
    frame->menus().choose({"Copy Value to all Bands"});
    frame->click(BandPoint(3, 3), 4);
    editor->idle();
    for (int b = 0; b < 7; ++b)
        EXPECT_FLOAT_EQ(Program().GetValue(BandParameter(b, kKindFreq)), 1500.0f) << b;
    Program().SetValue(BandParameter(3, kKindGainR), 4.0f);
    editor->ComputeResponseCurves();  // the snapshot the commands read
    frame->menus().choose({"Copy Value to Control of Band...", "1"});
    frame->click(BandPoint(3, 6), 4);
    EXPECT_FLOAT_EQ(Program().GetValue(BandParameter(0, kKindGainR)), 4.0f);
}

TEST_F(EditorTest, NotchGainSliderShowsItsOwnPictureIgnoresLeftClicksKeepsItsMenu) {
    const CPoint inside = BandPoint(1, 5);
    const CColor enabled = frame->pixel(inside.h, inside.v - 30);
    eq->effect->setParameterAutomated(BandParameter(1, kKindType), 1.0f);  // notch
    editor->idle();
    const CColor disabled = frame->pixel(inside.h, inside.v - 30);
    EXPECT_FALSE(disabled.red == enabled.red && disabled.green == enabled.green &&
                 disabled.blue == enabled.blue);
    const float gain = Program().GetNormalized(BandParameter(1, kKindGainL));
    frame->click(CPoint(inside.h, inside.v - 40));
    frame->drag(CPoint(inside.h, inside.v), CPoint(inside.h, inside.v + 30), 1 | 32);
    EXPECT_FLOAT_EQ(Program().GetNormalized(BandParameter(1, kKindGainL)), gain);
    frame->menus().choose({});
    frame->click(inside, 4);
    const Shown* values = FindItem(frame->menus().lastShown(), "Copy Value to Control of Band...");
    ASSERT_TRUE(values != nullptr);
    EXPECT_NE(values->flags & 2, 0u);
    for (const auto& item : values->children) EXPECT_NE(item.flags & 2, 0u) << item.text;
    eq->effect->setParameterAutomated(BandParameter(1, kKindType), 0.0f);
    editor->idle();
    const CColor again = frame->pixel(inside.h, inside.v - 30);
    EXPECT_TRUE(again.red == enabled.red && again.green == enabled.green && again.blue == enabled.blue);
}

TEST_F(EditorTest, AltDragOnAGainSliderMovesFinely) {
    Program().SetValue(kParamLink, 0);
    editor->HandleControlChange(nullptr, nullptr, Program().GetParameter(kParamLink));
    const CPoint at = BandPoint(2, 5);  // on the handle: it is taken where it is
    const float start = Program().GetNormalized(BandParameter(2, kKindGainL));
    // With Alt held 34 rows move a tenth of the travel (68 rows), without it half of it.
    frame->hold(at, 1 | 32);
    frame->moveHeld(CPoint(at.h, at.v - 34));
    frame->release();
    EXPECT_NEAR(Program().GetNormalized(BandParameter(2, kKindGainL)), start + 0.1f, 0.002f);
    frame->advanceClock(1000);  // not a double click
    frame->hold(at, 1);
    frame->moveHeld(CPoint(at.h, at.v + 34));
    frame->release();
    EXPECT_NEAR(Program().GetNormalized(BandParameter(2, kKindGainL)), start + 0.1f - 0.5f, 0.002f);
}

TEST_F(EditorTest, ShiftCtrlClickResetsTheWidthByBandType) {
    const struct {
        int type;
        float reset;
    } cases[] = {{0, 0.230769f}, {1, 0.333333f}, {2, 0.333333f}, {3, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Program().SetValue(BandParameter(4, kKindType), float(c.type));
        Program().SetNormalized(BandParameter(4, kKindWidth), 0.8f);
        frame->click(BandPoint(4, 4), 1 | 8 | 16);
        EXPECT_NEAR(Program().GetNormalized(BandParameter(4, kKindWidth)), c.reset, 1e-5f);
        EXPECT_EQ(Program().GetParameter(BandParameter(4, kKindWidth))->GetAux2(), 0);
    }
    // The second auxiliary flag tells a Shift click (0) from any other (1).
    GPFParameterBase* width = Program().GetParameter(BandParameter(4, kKindWidth));
    frame->click(BandPoint(4, 4), 1);
    EXPECT_EQ(width->GetAux2(), 1);
    frame->click(BandPoint(4, 4), 1 | 8);
    EXPECT_EQ(width->GetAux2(), 0);
}

TEST_F(EditorTest, HeldJoystickDragFollowsThePointerInsideItsCircle) {
    const CPoint centre(488 + 26, 26 + 26);
    trevkatest::ResetHost(2, 2);
    frame->advanceClock(1000);
    frame->hold(centre);
    EXPECT_NEAR(Program().GetNormalized(kParamLoudness), 0.5f, 1e-5f);
    EXPECT_NEAR(Program().GetNormalized(kParamTreble), 0.5f, 1e-5f);
    frame->moveHeld(CPoint(centre.h, centre.v - 50));  // straight up: onto the circle, treble at its top
    EXPECT_NEAR(Program().GetNormalized(kParamLoudness), 0.5f, 1e-5f);
    EXPECT_NEAR(Program().GetNormalized(kParamTreble), 1.0f, 1e-5f);
    frame->moveHeld(CPoint(centre.h - 40, centre.v + 40));  // down left: on the circle, not in the corner
    const float loudness = Program().GetNormalized(kParamLoudness);
    const float treble = Program().GetNormalized(kParamTreble);
    EXPECT_LT(loudness, 0.5f);
    EXPECT_GT(loudness, 0.0f);
    EXPECT_LT(treble, 0.5f);
    EXPECT_GT(treble, 0.0f);
    frame->release();
    frame->moveHeld(CPoint(centre.h + 40, centre.v));  // the button is up: nothing follows
    EXPECT_FLOAT_EQ(Program().GetNormalized(kParamLoudness), loudness);
    // The host heard both parameters during the drag.
    std::lock_guard<std::mutex> hold(trevkatest::Host().lock);
    bool heardLoudness = false, heardTreble = false;
    for (const auto& [index, value] : trevkatest::Host().automated) {
        heardLoudness |= index == kParamLoudness;
        heardTreble |= index == kParamTreble;
    }
    EXPECT_TRUE(heardLoudness && heardTreble);
}
