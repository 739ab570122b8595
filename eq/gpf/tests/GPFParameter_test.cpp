/*
 * Checks single parameters away from any plug-in: flag rules, value limits and rounding, display
 * texts and their parsing, stream bytes, cloning and change counting. A value comes in as plain,
 * normalized or text, is limited to the range and is then read back in another form. Clones share
 * a definition with their source, and a scaled parameter's clones share its scaler, so several
 * tests change one object and look at the other. A GPFVstPreset appears only where the owner's
 * change count matters.
 */
#include "eq/gpf/GPFParameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "eq/gpf/GPFVstPreset.h"

using namespace GenericPluginFramework;

namespace {
using FloatParam = GPFStdParameter<float>;
using LongParam = GPFStdParameter<int32_t>;

// Makes a float parameter with index 0 that starts at its minimum, leaving only the range, the
// display format and the label to the test.
std::unique_ptr<FloatParam> Float(float min, float max, const char* format, const char* label = "",
                                  int32_t flags = 0) {
    return std::make_unique<FloatParam>(0, min, min, max, "F", label, format, "%f", flags);
}

std::string Format(GPFParameterBase& p, float plain) {
    char text[64] = {};
    p.FormatValue(text, plain);
    return text;
}
}  // namespace

TEST(GPFParameter, FlagNormalisation) {
    struct Case {
        int32_t given, expected;
    };
    // In these cases 1 is added when neither 1 nor 2 is given, 16, 32 and 128 bring in 8, and 4 is
    // added when 8 is absent. So 16 becomes 16 + 8 + 1 = 25, and 2 + 64 gains 4 to become 70.
    const Case cases[] = {
        {0, 5},  // the definition's rule alone; a new parameter replaces 0 by 69 first
        {16, 25},
        {2 | 64, 70},
        {32, 32 | 8 | 1},
        {128 | 2, 128 | 8 | 2},
        {4 | 8, 4 | 8 | 1},
        {1 | 512, 1 | 512 | 4},
    };
    for (const Case& c : cases) EXPECT_EQ(GPFNormalizeParameterFlags(c.given), c.expected) << c.given;
    FloatParam zero(0, 0, 0, 1, "Z", "", "%f", "%f", 0);
    EXPECT_EQ(zero.GetFlags(), 69);
}

TEST(GPFParameter, FormatValueRewritesTheDisplayFormat) {
    // Values are formatted as floats even for a long parameter, so "%d" cannot be handed to the C
    // formatter as it is. It becomes "%5.0f", which explains the two blanks before 440.
    auto hz = std::make_unique<LongParam>(0, 0, 0, 1000, "Freq", "Hz", "%d", "%d", 0);
    EXPECT_EQ(Format(*hz, 440.0f), "  440Hz");
    auto db = Float(0, 10, "%3.1f", "dB");
    EXPECT_EQ(Format(*db, 12.0f), "10.0dB");  // limited to the range, label appended
    struct Case {
        const char* format;
        const char* expected;
    };
    // Integer conversions become "%5.0f" and lose their own width and flags, while float
    // conversions stay. A lone percent sign at the end is dropped.
    const Case cases[] = {
        {"%d", "%5.0f"},
        {"%02d: ", "%5.0f: "},
        {"%+2.1f", "%+2.1f"},
        {"%1.2e x", "%1.2e x"},
        {"abc", "abc"},
        {"val %", "val "},
        {"%%", "%5.0f"},
        {"%ld", "%5.0f"},
        {"%s and %d", "%5.0f and %%d"},  // a second conversion would read a missing argument
    };
    for (const Case& c : cases) {
        char out[64];
        GPFRewriteDisplayFormat(c.format, out, sizeof(out));
        EXPECT_STREQ(out, c.expected) << c.format;
    }
}

TEST(GPFParameter, NumbersUseTheClassicFormWhateverTheLocale) {
    // This locale writes a decimal comma, so text made or read with it would not match "2.5" and
    // "7.25". setlocale returns null where the locale is not installed; the test then runs in the
    // current one, and nothing needs to be put back.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    auto p = Float(0, 10, "%3.1f");
    p->SetValue(2.5f);
    char text[64];
    p->GetDisplay(text);
    EXPECT_STREQ(text, "2.5");
    EXPECT_EQ(p->SetFromDisplay("7.25"), 1);
    EXPECT_FLOAT_EQ(p->GetValue(), 7.25f);
    if (previous != nullptr) std::setlocale(LC_NUMERIC, "C");
}

