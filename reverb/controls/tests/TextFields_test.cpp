// The text fields through the headless entry field: Return, Escape, a click elsewhere, comma
// conversion, change-only reports, the entry field's look, and the value field's update flag.
#include "ControlsFixture.h"
#include "reverb/controls/CTextFields.h"

using namespace controlstest;
using namespace kittest;
using namespace Kelmora::GUI;

namespace {

// Text fields in a frame whose host supplies a headless entry field. A click opens the edit, the
// test types into the entry field, and the way the edit is closed decides which text the field
// keeps.
class TextFields : public ControlsTest {
protected:
    CTextEdit2* field(const std::string& text = "Hall") {
        auto* f = add(new CTextEdit2(CRect(10, 10, 110, 24), &recorder, 154, text));
        f->setFont(kNormalFont);
        return f;
    }
    // Clicks just inside the field's top left corner, which gives it the focus, and returns the
    // entry field the host then has open.
    headless::HeadlessTextEdit* open(CTextEdit2* f) {
        host->click(CPoint(f->getViewSize().left + 5, f->getViewSize().top + 5));
        return host->activeTextEdit();
    }
};

TEST_F(TextFields, ReturnTakesTheTextAndReportsOnlyAChange) {
    CTextEdit2* f = field();
    headless::HeadlessTextEdit* edit = open(f);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getText(), "Hall");
    EXPECT_TRUE(f->isEditing());
    edit->type("Plate");
    edit->pressReturn();
    EXPECT_EQ(f->GetText(), "Plate");
    // The report falls inside the gesture. Its number is the control's value, which stays at 0
    // whatever the text says.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"begin 154", "changed 154 0.000", "end 154"}));
    EXPECT_FALSE(edit->isVisible());

    // Unchanged: begin and end, no report.
    open(f)->pressReturn();
    // An edit opens and closes its gesture even when the text stays the same, so begin and end
    // remain paired.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"begin 154", "end 154"}));
}

TEST_F(TextFields, EscapeRestoresTheOldText) {
    CTextEdit2* f = field();
    headless::HeadlessTextEdit* edit = open(f);
    edit->type("Room");
    edit->pressEscape();
    EXPECT_EQ(f->GetText(), "Hall");
    EXPECT_EQ(recorder.count("changed"), 0);
    // A cancelled edit must still close the gesture it opened.
    EXPECT_EQ(recorder.count("end 154"), 1);
}

TEST_F(TextFields, EscapeRestoresTheTextFromBeforeTheEditOverOneSetMeanwhile) {
    CTextEdit2* f = field();
    headless::HeadlessTextEdit* edit = open(f);
    // The field saves its text when the edit opens. Escape goes back to that copy, so this newer
    // text is lost as well.
    f->SetText("From the host");
    edit->type("Room");
    edit->pressEscape();
    EXPECT_EQ(f->GetText(), "Hall");

    // Typing the text from before the edit is no change, whatever was set meanwhile.
    edit = open(f);
    f->SetText("From the host");
    edit->type("Hall");
    edit->pressReturn();
    EXPECT_EQ(f->GetText(), "Hall");
    // The typed text is compared with the saved copy, not with the text set during the edit, so
    // Hall against Hall is no change.
    EXPECT_EQ(recorder.count("changed"), 0);
}

TEST_F(TextFields, LongTextsAreKeptWholeAndTypedOnesCut) {
    CTextEdit2* f = field(std::string(600, 'n'));
    EXPECT_EQ(f->GetText().size(), 600u);
    // The kit's C-string reader still fills no more than its 256-character buffer.
    char buffer[CTextEdit::kMaxTextLength + 1];
    f->getText(buffer);
    // The last of the 256 characters is the terminator, which leaves 255 for the text.
    EXPECT_EQ(std::string(buffer), std::string(255, 'n'));

    // An edit takes at most 511 characters back from the entry field.
    open(f)->pressReturn();
    // Nothing was typed, yet Return takes the text back from the entry field and so shortens 600
    // characters to 511.
    EXPECT_EQ(f->GetText(), std::string(511, 'n'));
}

