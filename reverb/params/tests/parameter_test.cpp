/*
 * Drives complete parameters, with their scaling and display inside, through construction,
 * setting, copying, typed text and streams. A new value is converted to the parameter's own type
 * and clamped to its range, and the value it replaces becomes the previous value; the tests read
 * both to tell an accepted change from a refused one. Many checks build on the state left by the
 * lines before them. The locale tests at the end run one shared set of text checks while a decimal
 * comma is in force and then put the old locale back.
 */
#include "reverb/params/CParameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

#include "reverb/params/ParameterKinds.h"

namespace Kelmora {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Slightly above the six-digit text 1.58489e-005 that it is stored as, which matters when that
// text is read back.
const float kMinus96dB = static_cast<float>(std::pow(10.0, -96.0 / 20.0));

// The range 0 to 100 makes the normalized position simply value / 100. Construction also sets the
// previous value, so both start at 40.
LinearParameter Percent(float value = 40.0f) {
    return LinearParameter(5, value, 0.0f, 100.0f, 0.0f, "Diffusion", "%", "%3.0f", "%f", 1);
}

// Uses a new stream for each call, because a stream takes the global locale at the moment it is
// created; the locale tests depend on that.
std::string Written(const IParameter& p) {
    std::ostringstream out;
    p.WriteValue(out);
    return out.str();
}

TEST(ParameterTest, ConstructionClampsAndCuts) {
    // The bounds arrive reversed and are swapped to 0 and 10. The value 12 is then clamped to 10
    // and the default -3 to 0. The name is cut to 24 characters and the unit to 8.
    LinearParameter reversed(3, 12.0f, 10.0f, 0.0f, -3.0f, std::string(30, 'n'), "123456789", "%f", "%f", 1);
    EXPECT_EQ(reversed.GetMin().ToFloat(), 0.0f);
    EXPECT_EQ(reversed.GetMax().ToFloat(), 10.0f);
    EXPECT_EQ(reversed.GetValue().ToFloat(), 10.0f);
    EXPECT_EQ(reversed.GetPreviousValue().ToFloat(), 10.0f);
    EXPECT_EQ(reversed.GetDefault().ToFloat(), 0.0f);
    EXPECT_EQ(reversed.GetName(), std::string(24, 'n'));
    EXPECT_EQ(reversed.GetUnit(), "12345678");
    EXPECT_EQ(reversed.GetIndex(), 3);
    EXPECT_EQ(reversed.GetFlags(), 1);

    // The setters and CloneWith keep long texts whole; only construction cuts them. Display
    // formats work the other way round.
    reversed.SetName(std::string(30, 'n'));
    reversed.SetUnit("123456789");
    EXPECT_EQ(reversed.GetName().size(), 30u);
    EXPECT_EQ(reversed.GetUnit().size(), 9u);
    // The caller owns the raw pointer that CloneWith and Clone return, hence the unique_ptr.
    std::unique_ptr<IParameter> clone(reversed.CloneWith(1, ParameterValue(5.0f), std::string(40, 'c'), 2));
    EXPECT_EQ(clone->GetName().size(), 40u);

    // The short form uses the display's default formats.
    FlagParameter flag(39, 5, 0, 1, 0, "kLoCutOnOff", "", 2);
    EXPECT_EQ(flag.GetValue().ToInt(), 1);
    EXPECT_EQ(flag.GetDisplay().GetDisplayFormat(), "%i");
    SquareParameter crossDisplay(37, 0.0f, 20.0f, 16000.0f, 20.0f, "kCrossDisp1", "", 2);
    EXPECT_EQ(crossDisplay.GetDisplay().GetParseFormat(), "%f");
    EXPECT_EQ(crossDisplay.GetDisplay().textCallback, nullptr);
}

TEST(ParameterTest, ValuesTagsAndPreviousValue) {
    LinearParameter p = Percent();
    EXPECT_EQ(p.GetValue().GetTag(), ParameterValue::kFloat);
    EXPECT_EQ(p.GetMin().GetTag(), ParameterValue::kFloat);
    p.SetValue(ParameterValue(40.0f));
    EXPECT_EQ(p.GetValue().ToFloat(), 40.0f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 40.0f);
    // The parameter keeps its own type whatever the tag of the incoming value: 7 becomes 7.0, and
    // true becomes 1.0 further down.
    p.SetValue(ParameterValue(7));  // an int into a float parameter
    EXPECT_EQ(p.GetValue().ToFloat(), 7.0f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 40.0f);
    p.SetValue(ParameterValue(true));
    EXPECT_EQ(p.GetValue().ToFloat(), 1.0f);

    FlagParameter i(0, 0, -5, 5, 0, "", "", 1);
    EXPECT_EQ(i.GetValue().GetTag(), ParameterValue::kInt);
    // Conversion to int drops the fraction toward zero, so -2.9 gives -2, not -3.
    i.SetValue(ParameterValue(2.9f));
    EXPECT_EQ(i.GetValue().ToInt(), 2);
    i.SetValue(ParameterValue(-2.9f));
    EXPECT_EQ(i.GetValue().ToInt(), -2);
    i.SetValue(ParameterValue(3e9f));  // converts to INT32_MIN, clamps to the minimum
    EXPECT_EQ(i.GetValue().ToInt(), -5);

    // SetMin and friends store as given and move nothing else.
    p.SetValue(ParameterValue(40.0f));
    p.SetMin(ParameterValue(50.0f));
    EXPECT_EQ(p.GetValue().ToFloat(), 40.0f);
    // (40 - 50) / (100 - 50) = -0.2. GetNormalized does not clamp, whereas ToNormalized clamps the
    // value it is given.
    EXPECT_FLOAT_EQ(p.GetNormalized(), -0.2f);  // the scaling sees a value below min
    p.SetDefault(ParameterValue(500.0f));
    EXPECT_EQ(p.GetDefault().ToFloat(), 500.0f);
    p.SetPreviousValue(ParameterValue(-1));
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), -1.0f);
}