TEST(GPFParameter, LongRoundingAndTruncation) {
    LongParam p(0, 0, 0, 3, "L", "", "%d", "%d", 0);
    // Normalized values are rounded to the nearest step and plain values are truncated: 0.49 * 3 =
    // 1.47 gives 1, while a plain 2.9 gives 2.
    p.SetNormalized(0.5f);
    EXPECT_EQ(p.GetValue(), 2.0f);  // 1.5 rounds up
    p.SetNormalized(0.49f);
    EXPECT_EQ(p.GetValue(), 1.0f);
    EXPECT_EQ(p.SetValue(2.9f), 2.0f);
    EXPECT_EQ(p.SetValue(-2.9f), 0.0f);  // truncated to -2, then limited
    EXPECT_EQ(p.SetValue(99.0f), 3.0f);
    EXPECT_EQ(p.GetNormalized(), 1.0f);
}

TEST(GPFParameter, ParsingAndNonFiniteValues) {
    auto p = Float(-10, 10, "%2.1f");
    p->SetValue(1.0f);
    EXPECT_EQ(p->SetFromDisplay("abc"), 0);
    EXPECT_EQ(p->SetFromDisplay("inf"), 0);
    EXPECT_EQ(p->SetFromDisplay("nan"), 0);
    EXPECT_EQ(p->SetFromDisplay(nullptr), 0);
    EXPECT_EQ(p->GetValue(), 1.0f);
    EXPECT_EQ(p->SetFromDisplay("25"), 1);
    EXPECT_EQ(p->GetValue(), 10.0f);
    // NaN compares false with both limits, so limiting alone would not stop it. It has to be
    // ignored before it is stored.
    p->SetNormalized(std::numeric_limits<float>::quiet_NaN());
    p->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p->GetValue(), 10.0f);
}

TEST(GPFParameter, OnOffParsingAndTexts) {
    GPFOnOffValue p(0, 0, 0, 1, "Mute", "", "%1d", "%d", 0);
    // The comparison is case-sensitive. Lower-case "on" is accepted with 1 but leaves the value
    // off; "ON" switches it on.
    EXPECT_EQ(p.SetFromDisplay("on"), 1);
    EXPECT_EQ(p.GetValue(), 0.0f);
    EXPECT_EQ(p.SetFromDisplay("ON"), 1);
    EXPECT_EQ(p.GetValue(), 1.0f);
    char text[64];
    p.GetDisplay(text);
    EXPECT_STREQ(text, "ON");
    EXPECT_EQ(Format(p, 0.0f), "OFF");
    // The value is not limited before it is formatted here, so one beyond the range shows as
    // undefined instead of as ON.
    EXPECT_EQ(Format(p, 2.0f), "UNDEF");
    // Exactly one half still means off; the switch needs more than that.
    p.SetNormalized(0.5f);
    EXPECT_EQ(p.GetValue(), 0.0f);
    p.SetNormalized(0.51f);
    EXPECT_EQ(p.GetNormalized(), 1.0f);
}

TEST(GPFParameter, NamesDataAndStreams) {
    FloatParam p(3, 1.0f, 0, 2, "A name that is thirty chars!!", "a label longer than 23 chars", "%f", "%f",
                 0);
    // Names and labels are cut to 23 characters, which fill this buffer together with the
    // terminator.
    char out[24];
    p.GetName(out);
    EXPECT_STREQ(out, "A name that is thirty c");
    p.GetLabel(out);
    EXPECT_EQ(std::string(out).size(), 23u);
    const float half = 0.5f;
    // Data must have the size of the value, four bytes. Two bytes are refused with 0 and the old
    // value stays.
    EXPECT_EQ(p.SetData(&half, 2), 0);
    EXPECT_EQ(p.GetValue(), 1.0f);
    EXPECT_EQ(p.SetData(&half, 4), 4);
    EXPECT_EQ(p.GetValue(), 0.5f);

    CommonMemStreamWrapper bytes(1, 64);
    ICommonStream* stream = bytes.GetMemStream();
    ASSERT_EQ(p.Write(stream), 0);
    ASSERT_EQ(stream->GetSize(), 4);
    // The stream holds the float with its high byte first, whatever the machine's own order: 0.5
    // is 3F 00 00 00. The explicit length keeps the zero bytes in the expected string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.GetBuffer()), 4), std::string("\x3f\x00\x00\x00", 4));
    stream->SetPosition(0);
    p.SetValue(2.0f);
    ASSERT_EQ(p.Read(stream), 0);
    EXPECT_EQ(p.GetValue(), 0.5f);
    EXPECT_LT(p.Read(stream), 0);  // nothing left: the value stays
    EXPECT_EQ(p.GetValue(), 0.5f);
}