TEST_F(TextFields, AClickElsewhereEndsTheEditAsReturnDoes) {
    CTextEdit2* f = field();
    open(f)->type("Chamber");
    // The point is outside the field, which covers 10 to 110 by 10 to 24.
    host->click(CPoint(200, 150));
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(f->GetText(), "Chamber");
    EXPECT_EQ(recorder.count("changed 154"), 1);

    // Starting an edit on another field ends this one too.
    CTextEdit2* other = add(new CTextEdit2(CRect(10, 40, 110, 54), &recorder, 7, "1.0"));
    open(f)->type("Cathedral");
    // The click on the second field has to close the first edit, and take its text, before its own
    // edit begins.
    open(other);
    EXPECT_EQ(f->GetText(), "Cathedral");
    EXPECT_TRUE(other->isEditing());
}

TEST_F(TextFields, CommaBecomesPointOnRequest) {
    CTextEdit2* f = field("0.5");
    f->SetCommaToPoint(true);
    open(f)->type("1,5");
    host->activeTextEdit()->pressReturn();
    // The conversion shows in the text taken back on Return; it is off unless requested.
    EXPECT_EQ(f->GetText(), "1.5");
}

TEST_F(TextFields, SetTextMarksDirtyOnlyOnChangeAndLeavesAnOpenEntryAlone) {
    CTextEdit2* f = field();
    // Drawing clears the dirty state, so the check below sees the effect of SetText alone.
    pixel(0, 0);
    f->SetText("Hall");
    EXPECT_FALSE(f->isDirty());
    headless::HeadlessTextEdit* edit = open(f);
    f->SetText("From the host");
    EXPECT_EQ(f->GetText(), "From the host");
    // The entry field keeps what the user is working on, while the field itself already has the
    // new text.
    EXPECT_EQ(edit->getText(), "Hall");
    EXPECT_TRUE(f->isTypeOf("CTextEdit2"));
    EXPECT_TRUE(f->isTypeOf("CParamDisplay"));
}

TEST_F(TextFields, TheEntryFieldTakesTheFieldsPlaceAlignmentAndFont) {
    CTextEdit2* f = field();  // 14 pixels high, font 3 (12 pixels)
    f->setHoriAlign(kRightText);
    f->setFontColor(kRedCColor);
    headless::HeadlessTextEdit* edit = open(f);
    ASSERT_NE(edit, nullptr);
    // One pixel wider and higher than the field's own rectangle.
    EXPECT_EQ(edit->rect(), CRect(10, 10, 111, 25));
    EXPECT_EQ(edit->style().fontSize, 12);
    EXPECT_EQ(edit->style().horizontalAlign, kRightText);
    EXPECT_EQ(edit->style().textColor, kRedCColor);
    EXPECT_EQ(edit->style().maxLength, 255u);
    EXPECT_FALSE(edit->style().multiLine);
}

TEST_F(TextFields, AnEditWithoutEntryFieldStillEndsItsGesture) {
    // Not in a frame: no entry field can be made.
    CTextEdit2 loose(CRect(0, 0, 50, 14), &recorder, 3, "x");
    loose.takeFocus(nullptr);
    // The editing state follows the focus and not the entry field. Otherwise looseFocus would have
    // no edit to end here.
    EXPECT_TRUE(loose.isEditing());
    loose.looseFocus(nullptr);
    EXPECT_FALSE(loose.isEditing());
    // With no entry field to read from, the text stays as it was.
    EXPECT_EQ(loose.GetText(), "x");
}

TEST_F(TextFields, ValueFieldIgnoresUpdatesWhileEdited) {
    auto* value = add(new CTextEditEx(CRect(10, 60, 60, 72), &recorder, 162));
    value->setText("1.00 s");
    EXPECT_STREQ(value->getTextPointer(), "1.00 s");
    // Taking the focus clears the update flag, and setText is ignored until the edit ends. Values
    // arriving from outside therefore cannot overwrite the field during typing.
    value->takeFocus(nullptr);
    EXPECT_FALSE(value->GetUpdateFlag());
    value->setText("2.00 s");
    EXPECT_STREQ(value->getTextPointer(), "1.00 s");
    host->activeTextEdit()->pressReturn();
    EXPECT_TRUE(value->GetUpdateFlag());
    // The same call that was dropped during the edit now takes effect. The dropped text was not
    // kept for later, so the caller has to send it again.
    value->setText("2.00 s");
    EXPECT_STREQ(value->getTextPointer(), "2.00 s");
    EXPECT_TRUE(value->isTypeOf("CTextEdit"));
}

}  // namespace
