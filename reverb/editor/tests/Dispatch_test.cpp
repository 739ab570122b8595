// Control-to-parameter dispatch, wheel stepping and the popup parameter editor.
#include <boost/filesystem/operations.hpp>

#include "EditorFixture.h"
#include "PresetTestSupport.h"
#include "platform/os/url_launcher.h"
#include "reverb/controls/CButtonsEx.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CHorizontalRangeSliderEx.h"
#include "reverb/controls/CLabel.h"
#include "reverb/controls/CTextFields.h"
#include "reverb/controls/CWheel.h"
#include "reverb/editor/CParameterEdit.h"
#include "reverb/shell/Preference.h"
#include "tools/testsupport/GestureChecker.h"
#include "tools/testsupport/TempFolder.h"

using namespace Kelmora;
using namespace Kelmora::GUI;
namespace fs = boost::filesystem;

namespace editortest {
namespace {

int Count(const std::vector<HostCall>& calls, int opcode, int index) {
    int n = 0;
    for (const HostCall& call : calls) n += call.opcode == opcode && call.index == index;
    return n;
}

CPoint Centre(CControl* control) {
    const CRect& r = control->getViewSize();
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST_F(EditorTest, RoomTypeButtonsWrapAround) {
    Open();
    effect->setParameter(kRevType, 1.0f);  // type 9
    editor->valueChanged(nullptr, Control(150));
    EXPECT_FLOAT_EQ(Plain(kRevType), 0.0f);
    editor->valueChanged(nullptr, Control(149));
    EXPECT_FLOAT_EQ(Plain(kRevType), 9.0f);
    EXPECT_EQ(Count(HostCalls(), audioMasterAutomate, kRevType), 2);
}

TEST_F(EditorTest, AltClickMutesDryAndWetOnly) {
    Open();
    EXPECT_EQ(editor->controlModifierClicked(nullptr, Control(kDryLevel), kAlt | kLButton), 1);
    EXPECT_FLOAT_EQ(Normalized(kDryLevelEnable), 0.0f);
    EXPECT_EQ(editor->GetLastHoverPoint(), CPoint(0, 0));
    EXPECT_EQ(editor->controlModifierClicked(nullptr, Control(kDryLevel), kAlt | kLButton), 1);
    EXPECT_FLOAT_EQ(Normalized(kDryLevelEnable), 1.0f);
    EXPECT_EQ(editor->controlModifierClicked(nullptr, Control(kDryLevel), kAlt | kShift | kLButton), 0);
    EXPECT_EQ(editor->controlModifierClicked(nullptr, Control(kDecay), kAlt | kLButton), 0);
    EXPECT_EQ(editor->controlModifierClicked(nullptr, Control(kWetLevel), kAlt | kLButton), 1);
    EXPECT_FLOAT_EQ(Normalized(kWetLevelEnable), 0.0f);
}

TEST_F(EditorTest, BitDepthTogglesOnTheStoredValueWithoutTellingTheHost) {
    Open();
    effect->SetParameterValue(kBitDepth, 0.0f);
    ClearHostCalls();
    editor->valueChanged(nullptr, Control(kBitDepth));
    EXPECT_FLOAT_EQ(Normalized(kBitDepth), 1.0f);
    EXPECT_EQ(Count(HostCalls(), audioMasterAutomate, kBitDepth), 0);
    editor->valueChanged(nullptr, Control(kBitDepth));
    EXPECT_FLOAT_EQ(Normalized(kBitDepth), 0.0f);
}

TEST_F(EditorTest, PageButtonsSwitchPagesAndTheirPictures) {
    Open();
    editor->valueChanged(nullptr, Control(142));
    EXPECT_EQ(editor->GetViewMode(), 1);
    EXPECT_TRUE(editor->getFrame()->isChild(editor->GetOptionsPage()));
    EXPECT_FALSE(editor->getFrame()->isChild(editor->GetMainPage()));
    EXPECT_EQ(Control(142)->getBackground()->getResourceID(), 10112);
    EXPECT_EQ(Control(143)->getBackground()->getResourceID(), 10109);
    Tick(2);
    ASSERT_TRUE(host->writePNG(ArtifactPath("kelmora_editor_options.png")));
    editor->valueChanged(nullptr, Control(142));  // the page shown: nothing
    EXPECT_EQ(editor->GetViewMode(), 1);
    editor->valueChanged(nullptr, Control(143));
    EXPECT_EQ(editor->GetViewMode(), 0);
    EXPECT_EQ(Control(143)->getBackground()->getResourceID(), 10110);
    EXPECT_EQ(Control(142)->getBackground()->getResourceID(), 10111);
    EXPECT_NE(Control(kDecay), nullptr);  // the pages kept their controls
}

TEST_F(EditorTest, KnobDragAutomatesBetweenBeginAndEndEdit) {
    Open();
    CControl* knob = Control(kModulation);
    const float before = knob->getValue();
    host->drag(Centre(knob), Centre(knob) + CPoint(0, -40));
    const std::string record = EditRecord();
    EXPECT_EQ(record.rfind("b16 a16=", 0), 0u) << record;
    EXPECT_EQ(record.substr(record.size() - 4), " e16") << record;
    EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
    EXPECT_NE(Normalized(kModulation), before);
    EXPECT_FLOAT_EQ(knob->getValue(), Normalized(kModulation));
}

TEST_F(EditorTest, HoldingTheCrossoverControlsStillSendsNoAutomation) {
    Open();
    // A drag of a few steps, then the mouse held still for a second (200 passes of 5 ms).
    const auto dragThenHold = [&](CControl* control, CPoint from, int steps) {
        std::vector<headless::PointerState> then;
        for (int i = 1; i <= steps; ++i) then.push_back({from + CPoint(3 * i, 0), kLButton});
        for (int i = 0; i < 200; ++i) then.push_back({from + CPoint(3 * steps, 0), kLButton});
        host->setStepMs(5);
        ClearHostCalls();
        host->press(from, kLButton, then);
        ASSERT_EQ(editor->getFrame()->getFocusView(), nullptr) << control->getTag();
    };

    auto* slider = static_cast<CHorizontalRangeSliderEx*>(Control(Naldor_Reverb::kCrossoverSliderTag));
    CRect a, b;
    slider->GetThumbRects(a, b);
    const CRect& r = slider->getViewSize();
    // Between the thumbs: both crossovers move together.
    const CPoint between(r.left + (a.right + b.left) / 2, r.top + r.height() / 2);
    for (int steps : {1, 5}) {
        SCOPED_TRACE(steps);
        dragThenHold(slider, between, steps);
        const std::vector<HostCall> calls = HostCalls();
        // At most one report per step, each naming both crossovers; nothing while held.
        EXPECT_GT(Count(calls, audioMasterAutomate, kCrossLoMid), 0);
        EXPECT_LE(Count(calls, audioMasterAutomate, kCrossLoMid), steps);
        EXPECT_LE(Count(calls, audioMasterAutomate, kCrossMidHi), steps);
    }

    // The frequency display: a crossover line dragged sideways, then held.
    CControl* display = Control(Naldor_Reverb::kFrequencyDisplayTag);
    const CRect& d = display->getViewSize();
    const float position = static_cast<CFreqDisplay*>(display)->GetTagValue(kCrossLoMid);
    const CPoint line(d.left + CCoord(position * float(d.width())), d.top + d.height() / 2);
    dragThenHold(display, line, 5);
    const std::vector<HostCall> calls = HostCalls();
    EXPECT_GT(Count(calls, audioMasterAutomate, kCrossLoMid), 0);
    EXPECT_LE(Count(calls, audioMasterAutomate, kCrossLoMid), 5);
    EXPECT_LE(Count(calls, audioMasterAutomate, kLoRatio), 5);
}

TEST_F(EditorTest, WheelStepsTheParameterUnderThePointer) {
    Open();
    effect->setParameter(kDecay, ToNormalized(kDecay, 1.83f));
    host->wheel(Centre(Control(kDecay)), 1.0f);
    EXPECT_NEAR(Plain(kDecay), 1.85f, 1e-4f);
    host->wheel(Centre(Control(kDecay)), -1.0f, kShift);
    EXPECT_NEAR(Plain(kDecay), 1.84f, 1e-4f);
    EXPECT_EQ(editor->GetLastHoverPoint(), CPoint(0, 0));
    // Over the Quality button nothing moves.
    const float quality = Normalized(kQuality);
    host->wheel(Centre(Control(kQuality)), 1.0f);
    EXPECT_EQ(Normalized(kQuality), quality);
}

TEST_F(EditorTest, RenameCutsTheNameAndForgetsTheFile) {
    editor->SetCurrentPresetPath("/p/x.fxp");
    Open();
    auto* field = static_cast<CTextEdit2*>(Control(154));
    field->SetText(std::string(600, 'n'));
    editor->valueChanged(nullptr, field);
    EXPECT_EQ(field->GetText(), std::string(512, 'n'));
    EXPECT_EQ(Preset()->GetName(), std::string(512, 'n'));
    EXPECT_EQ(editor->GetCurrentPresetPath(), "");
    EXPECT_TRUE(editor->IsPresetModified());
}

TEST_F(EditorTest, DoubleClickOpensThePopupForTheParameter) {
    Open();
    Naldor_Reverb::CParameterEdit* popup = editor->GetParameterEdit();
    ASSERT_NE(popup, nullptr);
    editor->OnDoubleClick(nullptr, Control(kQuality), kQuality);
    EXPECT_FALSE(popup->IsVisible());
    editor->OnDoubleClick(nullptr, Control(kDecay), kDecay);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetWindow()->getTitle(), "Kelmora Reverb Decay [ s ]");
    popup->getFrame()->idle();
    ASSERT_TRUE(
        headless::HeadlessFrame::of(*popup->getFrame())->writePNG(ArtifactPath("kelmora_editor_popup.png")));
    EXPECT_STREQ(popup->GetNameLabel()->GetText(), "Decay:");
    EXPECT_EQ(popup->GetValueText(), Preset()->GetDisplayText(kDecay));
    auto* maximum = static_cast<CLabelButton*>(popup->GetControl(Naldor_Reverb::CParameterEdit::kMaximumTag));
    EXPECT_EQ(std::string(maximum->GetLabel()), Preset()->ValueToText(kDecay, Preset()->GetMax(kDecay)));

    // The default button sets the default; the main window follows.
    ClearHostCalls();
    popup->valueChanged(nullptr, popup->GetControl(Naldor_Reverb::CParameterEdit::kDefaultTag));
    EXPECT_FLOAT_EQ(Plain(kDecay), Preset()->GetDefault(kDecay).ToFloat());
    EXPECT_FLOAT_EQ(Control(kDecay)->getValue(), Normalized(kDecay));
    // A typed value with a decimal comma; letters change nothing.
    auto* field = static_cast<CTextEdit*>(popup->GetControl(Naldor_Reverb::CParameterEdit::kValueFieldTag));
    field->setText("2,5");
    popup->valueChanged(nullptr, field);
    EXPECT_NEAR(Plain(kDecay), 2.5f, 1e-4f);
    field->setText("abc");
    popup->valueChanged(nullptr, field);
    EXPECT_NEAR(Plain(kDecay), 2.5f, 1e-4f);
    EXPECT_EQ(popup->GetValueText(), Preset()->GetDisplayText(kDecay));
    // All three wheels hold the value after a change.
    effect->setParameter(kDecay, 0.25f);
    for (long tag : {1L, 2L, 3L}) EXPECT_FLOAT_EQ(popup->GetControl(tag)->getValue(), 0.25f);

    // The window's inside is its picture: no strip of bare window along its edges.
    CBitmap picture(10015);
    EXPECT_EQ(headless::HeadlessPopupWindow::of(popup->GetWindow())->getSize(),
              CPoint(picture.getWidth(), picture.getHeight()));

    // The close box hides it.
    headless::HeadlessPopupWindow::of(popup->GetWindow())->clickCloseBox();
    EXPECT_FALSE(popup->IsVisible());
}

TEST_F(EditorTest, PopupMenuListsTwentyParametersWithoutRevType) {
    Open();
    Naldor_Reverb::CParameterEdit* popup = editor->GetParameterEdit();
    auto* menu =
        static_cast<COptionMenu*>(popup->GetControl(Naldor_Reverb::CParameterEdit::kParameterMenuTag));
    ASSERT_EQ(menu->getNbEntries(), 20);
    for (long i = 0; i < 20; ++i) {
        char text[256];
        menu->getEntry(i, text);
        EXPECT_STRNE(text, "Rev Type");
    }
    EXPECT_EQ(Naldor_Reverb::CParameterEdit::MenuParameter(19), kHiCut);
    EXPECT_EQ(Naldor_Reverb::CParameterEdit::MenuParameter(20), -1);
    EXPECT_EQ(Naldor_Reverb::CParameterEdit::MenuParameter(-1), -1);
}

TEST_F(EditorTest, FactoryMenuLoadsAFileAndShowsItsName) {
    testsupport::TempFolder temp{"kelmora-editor-presets"};
    const std::string factory = temp.makeFolder("Factory/Halls");
    {
        fs::path file(factory + "/Big Hall.fxp");
        effect->SetPresetName("Something");
        ASSERT_NE(effect->EditorCommand(kCommandSavePreset, &file, sizeof(void*)), 0);
    }
    presettest::SetPathPreference(Persistence::kPresetPath, temp.file("Factory"));
    Open();
    host->menus().choose({"Factory", "Halls", "Big Hall"});
    host->click(Centre(Control(157)));
    EXPECT_EQ(Preset()->GetName(), "Big Hall");
    EXPECT_EQ(static_cast<CTextEdit2*>(Control(154))->GetText(), "Big Hall");
    EXPECT_EQ(editor->GetCurrentPresetPath(), factory + "/Big Hall.fxp");
    // The file stored another name; the load is still no change: Quick Save stays dark.
    EXPECT_FALSE(editor->IsPresetModified());
    EXPECT_FALSE(Control(158)->getMouseEnabled());
    editor->close();
    presettest::SetPathPreference(Persistence::kPresetPath, "not set");
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

std::vector<std::string> openedUrls;
bool RecordUrl(const std::string& url) {
    openedUrls.push_back(url);
    return true;
}

TEST_F(EditorTest, LinkLabelOpensTheWebPage) {
    Open();
    const platform::os::UrlOpener previous = platform::os::SetUrlOpener(&RecordUrl);
    editor->valueChanged(nullptr, Control(183));
    platform::os::SetUrlOpener(previous);
    EXPECT_EQ(openedUrls, (std::vector<std::string>{Naldor_Reverb::kMakerWebPage}));
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

// A control's rectangle on the screen, the editor's window lying at `origin`.
CRect OnScreen(CControl* control, const CPoint& origin) {
    const CRect size = control->getViewSize();
    CPoint topLeft(size.left, size.top);
    control->localToFrame(topLeft);
    return CRect(topLeft.h + origin.h, topLeft.v + origin.v, topLeft.h + origin.h + size.width(),
                 topLeft.v + origin.v + size.height());
}

// The value window opens next to the control it edits, without covering it, and on the screen
// with its caption, wherever the host put the editor (left, right, low, partly off the screen).
TEST_F(EditorTest, ValueWindowOpensBesideItsControlInsideTheScreen) {
    Open();
    Naldor_Reverb::CParameterEdit* popup = editor->GetParameterEdit();
    ASSERT_NE(popup, nullptr);
    const CPoint inside = headless::HeadlessPopupWindow::of(popup->GetWindow())->getSize();
    constexpr long kCaption = 24;  // a window manager's title bar above the inside
    const CRect screen(0, 0, 1920, 1080);
    for (const CPoint origin : {CPoint(0, 0), CPoint(1160, 80), CPoint(1160, 900), CPoint(-300, -100)}) {
        host->setScreen(origin, screen);
        for (long tag : {long(kDryLevel), long(kDecay), long(kPredelay), long(kHiCut), long(kWetLevel)}) {
            editor->OnDoubleClick(nullptr, Control(tag), tag);
            ASSERT_TRUE(popup->IsVisible());
            const CPoint at = popup->GetWindow()->getPosition();
            const CRect window(at.h, at.v, at.h + inside.h, at.v + inside.v + kCaption);
            const CRect control = OnScreen(Control(tag), origin);
            SCOPED_TRACE(testing::Message() << "editor at " << origin.h << "," << origin.v << " tag " << tag);
            EXPECT_GE(window.left, screen.left);
            EXPECT_GE(window.top, screen.top);
            EXPECT_LE(window.right, screen.right);
            EXPECT_LE(window.bottom, screen.bottom);
            CRect overlap(window);
            overlap.bound(control);
            const CRect visible = CRect(control).bound(screen);
            if (!visible.isEmpty()) {
                EXPECT_TRUE(overlap.isEmpty()) << "covers its control";
            }
            // Beside it: level with it or right above or below it, not somewhere far.
            EXPECT_LT(std::abs(window.left - control.right), 400);
        }
    }
    // Switching the parameter in its own menu leaves the window where it is.
    host->setScreen(CPoint(1160, 80), screen);
    editor->OnDoubleClick(nullptr, Control(kDecay), kDecay);
    const CPoint before = popup->GetWindow()->getPosition();
    EXPECT_NE(before, CPoint(100, 100));
    auto* menu =
        static_cast<COptionMenu*>(popup->GetControl(Naldor_Reverb::CParameterEdit::kParameterMenuTag));
    menu->setValue(19.0f);
    popup->valueChanged(nullptr, menu);
    EXPECT_EQ(popup->GetWindow()->getTitle(), "Kelmora Reverb Hi Cut [ Hz ]");
    EXPECT_EQ(popup->GetWindow()->getPosition(), before);
}

// The value window reads what a user types whole: garbage keeps the old value, the texts the
// control itself shows are understood.
TEST_F(EditorTest, ValueWindowTakesOnlyWholeValuesAndTheControlsOwnTexts) {
    Open();
    Naldor_Reverb::CParameterEdit* popup = editor->GetParameterEdit();
    auto* field = static_cast<CTextEdit*>(popup->GetControl(Naldor_Reverb::CParameterEdit::kValueFieldTag));
    const auto type = [&](const char* text) {
        field->setText(text);
        popup->valueChanged(nullptr, field);
    };
    editor->OnDoubleClick(nullptr, Control(kHiCut), kHiCut);
    type("2k");
    EXPECT_FLOAT_EQ(Plain(kHiCut), 2000.0f);
    for (const char* bad : {"0x10", "2.5.6", "3000 Hz and more", "k"}) {
        type(bad);
        EXPECT_FLOAT_EQ(Plain(kHiCut), 2000.0f) << bad;
        EXPECT_EQ(popup->GetValueText(), Preset()->GetDisplayText(kHiCut)) << bad;
    }
    type("off");  // what the control shows at its top
    EXPECT_FLOAT_EQ(Plain(kHiCut), 20000.0f);

    editor->OnDoubleClick(nullptr, Control(kWetLevel), kWetLevel);
    type("-oo");  // what the control shows at its bottom
    EXPECT_FLOAT_EQ(Normalized(kWetLevel), 0.0f);
    EXPECT_EQ(popup->GetValueText(), "-oo");
    type("-6 dB");
    EXPECT_NEAR(Plain(kWetLevel), 0.501187f, 1e-5f);
}

// The preset name field: a name too long for it ends in an ellipsis with its start kept; a
// 26-character name is drawn whole, centred. Seen in the pixels the field changes.
TEST_F(EditorTest, LongPresetNamesAreCutAtTheEndWithTheirStartKept) {
    Open();
    auto* field = static_cast<CTextEdit2*>(Control(154));
    const CRect r = OnScreen(field, CPoint(0, 0));
    const auto pixels = [&] {
        std::vector<CColor> all;
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x) all.push_back(host->pixel(x, y));
        return all;
    };
    field->SetText("");
    const std::vector<CColor> empty = pixels();
    // The first and last column where the name changed the field.
    const auto ink = [&](const std::string& name) {
        field->SetText(name);
        const std::vector<CColor> drawn = pixels();
        long first = r.right, last = r.left - 1;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == empty[i]) continue;
            const long x = r.left + long(i % size_t(r.width()));
            first = std::min(first, x);
            last = std::max(last, x);
        }
        return std::make_pair(first, last);
    };

    const std::string longName = "A long preset name that goes on and on and on";
    const auto [longFirst, longLast] = ink(longName);
    EXPECT_EQ(field->GetText(), longName);  // only the drawing is cut
    EXPECT_GE(longFirst, r.left + 1);       // its first letter whole, at the left
    EXPECT_LE(longFirst, r.left + 4);
    EXPECT_LE(longLast, r.right - 2);  // the ellipsis inside the field, not clipped
    ASSERT_TRUE(host->writePNG(ArtifactPath("kelmora_editor_long_name.png")));

    const std::string fits = "Warm Hall With Long Tail 2";
    ASSERT_EQ(fits.size(), 26u);
    const auto [first, last] = ink(fits);
    CDrawContext context(field->getFrame(), nullptr);
    context.setFont(field->getFont(), 0, field->getTxtFace());
    EXPECT_NEAR(last - first + 1, context.getStringWidth(fits.c_str()), 2);  // all of it
    EXPECT_NEAR(first - r.left, r.right - 1 - last, 2);                      // centred
}

}  // namespace
}  // namespace editortest