TEST(GPFParameter, CloneAsSharesRenamesOnlyWithinOneDefinition) {
    auto prototype = Float(0, 10, "%2.1f", "dB");
    // The first clone takes a new value, index, name and flags, and the second is made from it.
    // Those two share one definition, so renaming one renames the other.
    std::unique_ptr<GPFParameterBase> a(prototype->CloneAs(3.0f, 7, "Freq", 69));
    std::unique_ptr<GPFParameterBase> b(a->Clone());
    prototype.reset();  // the prototype may go once the parameters exist
    a->SetName("Renamed");
    char name[24];
    b->GetName(name);
    EXPECT_STREQ(name, "Renamed");
    EXPECT_EQ(b->GetIndex(), 7);
    EXPECT_EQ(b->GetValue(), 3.0f);
    EXPECT_EQ(b->GetChanged(), 2);  // a clone of a changed parameter
    b->GetLabel(name);
    EXPECT_STREQ(name, "dB");
    // A later Redefine gives the parameter a definition of its own.
    static_cast<FloatParam*>(b.get())->Redefine(4.0f, -1, "Other", nullptr, nullptr, nullptr, 0);
    // Only the redefined clone became "Other". The -1 passed for its index means keep, so it is
    // still 7.
    a->GetName(name);
    EXPECT_STREQ(name, "Renamed");
    EXPECT_EQ(b->GetIndex(), 7);
}

TEST(GPFParameter, ChangeCounterIsBoundedAndDrivesTheOwner) {
    GPFVstPreset program;
    auto* p = new FloatParam(0, 0, 0, 1, "P", "", "%f", "%f", 0);
    program.AddParameter(p);
    EXPECT_EQ(p->GetChanged(), 1);
    // A new parameter starts at 1 and two changes would make 3, but the counter stops at 2. Each
    // SetChanged(false) takes one off and the third finds 0 already, so it must not go negative.
    p->SetValue(0.5f);
    p->SetValue(0.6f);
    EXPECT_EQ(p->GetChanged(), 2);
    EXPECT_EQ(program.GetChanged(), 2);
    p->SetChanged(false);
    p->SetChanged(false);
    p->SetChanged(false);
    EXPECT_EQ(p->GetChanged(), 0);
    EXPECT_EQ(program.GetChanged(), 0);
}

namespace {
// A scaler with easily recognised results: plain is half of normalized, and Parse ignores its text
// and stores 0.25. Format prints the parameter's own value, so the caller has to put the value to
// be shown into the parameter first.
class HalfScaler : public GPFScaler {
public:
    HalfScaler() : GPFScaler(0, 1) {}
    float ToPlain(GPFScaledFloat*, float x) override { return x * 0.5f; }
    float ToNormalized(GPFScaledFloat*, float v) override { return v * 2.0f; }
    void Format(GPFScaledFloat* p, char* text) override { std::snprintf(text, 64, "<%g>", p->GetValue()); }
    int32_t Parse(GPFScaledFloat* p, const char*) override {
        p->SetValue(0.25f);
        return 1;
    }
};
}  // namespace

TEST(GPFParameter, ScaledFloatUsesItsSharedScaler) {
    GPFScaledFloat p(0, 0, 0, 1, "S", "", "%f", "%f", 0);
    auto* scaler = p.SetScaler(new HalfScaler());
    // The parameters own the scaler by counting references: a clone adds one and its destruction
    // takes it off again. The pointer here is used only while the first parameter is alive.
    EXPECT_EQ(scaler->refs.load(), 1);
    p.SetNormalized(1.0f);
    EXPECT_EQ(p.GetValue(), 0.5f);
    EXPECT_EQ(p.GetNormalized(), 1.0f);
    std::unique_ptr<GPFParameterBase> clone(p.Clone());
    EXPECT_EQ(scaler->refs.load(), 2);
    char text[64];
    // FormatValue stores 0.75 for the duration of the call because the scaler reads the parameter,
    // and then restores 0.5.
    clone->FormatValue(text, 0.75f);
    EXPECT_STREQ(text, "<0.75>");
    EXPECT_EQ(clone->GetValue(), 0.5f);  // the value is put back
    EXPECT_EQ(clone->SetFromDisplay("x"), 1);
    EXPECT_EQ(clone->GetValue(), 0.25f);
    clone.reset();
    EXPECT_EQ(scaler->refs.load(), 1);
}