TEST(ParameterTest, NormalizedValues) {
    LinearParameter p = Percent();
    EXPECT_FLOAT_EQ(p.GetNormalized(), 0.4f);
    p.SetNormalized(0.25f);
    EXPECT_EQ(p.GetValue().ToFloat(), 25.0f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 40.0f);
    // Only a question: 150 is clamped to 100 for the answer, and the stored value and previous
    // value stay as they were.
    EXPECT_EQ(p.ToNormalized(ParameterValue(150.0f)), 1.0f);
    EXPECT_EQ(p.ToNormalized(ParameterValue(-3)), 0.0f);
    EXPECT_EQ(p.GetValue().ToFloat(), 25.0f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 40.0f);

    // An int parameter on a plain linear scale only reaches 1 at the very end.
    FlagParameter flag(0, 0, 0, 1, 0, "", "", 2);
    // The scaled 0.99 is cut to 0 on its way to int, so the flag does not switch at the middle.
    for (float n : {0.0f, 0.5f, 0.99f}) {
        flag.SetNormalized(n);
        EXPECT_EQ(flag.GetValue().ToInt(), 0) << n;
    }
    for (float n : {1.0f, 1.5f}) {
        flag.SetNormalized(n);
        EXPECT_EQ(flag.GetValue().ToInt(), 1) << n;
    }
    // This kind rounds the scaled value instead of cutting it: 0.45 * 9 = 4.05 gives 4, and 0.5 *
    // 9 = 4.5 goes up to 5.
    SwitchParameter steps(0, 0, 0, 9, 0, "", "", "%1d", "%i", 1);
    steps.SetNormalized(0.45f);
    EXPECT_EQ(steps.GetValue().ToInt(), 4);
    steps.SetNormalized(0.5f);
    EXPECT_EQ(steps.GetValue().ToInt(), 5);
}

