// Numbers typed into the editor's value-entry box (a double click on a value) as a user types
// them: the parameter's reader sees the text as typed, so a text that could be a thousand or one
// ("1,000") is refused there and the host hears nothing, while a decimal comma is read.
#include <gtest/gtest.h>

#include <string>

#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/tests/EditorFixture.h"
#include "tools/testsupport/GestureChecker.h"

using namespace GenericPluginFramework;

namespace {

class TypedEntry : public trevkatest::EditorFixture {
protected:
    // Double-clicks the value at `at` and answers its entry box with `typed` + Return.
    void DoubleClickTyping(const CPoint& at, const std::string& typed) {
        frame->advanceClock(1000);
        frame->valueEntries().answer(1, typed);
        frame->click(at);
        frame->advanceClock(100);
        frame->click(at);
        for (int pass = 0; pass < 3; ++pass) editor->idle();
    }
};

TEST_F(TypedEntry, TheReaderSeesTheTextAsTyped) {
    const int freq = BandParameter(1, kKindFreq), width = BandParameter(1, kKindWidth);
    constexpr int kInLeft = 49;
    const CPoint freqText = BandPoint(1, kKindFreq), widthText = BandPoint(1, kKindWidth);
    const CPoint inLeft(100, 118);
    ASSERT_EQ(freq, 10);
    const struct {
        CPoint at;
        int index;
        float plain;        // the value before
        const char* typed;  // as the user types it
        const char* shown;  // the value's text after; nullptr: refused, the value kept
    } rows[] = {
        {freqText, freq, 5000.0f, "1,000", nullptr},  // a thousand or one: neither
        {freqText, freq, 5000.0f, "1,000 Hz", nullptr}, {freqText, freq, 5000.0f, "2,500 Hz", nullptr},
        {freqText, freq, 5000.0f, "abc", nullptr},      {freqText, freq, 5000.0f, "2 k Hz", " 2000"},
        {freqText, freq, 5000.0f, "1,5 kHz", " 1500"},  {widthText, width, 2.0f, "1,5", "1.5"},
        {widthText, width, 2.0f, "1,000", nullptr},     {inLeft, kInLeft, 0.0f, "-1,5", "-1.5"},
        {inLeft, kInLeft, 0.0f, "-1,000", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " into " + std::to_string(row.index));
        Program().SetValue(row.index, row.plain);
        editor->idle();
        const std::string before = eq->Display(row.index);
        const float normalizedBefore = eq->effect->getParameter(row.index);
        trevkatest::TakeEvents();

        DoubleClickTyping(row.at, row.typed);
        const std::string record = trevkatest::TakeEvents();
        if (row.shown == nullptr) {
            EXPECT_EQ(eq->Display(row.index), before);
            EXPECT_EQ(eq->effect->getParameter(row.index), normalizedBefore);
            EXPECT_EQ(record, "") << "a refused text sends the host nothing";
            continue;
        }
        EXPECT_EQ(eq->Display(row.index), row.shown);
        EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
        // The host's last word on the parameter is the value it now has.
        const std::string mine = testsupport::OnlyIndexes(record, {row.index});
        const size_t last = mine.rfind('=');
        ASSERT_NE(last, std::string::npos) << record;
        EXPECT_NEAR(std::stof(mine.substr(last + 1)), eq->effect->getParameter(row.index), 1e-4f) << record;
    }
}

}  // namespace
