/*
 * Checks how values become text and text becomes values when the display policies are used on
 * their own, without a parameter around them. The tests move from bare callbacks through number
 * formats and the filter that admits them to the policies that ask a callback, show decibels or
 * pick names from a shared list. Outputs are preloaded with markers such as -7, 77 or "untouched",
 * so that a refused call can be seen to have written nothing. The list test follows the holder
 * count from step to step and depends on the order of its statements.
 */
#include "reverb/params/DisplayPolicies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reverb/params/NumberText.h"

namespace Kelmora {
namespace {

// Ten names, so valid indexes run from 0 to 9. The list is built with a literal count of 10, which
// has to change along with this array.
const char* const kRoomTypes[] = {"smooth", "small", "large", "medium",    "strong",
                                  "fast",   "open",  "wide",  "slap back", "dense"};
// 10^(-96/20) as a float. The level test uses it as the lower limit, where the number gives way to
// "-oo".
const float kMinus96dB = 1.5848931e-05f;
// Comparisons with NaN come out false, so these rows show which answer a callback falls back to.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(DisplayTextCallbacksTest, WordsAndResults) {
    struct Case {
        DisplayTextCallback callback;
        ParameterValue value;
        bool result;
        const char* text;  // what the text holds afterwards, starting from "untouched"
    };
    // A result of true means the callback supplied the text; false leaves the text alone for the
    // number format. "on" needs a value equal to 1, so 2, 0.5 and -1 are all "off". Fractions
    // count at the cut-offs: 19999.5 and 20.99 are "off", while exactly 19999 and 21 are declined.
    const Case cases[] = {
        {FormatOnOff, ParameterValue(1.0f), true, "on"},
        {FormatOnOff, ParameterValue(1), true, "on"},
        {FormatOnOff, ParameterValue(true), true, "on"},
        {FormatOnOff, ParameterValue(0), true, "off"},
        {FormatOnOff, ParameterValue(2.0f), true, "off"},
        {FormatOnOff, ParameterValue(0.5f), true, "off"},
        {FormatOnOff, ParameterValue(-1), true, "off"},
        {FormatOnOff, ParameterValue(kNaN), true, "off"},
        {FormatBitDepth, ParameterValue(1), true, "64 Bit"},
        {FormatBitDepth, ParameterValue(0), true, "32 Bit"},
        {FormatBitDepth, ParameterValue(kNaN), true, "32 Bit"},
        {FormatLowHigh, ParameterValue(1.0f), true, "High"},
        {FormatLowHigh, ParameterValue(0.5f), true, "Low"},
        {FormatLowHigh, ParameterValue(kNaN), true, "Low"},
        {FormatOffAtZero, ParameterValue(0.0f), true, "off"},
        {FormatOffAtZero, ParameterValue(-0.0f), true, "off"},
        {FormatOffAtZero, ParameterValue(0.001f), false, "untouched"},
        {FormatOffAtZero, ParameterValue(10.0f), false, "untouched"},
        {FormatOffAtZero, ParameterValue(kNaN), false, "untouched"},
        {FormatOffAbove19999, ParameterValue(20000.0f), true, "off"},
        {FormatOffAbove19999, ParameterValue(19999.5f), true, "off"},
        {FormatOffAbove19999, ParameterValue(19999.0f), false, "untouched"},
        {FormatOffAbove19999, ParameterValue(kNaN), false, "untouched"},
        {FormatOffBelow21, ParameterValue(20.0f), true, "off"},
        {FormatOffBelow21, ParameterValue(20.99f), true, "off"},
        {FormatOffBelow21, ParameterValue(21.0f), false, "untouched"},
        {FormatOffBelow21, ParameterValue(kNaN), false, "untouched"},
    };
    for (const auto& c : cases) {
        std::string text = "untouched";
        // The text is compared for declined rows too, which catches a callback that returns false
        // but has already written.
        EXPECT_EQ(c.callback(text, c.value), c.result) << c.text << " for " << c.value.ToFloat();
        EXPECT_EQ(text, c.text) << c.value.ToFloat();
    }
}

TEST(DisplayPoliciesTest, StandardFormatsAndCuts) {
    CVstDisplayStandard<float> decimals("%3.3f", "%f");
    EXPECT_EQ(decimals.ValueToText(1.8f), "1.800");
    CVstDisplayStandard<int> ints;
    EXPECT_EQ(ints.GetDisplayFormat(), "%i");
    EXPECT_EQ(ints.ValueToText(-42), "-42");
    EXPECT_EQ(CVstDisplayStandard<float>().GetParseFormat(), "%f");

    // Formatted text is cut to 64 characters, also when the work area held more.
    CVstDisplayStandard<float> wide("%100.1f", "%f");
    // The format pads "1.0" with 97 blanks on the left, so the first 64 characters hold no digit.
    // Left-aligned, the same cut keeps the number and 61 blanks.
    EXPECT_EQ(wide.ValueToText(1.0f), std::string(64, ' '));
    EXPECT_EQ(CVstDisplayStandard<float>("%-100.1f", "%f").ValueToText(1.0f), "1.0" + std::string(61, ' '));
    EXPECT_EQ(CVstDisplayStandard<float>("%.300f", "%f").ValueToText(1.0f).size(), 64u);

    // Setters cut formats to 24 characters; constructor and copy keep them whole.
    const std::string thirty = "%f" + std::string(28, 'x');
    // The 30-character format survives construction and copying and loses its last six characters
    // only in the setters.
    CVstDisplayStandard<float> whole(thirty, thirty);
    EXPECT_EQ(whole.GetDisplayFormat(), thirty);
    EXPECT_EQ(CVstDisplayStandard<float>(whole).GetParseFormat(), thirty);
    whole.SetDisplayFormat(thirty);
    whole.SetParseFormat(thirty);
    EXPECT_EQ(whole.GetDisplayFormat(), thirty.substr(0, 24));
    EXPECT_EQ(whole.GetParseFormat(), thirty.substr(0, 24));
    // Exactly 24 characters is the longest format a setter keeps whole.
    whole.SetDisplayFormat(thirty.substr(0, 24));
    EXPECT_EQ(whole.GetDisplayFormat().size(), 24u);
}

TEST(DisplayPoliciesTest, StandardParsing) {
    CVstDisplayStandard<float> floats("%f", "%f");
    float f = -7.0f;
    // Parsing stops after the number, so the trailing text does no harm at this level.
    EXPECT_TRUE(floats.TextToValue("12.5 dB", &f));
    EXPECT_EQ(f, 12.5f);
    // 1e60 is a proper number but too large for a float, so it is refused like the words for
    // infinity.
    for (const char* bad : {"", "abc", "nan", "inf", "-infinity", "1e60"}) {
        f = -7.0f;
        EXPECT_FALSE(floats.TextToValue(bad, &f)) << bad;
        EXPECT_EQ(f, -7.0f) << bad;
    }
    CVstDisplayStandard<int> ints;
    int i = -7;
    // "%i" takes the base from the prefix: 0x10 is 16 and 010 is octal 8.
    EXPECT_TRUE(ints.TextToValue("0x10", &i));
    EXPECT_EQ(i, 16);
    EXPECT_TRUE(ints.TextToValue("010", &i));
    EXPECT_EQ(i, 8);
    EXPECT_TRUE(ints.TextToValue("-2147483648", &i));
    EXPECT_EQ(i, INT32_MIN);
    i = -7;
    // The first text is one past the largest int; the second does not even fit in 64 bits, so
    // reading into a wider integer would not be enough to detect it.
    EXPECT_FALSE(ints.TextToValue("2147483648", &i));
    EXPECT_FALSE(ints.TextToValue("99999999999999999999", &i));
    EXPECT_FALSE(ints.TextToValue("x", &i));
    EXPECT_EQ(i, -7);
}

TEST(DisplayPoliciesTest, UnusableFormatsNeverReachTheCLibrary) {
    using NumberText::ValueKind;
    // A usable format has one conversion that matches the argument's type. Printing and scanning
    // differ: "%5.0f" prints but cannot scan, since scanning knows no precision, while "%5f%%"
    // does both. "%c" prints an int but would scan into a char. "%*d" would need a second argument
    // when printing and store nothing when scanning.
    const struct {
        const char* format;
        bool floatPrint, intPrint, floatScan, intScan;
    } cases[] = {
        {"%f", true, false, true, false},       {"%5.0f", true, false, false, false},
        {"%i", false, true, false, true},       {"%1d", false, true, false, true},
        {"%3.0f%%", true, false, false, false}, {"%5f%%", true, false, true, false},
        {"v=%g dB", true, false, true, false},  {"%s", false, false, false, false},
        {"%n", false, false, false, false},     {"%f %f", false, false, false, false},
        {"%*d", false, false, false, false},    {"%lf", false, false, false, false},
        {"%1$f", false, false, false, false},   {"", false, false, false, false},
        {"%", false, false, false, false},      {"%5", false, false, false, false},
        {"%c", false, true, false, false},      {"%[0-9]", false, false, false, false},
        {"%p", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::IsPrintFormat(c.format, ValueKind::kFloating), c.floatPrint) << c.format;
        EXPECT_EQ(NumberText::IsPrintFormat(c.format, ValueKind::kInteger), c.intPrint) << c.format;
        EXPECT_EQ(NumberText::IsScanFormat(c.format, ValueKind::kFloating), c.floatScan) << c.format;
        EXPECT_EQ(NumberText::IsScanFormat(c.format, ValueKind::kInteger), c.intScan) << c.format;
    }
    // An unusable format can be constructed and is turned down on use: printing gives an empty
    // text, and parsing fails with the output unchanged.
    CVstDisplayStandard<float> hostile("%s%s%n", "%s");
    EXPECT_EQ(hostile.ValueToText(1.0f), "");
    float f = 3.0f;
    EXPECT_FALSE(hostile.TextToValue("a very long text that would overflow", &f));
    EXPECT_EQ(f, 3.0f);
}

// Claims success without touching the text, which reveals what the module hands in.
bool WritesNothing(std::string&, ParameterValue) {
    return true;
}
// Writes and then declines, so its word must not reach the result.
bool Declines(std::string& text, ParameterValue) {
    text = "ignored";
    return false;
}
bool Long(std::string& text, ParameterValue) {
    text = std::string(80, 'w');
    return true;
}

// The module shows the callback's text if the callback returns true and otherwise formats the
// number.
TEST(DisplayPoliciesTest, ModuleAsksItsCallbackFirst) {
    CVstDisplayModule<float> cut("%5.0f", "%f");
    EXPECT_EQ(cut.ValueToText(500.0f), "  500");
    cut.textCallback = FormatOffBelow21;
    EXPECT_EQ(cut.ValueToText(500.0f), "  500");
    EXPECT_EQ(cut.ValueToText(20.0f), "off");
    cut.textCallback = Declines;
    EXPECT_EQ(cut.ValueToText(20.0f), "   20");
    cut.textCallback = WritesNothing;
    // True with an empty text is still an answer; the number is not used instead.
    EXPECT_EQ(cut.ValueToText(20.0f), "");
    cut.textCallback = Long;
    EXPECT_EQ(cut.ValueToText(20.0f).size(), 80u);  // a callback's word is shown whole

    CVstDisplayModule<int> quality("%1d", "%i");
    quality.textCallback = FormatLowHigh;
    EXPECT_EQ(quality.ValueToText(1), "High");
    CVstDisplayModule<int> copy;
    // Assignment has to carry the callback along, or the copy would show "0" in place of "Low".
    copy = quality;
    EXPECT_EQ(copy.ValueToText(0), "Low");
    int i = 0;
    EXPECT_TRUE(copy.TextToValue("1", &i));
    EXPECT_EQ(i, 1);
}

TEST(DisplayPoliciesTest, LevelShowsDecibels) {
    CVstDisplayLevel<float> level("%2.2f", "%f");
    level.SetLowerLimit(kMinus96dB);
    // Text is 20 * log10(gain), so 0.5 gives -6.02. Gains close to 1 snap to zero: 1.001 would
    // otherwise print 0.01, and 0.9995 would print -0.00. A gain equal to the limit already shows
    // "-oo", and NaN does the same.
    const struct {
        float gain;
        const char* text;
    } cases[] = {
        {1.0f, "0.00"},       {0.5f, "-6.02"},     {1.99526f, "6.00"}, {1.001f, "0.00"}, {0.9995f, "0.00"},
        {1.6e-05f, "-95.92"}, {kMinus96dB, "-oo"}, {0.0f, "-oo"},      {-1.0f, "-oo"},   {kNaN, "-oo"},
    };
    for (const auto& c : cases) EXPECT_EQ(level.ValueToText(c.gain), c.text) << c.gain;

    // With no limit set, 1e-6 shows its true -120 dB, but zero and negative gains still give "-oo"
    // because they have no logarithm. A negative limit does not change that.
    CVstDisplayLevel<float> unlimited("%2.2f", "%f");
    EXPECT_EQ(unlimited.ValueToText(0.0f), "-oo");
    EXPECT_EQ(unlimited.ValueToText(-0.5f), "-oo");
    EXPECT_EQ(unlimited.ValueToText(1e-6f), "-120.00");
    unlimited.SetLowerLimit(-1.0f);
    EXPECT_EQ(unlimited.ValueToText(0.0f), "-oo");

    float gain = -1.0f;
    // The way back is 10^(dB/20), so -6.02 gives about 0.50003.
    EXPECT_TRUE(level.TextToValue("-6.02", &gain));
    EXPECT_NEAR(gain, 0.5f, 1e-4f);
    EXPECT_TRUE(level.TextToValue("6", &gain));
    EXPECT_NEAR(gain, 1.99526f, 1e-5f);
    EXPECT_TRUE(level.TextToValue("-200", &gain));  // not clamped, not compared with the limit
    EXPECT_NEAR(gain, 1e-10f, 1e-15f);
    gain = -1.0f;
    // 1000 dB would be a gain of 1e50, beyond a float. The policy does not read back its own "-oo"
    // either.
    for (const char* bad : {"-oo", "loud", "", "inf", "nan", "1000"}) {
        EXPECT_FALSE(level.TextToValue(bad, &gain)) << bad;
        EXPECT_EQ(gain, -1.0f) << bad;
    }
}

TEST(DisplayPoliciesTest, IndexedShowsNamesFromASharedList) {
    CVstDisplayIndexed<int> none;
    for (int v : {0, 5, -1}) EXPECT_EQ(none.ValueToText(v), "No indexed Strings");

    // A new list starts with one holder, the test itself. The display adds a second, and Release
    // gives up the test's share, after which the pointer is valid only while a display holds the
    // list.
    auto* names = new CIndexedStrings(kRoomTypes, 10);
    EXPECT_EQ(names->GetHolderCount(), 1);
    CVstDisplayIndexed<int> rooms("", "");
    rooms.SetIndexedStrings(names);
    EXPECT_EQ(names->GetHolderCount(), 2);
    names->Release();
    EXPECT_EQ(names->GetHolderCount(), 1);

    EXPECT_EQ(rooms.ValueToText(0), "smooth");
    EXPECT_EQ(rooms.ValueToText(8), "slap back");
    EXPECT_EQ(rooms.ValueToText(9), "dense");
    EXPECT_EQ(rooms.ValueToText(10), "dense");
    EXPECT_EQ(rooms.ValueToText(1000), "dense");
    EXPECT_EQ(rooms.ValueToText(-3), "smooth");  // never read before the list
    int out = 77;
    // Neither a listed name nor a number can be parsed back to an index.
    EXPECT_FALSE(rooms.TextToValue("small", &out));
    EXPECT_FALSE(rooms.TextToValue("1", &out));
    EXPECT_EQ(out, 77);

    // The only holder handed its own list keeps it.
    rooms.SetIndexedStrings(names);
    // Letting go of the old list before taking the new one would delete it here, because the count
    // is 1.
    EXPECT_EQ(names->GetHolderCount(), 1);
    EXPECT_EQ(rooms.ValueToText(1), "small");

    {
        CVstDisplayIndexed<int> copy(rooms);
        EXPECT_EQ(names->GetHolderCount(), 2);
        CVstDisplayIndexed<int> assigned;
        assigned = rooms;
        auto& same = assigned;  // self-assignment, without the compiler's warning about it
        assigned = same;
        // The holders are rooms, copy and assigned; the self-assignment adds none.
        EXPECT_EQ(names->GetHolderCount(), 3);
        EXPECT_EQ(assigned.ValueToText(3), "medium");
        EXPECT_EQ(assigned.GetDisplayFormat(), "");
    }
    EXPECT_EQ(names->GetHolderCount(), 1);
    // From here on names must not be used.
    rooms.SetIndexedStrings(nullptr);  // the last holder lets go: the list is gone (checked by ASan/valgrind)
    EXPECT_EQ(rooms.ValueToText(1), "No indexed Strings");

    // A list built from nothing still gets one entry, so clamping an index to the last entry
    // always finds a text.
    auto* empty = new CIndexedStrings(nullptr, 0);
    ASSERT_EQ(empty->GetTexts().size(), 1u);
    CVstDisplayIndexed<int> dummy;
    dummy.SetIndexedStrings(empty);
    empty->Release();
    for (int v : {0, 1, 50}) EXPECT_EQ(dummy.ValueToText(v), "Dummy");
}

}  // namespace
}  // namespace Kelmora