TEST(ParameterTest, NotANumberNeverEnters) {
    LinearParameter p = Percent();
    // A minimum of 10 tells "NaN becomes the minimum" apart from "NaN becomes 0".
    p.SetMin(ParameterValue(10.0f));
    p.SetValue(ParameterValue(kNaN));
    EXPECT_EQ(p.GetValue().ToFloat(), 10.0f);
    p.SetValue(ParameterValue(40.0f));
    p.SetNormalized(kNaN);
    EXPECT_EQ(p.GetValue().ToFloat(), 10.0f);
    EXPECT_EQ(p.ToNormalized(ParameterValue(kNaN)), p.ToNormalized(ParameterValue(10.0f)));
    // Infinity, unlike NaN, has a place in the order and clamps to the maximum.
    p.SetValue(ParameterValue(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(p.GetValue().ToFloat(), 100.0f);

    SwitchParameter s(0, 1, 0, 1, 1, "", "", "%1d", "%i", 1);
    s.SetNormalized(kNaN);
    EXPECT_EQ(s.GetValue().ToInt(), 0);

    // Text is stricter than SetValue: a word for infinity is refused rather than clamped, and so
    // is 1e39, which no float can hold. The output keeps its old number.
    for (const char* text : {"nan", "NAN", "inf", "-inf", "infinity", "1e39"}) {
        p.SetValue(ParameterValue(40.0f));
        EXPECT_FALSE(p.SetFromText(text)) << text;
        EXPECT_EQ(p.GetValue().ToFloat(), 40.0f) << text;
        ParameterValue out(3);
        EXPECT_FALSE(p.TextToValue(text, &out)) << text;
        EXPECT_EQ(out.ToInt(), 3) << text;
    }
}

TEST(ParameterTest, CloneAndCloneWith) {
    LinearParameter prototype = Percent(40.0f);
    // Changes the callback and a scaling bound away from their initial state, so that a clone
    // which rebuilt them instead of copying would be noticed.
    prototype.GetDisplay().textCallback = FormatOffAtZero;
    prototype.GetScaling().SetNormalizedMax(0.5f);

    std::unique_ptr<IParameter> clone(prototype.CloneWith(16, ParameterValue(60.0f), "Modulation", 3));
    EXPECT_EQ(clone->GetIndex(), 16);
    EXPECT_EQ(clone->GetName(), "Modulation");
    EXPECT_EQ(clone->GetFlags(), 3);
    EXPECT_EQ(clone->GetValue().ToFloat(), 60.0f);
    // The previous value comes from the prototype, not from the 60 passed in.
    EXPECT_EQ(clone->GetPreviousValue().ToFloat(), 40.0f);
    EXPECT_EQ(clone->ValueToText(ParameterValue(0.0f)), "off");  // callback and scaling copied
    // 60 / 100 * 0.5 = 0.3, with the upper normalized bound of 0.5 taken from the prototype.
    EXPECT_FLOAT_EQ(clone->GetNormalized(), 0.3f);

    std::unique_ptr<IParameter> high(prototype.CloneWith(1, ParameterValue(150.0f), "x", 1));
    EXPECT_EQ(high->GetValue().ToFloat(), 100.0f);
    EXPECT_EQ(high->GetPreviousValue().ToFloat(), 40.0f);

    // Clone copies as is: no clamping, names whole.
    prototype.SetMax(ParameterValue(10.0f));
    prototype.SetName(std::string(30, 'l'));
    std::unique_ptr<IParameter> copy(prototype.Clone());
    EXPECT_EQ(copy->GetValue().ToFloat(), 40.0f);
    EXPECT_EQ(copy->GetMax().ToFloat(), 10.0f);
    EXPECT_EQ(copy->GetName().size(), 30u);
    // The clone shares no value with its source, so changing one leaves the other at 40.
    copy->SetValue(ParameterValue(1.0f));
    EXPECT_EQ(prototype.GetValue().ToFloat(), 40.0f);
}

TEST(ParameterTest, DisplayTexts) {
    SquareParameter hiCut(20, 20000.0f, 200.0f, 20000.0f, 12000.0f, "Hi Cut", "Hz", "%5.0f", "%f", 1);
    hiCut.GetDisplay().textCallback = FormatOffAbove19999;
    EXPECT_EQ(hiCut.GetDisplayText(), "off");
    // A text of exactly "off" is shown without separator and unit.
    EXPECT_EQ(hiCut.GetDisplayTextWithUnit(" "), "off");
    hiCut.SetValue(ParameterValue(12000.0f));
    EXPECT_EQ(hiCut.GetDisplayTextWithUnit(""), "12000Hz");
    EXPECT_EQ(hiCut.GetDisplayTextWithUnit(" "), "12000 Hz");
    EXPECT_EQ(hiCut.ValueToText(ParameterValue(30000)), "off");  // unclamped

    SwitchParameter enable(22, 1, 0, 1, 1, "DryLevel Enable", "", "%1d", "%i", 1);
    enable.GetDisplay().textCallback = FormatOnOff;
    enable.SetValue(ParameterValue(0));
    EXPECT_EQ(enable.GetDisplayTextWithUnit(" "), "off");
    enable.SetUnit("sw");
    EXPECT_EQ(enable.GetDisplayTextWithUnit("|"), "off");
    // The comparison is exact: "Off" with a capital and "off " with a trailing blank both still
    // get the separator and the unit.
    enable.GetDisplay().textCallback = [](std::string& text, ParameterValue) {
        text = "Off";
        return true;
    };
    EXPECT_EQ(enable.GetDisplayTextWithUnit("|"), "Off|sw");
    enable.GetDisplay().textCallback = [](std::string& text, ParameterValue) {
        text = "off ";
        return true;
    };
    EXPECT_EQ(enable.GetDisplayTextWithUnit("|"), "off |sw");

    FlagParameter flag(0, 0, 0, 1, 0, "", "", 2);
    EXPECT_EQ(flag.GetDisplayTextWithUnit(" "), "0 ");
    // The value is converted to the parameter's type before formatting but not clamped, so 7.9
    // shows as 7 although the range ends at 1.
    EXPECT_EQ(flag.ValueToText(ParameterValue(7.9f)), "7");
    EXPECT_EQ(flag.GetValue().ToInt(), 0);

    // 60 + 1 + 8 characters are cut to 64: the unit loses its last five.
    LinearParameter wide(0, 1.0f, 0.0f, 2.0f, 0.0f, "", "abcdefgh", "%60.1f", "%f", 1);
    EXPECT_EQ(wide.GetDisplayText().size(), 60u);
    EXPECT_EQ(wide.GetDisplayTextWithUnit("/"), wide.GetDisplayText() + "/abc");
}

TEST(ParameterTest, TextParsing) {
    LinearParameter p = Percent();
    // Typed values are clamped like any other, so 250 succeeds and stores 100.
    EXPECT_TRUE(p.SetFromText("250"));
    EXPECT_EQ(p.GetValue().ToFloat(), 100.0f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 40.0f);
    // A leading blank and the parameter's own unit after the number are accepted.
    EXPECT_TRUE(p.SetFromText(" 12.5 %"));
    EXPECT_EQ(p.GetValue().ToFloat(), 12.5f);
    // A refused text leaves the previous value alone as well.
    EXPECT_FALSE(p.SetFromText("loud"));
    EXPECT_EQ(p.GetValue().ToFloat(), 12.5f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 100.0f);

    ParameterValue out(9);
    // The text is valid; the missing output alone makes the call fail.
    EXPECT_FALSE(p.TextToValue("50", nullptr));
    // TextToValue converts without clamping or storing. The output takes the parameter's type,
    // here float, although it held an int before.
    EXPECT_TRUE(p.TextToValue("-50", &out));
    EXPECT_EQ(out.GetTag(), ParameterValue::kFloat);
    EXPECT_EQ(out.ToFloat(), -50.0f);
    EXPECT_EQ(p.GetValue().ToFloat(), 12.5f);

    FlagParameter flag(0, 0, 0, 1, 0, "", "", 2);
    // The int display by itself would read 0x10 as 16 and 010 as 8; the parameter refuses the
    // first and reads the second as 10.
    EXPECT_FALSE(flag.TextToValue("0x10", &out));  // typed numbers are decimal
    EXPECT_TRUE(flag.TextToValue("010", &out));
    EXPECT_EQ(out.GetTag(), ParameterValue::kInt);
    EXPECT_EQ(out.ToInt(), 10);

    IndexedParameter rooms(2, 0, 0, 9, 0, "Rev Type", "", 1);
    out = ParameterValue(4);
    // Indexed parameters take no typed text, not even a number within the range.
    EXPECT_FALSE(rooms.SetFromText("0"));
    EXPECT_FALSE(rooms.TextToValue("0", &out));
    EXPECT_EQ(out.ToInt(), 4);
    EXPECT_EQ(rooms.GetDisplayText(), "No indexed Strings");

    LevelParameter level(0, 1.0f, kMinus96dB, 1.9952623f, 1.0f, "WetLevel", "dB", "%2.2f", "%f", 1);
    EXPECT_TRUE(level.SetFromText("-6.02"));
    EXPECT_NEAR(level.GetValue().ToFloat(), 0.5f, 1e-4f);
    // 40 dB is a gain of 100, which is clamped to the maximum of about 6 dB.
    EXPECT_TRUE(level.SetFromText("40"));
    EXPECT_EQ(level.GetValue().ToFloat(), 1.9952623f);
    EXPECT_FALSE(level.SetFromText("-oo"));  // without a lower limit its minimum shows "-96.00"
    level.GetDisplay().SetLowerLimit(kMinus96dB);
    EXPECT_TRUE(level.SetFromText("-oo"));  // what it now shows at its minimum
    EXPECT_EQ(level.GetValue().ToFloat(), kMinus96dB);
    // What follows the number has to be the unit; "dBx" is not, so the whole text is refused
    // instead of being read as -6.
    EXPECT_FALSE(level.SetFromText("-6 dBx"));
    EXPECT_EQ(level.GetValue().ToFloat(), kMinus96dB);
}

TEST(ParameterTest, StoredValueText) {
    // Stored text has six significant digits, and an exponent is padded to at least three digits.
    // 999999 and 0.0001 still fit the plain form, while 1234567 moves to 1.23457e+006.
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {1.8f, "1.8"},
        {40.0f, "40"},
        {0.6f, "0.6"},
        {0.05f, "0.05"},
        {12000.0f, "12000"},
        {0.0f, "0"},
        {1.9952623f, "1.99526"},
        {0.000015848931f, "1.58489e-005"},
        {0.123456791f, "0.123457"},
        {-2.5f, "-2.5"},
        {1234567.0f, "1.23457e+006"},
        {3.4e38f, "3.4e+038"},
        {1e-4f, "0.0001"},
        {999999.0f, "999999"},
    };
    for (const auto& c : floats) {
        // The range is wide enough that no row is clamped, so the text shows the value as given.
        LinearParameter p(0, c.value, -3.4e38f, 3.4e38f, 0.0f, "", "", "%f", "%f", 1);
        EXPECT_EQ(Written(p), c.text);
        // Every written text reads back (to the nearest float of the six-digit text).
        LinearParameter back(0, 0.0f, -3.4e38f, 3.4e38f, 0.0f, "", "", "%f", "%f", 1);
        std::istringstream in(Written(p));
        back.ReadValue(in);
        EXPECT_FALSE(in.fail()) << c.text;
        // The tolerance is relative because six digits lose precision in proportion to the value;
        // for 0 it is 0, so zero must return exactly.
        EXPECT_NEAR(back.GetValue().ToFloat(), c.value, std::fabs(c.value) * 1e-5f) << c.text;
    }
    FlagParameter one(0, 1, 0, 1, 0, "", "", 2);
    EXPECT_EQ(Written(one), "1");
    FlagParameter negative(0, -12, -20, 1, 0, "", "", 2);
    EXPECT_EQ(Written(negative), "-12");

    // The level minimum writes with a three-digit exponent and reads back to the minimum.
    LevelParameter level(0, 0.0f, kMinus96dB, 1.9952623f, 1.0f, "DryLevel", "dB", "%2.2f", "%f", 1);
    EXPECT_EQ(Written(level), "1.58489e-005");
    // Moves the value away from the minimum so that the read has to bring it back.
    level.SetValue(ParameterValue(1.0f));
    std::istringstream in("1.58489e-005");
    level.ReadValue(in);
    // 1.58489e-005 lies just below the minimum of about 1.5848932e-005, and the clamp lifts it to
    // exactly that. Without it the value would drift under its range.
    EXPECT_EQ(level.GetValue().ToFloat(), kMinus96dB);
    std::istringstream twoDigits("1.58489e-05");
    level.SetValue(ParameterValue(1.0f));
    level.ReadValue(twoDigits);
    EXPECT_EQ(level.GetValue().ToFloat(), kMinus96dB);
}

TEST(ParameterTest, ReadValueExtractsOneNumber) {
    LinearParameter p = Percent();
    // The read ends at the first character that cannot belong to the number and leaves the rest
    // for the next reader.
    std::istringstream letters("12abc");
    p.ReadValue(letters);
    EXPECT_EQ(p.GetValue().ToFloat(), 12.0f);
    std::string rest;
    letters >> rest;
    EXPECT_EQ(rest, "abc");

    std::istringstream above("  250");
    p.ReadValue(above);
    EXPECT_EQ(p.GetValue().ToFloat(), 100.0f);
    EXPECT_EQ(p.GetPreviousValue().ToFloat(), 12.0f);

    // A failed read sets the stream's fail state and changes neither the value nor the previous
    // value. The caller has to check the stream, as ReadValue's result is not used here.
    for (const char* bad : {"", "abc", "nan", "inf", "1e39"}) {
        std::istringstream in(bad);
        p.ReadValue(in);
        EXPECT_TRUE(in.fail()) << bad;
        EXPECT_EQ(p.GetValue().ToFloat(), 100.0f) << bad;
        EXPECT_EQ(p.GetPreviousValue().ToFloat(), 12.0f) << bad;
    }

    FlagParameter flag(0, 0, 0, 1, 0, "", "", 2);
    // An int parameter stops at the point, which stays in the stream as the next character.
    std::istringstream fraction("1.5");
    flag.ReadValue(fraction);
    EXPECT_EQ(flag.GetValue().ToInt(), 1);
    EXPECT_EQ(fraction.peek(), '.');
    std::istringstream huge("99999999999");
    flag.ReadValue(huge);
    EXPECT_TRUE(huge.fail());
    EXPECT_EQ(flag.GetValue().ToInt(), 1);
}

// A decimal comma and grouping, as a German host would install them, without needing the locale
// to be installed on this machine.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A byte of 3 asks for groups of three digits, so a stream using this facet would write 12345
    // as 12.345.
    std::string do_grouping() const override { return "\3"; }
};

