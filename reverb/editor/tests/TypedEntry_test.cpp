// Numbers typed into the value window as a user types them (a click into its field, the keys,
// Return): the program's reader sees the text as typed, so a text that could be a thousand or one
// ("1,000") is refused there and the host hears nothing, while a decimal comma is read.
#include <cmath>
#include <string>

#include "EditorFixture.h"
#include "reverb/editor/CParameterEdit.h"
#include "tools/testsupport/GestureChecker.h"

using namespace Kelmora;
using Naldor_Reverb::CParameterEdit;

namespace editortest {
namespace {

TEST_F(EditorTest, ValueWindowHandsTheTextAsTypedToTheReader) {
    Open();
    CParameterEdit* popup = editor->GetParameterEdit();
    ASSERT_NE(popup, nullptr);
    headless::HeadlessFrame* popupHost = headless::HeadlessFrame::of(*popup->getFrame());
    const auto type = [&](int index, const std::string& text) {
        popup->OpenForParameter(index);
        const CRect& r = popup->GetControl(CParameterEdit::kValueFieldTag)->getViewSize();
        popupHost->click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_NE(popupHost->activeTextEdit(), nullptr);
        popupHost->activeTextEdit()->type(text);
        popupHost->activeTextEdit()->pressReturn();
        Idle();
    };
    const struct {
        int index;
        float plain;        // the value before
        const char* typed;  // as the user types it
        bool read;
        float after;  // the value read
    } rows[] = {
        {kHiCut, 5000.0f, "1,000", false, 0.0f},  // a thousand or one: neither
        {kHiCut, 5000.0f, "1,000 Hz", false, 0.0f}, {kHiCut, 5000.0f, "2,500 Hz", false, 0.0f},
        {kHiCut, 5000.0f, "abc", false, 0.0f},      {kHiCut, 5000.0f, "2 k Hz", true, 2000.0f},
        {kRoomSize, 20.0f, "1,000", false, 0.0f},   {kLoRatio, 0.5f, "1,250", false, 0.0f},
        {kPredelay, 20.0f, "1,000", false, 0.0f},   {kDecay, 3.0f, "1,5", true, 1.5f},
        {kDecay, 3.0f, "2,5 s", true, 2.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " into " + std::to_string(row.index));
        effect->setParameter(row.index, ToNormalized(row.index, row.plain));
        Idle();
        const float before = effect->getParameter(row.index);
        ASSERT_NEAR(Plain(row.index), row.plain, row.plain * 1e-4f);
        ClearHostCalls();

        type(row.index, row.typed);
        const std::string record = EditRecord();
        if (!row.read) {
            EXPECT_EQ(effect->getParameter(row.index), before);
            EXPECT_EQ(record, "") << "a refused text sends the host nothing";
            EXPECT_EQ(popup->GetValueText(), Preset()->GetDisplayText(row.index))
                << "the field shows the value";
            continue;
        }
        EXPECT_NEAR(Plain(row.index), row.after, row.after * 1e-4f);
        EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
        const std::string mine = testsupport::OnlyIndexes(record, {row.index});
        const size_t last = mine.rfind('=');
        ASSERT_NE(last, std::string::npos) << record;
        EXPECT_NEAR(std::stof(mine.substr(last + 1)), effect->getParameter(row.index), 1e-6f) << record;
    }
}

}  // namespace
}  // namespace editortest