// Installs a global locale and restores the old one at the end of the scope, also when a failed
// ASSERT or an exception leaves the test early. Streams that already exist keep the locale they
// were created with.
class GlobalLocaleScope {
public:
    explicit GlobalLocaleScope(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocaleScope() { std::locale::global(previous_); }

private:
    std::locale previous_;
};

// Expects the same texts whichever locale is in force. The numbers are chosen to expose a leak:
// 1.8 and 2.5 need a decimal point, and 12345 has enough digits to be grouped.
void ExpectClassicTexts() {
    LinearParameter p(0, 1.8f, 0.0f, 100000.0f, 0.0f, "", "s", "%3.3f", "%f", 1);
    EXPECT_EQ(p.GetDisplayText(), "1.800");
    EXPECT_EQ(Written(p), "1.8");
    EXPECT_TRUE(p.SetFromText("2.5"));
    EXPECT_EQ(p.GetValue().ToFloat(), 2.5f);
    std::istringstream in("12345.5");
    p.ReadValue(in);
    EXPECT_EQ(p.GetValue().ToFloat(), 12345.5f);
    FlagParameter big(0, 12345, 0, 100000, 0, "", "", 2);
    EXPECT_EQ(Written(big), "12345");
    std::istringstream grouped("12345");
    // Resets the value so that the 12345 checked below can only come from the stream.
    big.SetValue(ParameterValue(0));
    big.ReadValue(grouped);
    EXPECT_EQ(big.GetValue().ToInt(), 12345);
    LevelParameter level(0, 0.5f, kMinus96dB, 1.9952623f, 1.0f, "", "dB", "%2.2f", "%f", 1);
    EXPECT_EQ(level.GetDisplayText(), "-6.02");
}

TEST(ParameterLocaleTest, StreamsUnderACommaLocale) {
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete.
    GlobalLocaleScope comma(std::locale(std::locale::classic(), new CommaPunct));
    std::ostringstream probe;
    probe << 1.5;
    ASSERT_EQ(probe.str(), "1,5");  // the scope really changed what new streams do
    ExpectClassicTexts();
}

TEST(ParameterLocaleTest, UnderTheGermanLocale) {
    // Copied into a string because a later setlocale call may overwrite the text it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Tries two spellings of the name. If both fail, the locale has not changed and there is
    // nothing to restore before skipping.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE") == nullptr)
        GTEST_SKIP() << "the de_DE locale is not installed here; the comma-locale test covers the streams";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Confirms that the C library's own formatting now writes a comma, without which the checks
    // below would prove nothing.
    EXPECT_STREQ(probe, "1,5");
    // Constructing a locale by name can throw runtime_error; the same checks then run with only
    // the change made by setlocale in force.
    try {
        GlobalLocaleScope german(std::locale(""));
        ExpectClassicTexts();
    } catch (const std::runtime_error&) {
        ExpectClassicTexts();
    }
    // Comes last because installing a C++ locale, as the end of the scope does, can change the C
    // locale too.
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace Kelmora
