/*
 * Checks the parameter set that BuildParameterSet and BuildParameters produce, by comparing
 * displayed texts, ranges and stored values with figures worked out by hand. A table drives the
 * first test, which walks the parameters of the current program in step with its rows. The later
 * tests cover scaling and wording, typed text, the independence of the bank's programs, and
 * writing and reading values through streams. Each test builds its own set, so the values one test
 * changes cannot reach another.
 */
#include "reverb/programs/BuildParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "reverb/params/ParameterKinds.h"
#include "reverb/programs/ParameterIndex.h"
#include "reverb/programs/tests/TypedTextCases.h"

namespace Kelmora {
namespace {

// The linear gain of 6 dB: 10^(6/20) is about 1.9953. Level parameters hold gain rather than
// decibels, so this is the value that has to print as "6.00".
const float kHi = static_cast<float>(std::pow(10.0, 6.0 / 20.0));

// What a host and the editor show of each parameter: its name and unit, whether the host sees it,
// and its text at the initial value, at the default and at both ends of its range. The texts are
// the formats applied by hand to the documented numbers (widths, decimals, words), so a wrong
// range, default, format or text rule shows here as a wrong text.
struct Row {
    // The key in the parameter map, not the position in this table: the row after index 24 has
    // index 37.
    int index;
    const char* name;
    const char* unit;
    bool forHost;  // counted among the host's parameters
    // Selects the expected value tag: kInt when true, kFloat otherwise. The words of Rev Type and
    // Quality stand for integers, so those rows are whole although they show text.
    bool whole;    // an integer value (chunks and preset files store it so)
    const char* initial;
    const char* atDefault;
    const char* atMin;
    const char* atMax;
};

// Rows must stay in ascending index order and cover the whole set, because the test pairs them
// with the map by position. Leading blanks belong to the expected texts: a percentage of 70 in a
// three-character field is " 70", and losing the blank is a failure.
const Row kRows[] = {
    {0, "DryLevel", "dB", true, false, "-oo", "0.00", "-oo", "6.00"},
    {1, "WetLevel", "dB", true, false, "0.00", "0.00", "-oo", "6.00"},
    {2, "Rev Type", "", true, true, "smooth", "smooth", "smooth", "dense"},
    {3, "Decay", "s", true, false, "1.800", "1.800", "0.200", "45.200"},
    {4, "Room Size", "mtr", true, false, "40.00", "40.00", "2.00", "62.00"},
    {5, "Diffusion", "%", true, false, " 70", " 70", "  0", "100"},
    {6, "Density", "%", true, false, " 80", " 80", "  0", "100"},
    {7, "Attack", "%", true, false, "  0", "  0", "  0", "100"},
    {8, "Spread", "%", true, false, " 10", " 10", "  0", "100"},
    {9, "Predelay", "ms", true, false, "0", "0", "0", "1000"},
    {10, "Hi Ratio", "x", true, false, "0.60", "0.60", "0.05", "5.00"},
    {11, "Mid Ratio", "x", true, false, "1.00", "1.00", "0.05", "5.00"},
    {12, "Lo Ratio", "x", true, false, "1.00", "1.00", "0.05", "5.00"},
    {13, "Cross Lo-Mid", "Hz", true, false, "  800", "  800", "   20", " 5500"},
    {14, "Cross Mid-Hi", "Hz", true, false, " 4000", " 4000", "  200", "16000"},
    {15, "Room Width", "\xB0", true, false, "160", "160", "  0", "180"},
    {16, "Modulation", "%", true, false, " 10", " 20", "off", "100"},
    {17, "Echo Int", "%", true, false, "off", "off", "off", "100"},
    {18, "Echo Size", "ms", true, false, "400", "400", " 50", "750"},
    {19, "Lo Cut", "Hz", true, false, "off", "off", "off", "10000"},
    {20, "Hi Cut", "Hz", true, false, "12000", "12000", "  200", "off"},
    {21, "Quality", "", true, true, "High", "High", "Low", "High"},
    {22, "DryLevel Enable", "", true, true, "on", "on", "off", "on"},
    {23, "WetLevel Enable", "", true, true, "on", "on", "off", "on"},
    {24, "BitDepth", "", false, true, "32 Bit", "32 Bit", "32 Bit", "64 Bit"},
    {37, "kCrossDisp1", "", false, false, "20.000000", "20.000000", "20.000000", "16000.000000"},
    {38, "kCrossDisp2", "", false, false, "16000.000000", "20.000000", "20.000000", "16000.000000"},
    {39, "kLoCutOnOff", "", false, true, "0", "0", "0", "1"},
    {40, "kHiCutOnOff", "", false, true, "0", "0", "0", "1"},
    {41, "IsLocked", "", false, true, "0", "0", "0", "1"},
};

// Compares each parameter with its row, first untouched and then at both ends of its range. The
// initial text has to be read before SetNormalized, which overwrites the current value.
TEST(BuildParametersTest, TheInitialProgramParameterByParameter) {
    CPresetBank bank;
    const std::unique_ptr<CPreset> current = BuildParameters(bank);
    // This has to stop the test on a mismatch, since the loop below advances the map iterator once
    // per row without looking for the end.
    ASSERT_EQ(current->GetParameters().size(), std::size(kRows));

    auto it = current->GetParameters().begin();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(it->first, row.index);  // ascending: 0..24, then 37..41
        IParameter* p = it->second;
        ++it;
        EXPECT_EQ(p->GetIndex(), row.index);
        EXPECT_EQ(p->GetName(), row.name);
        EXPECT_EQ(p->GetUnit(), row.unit);
        // Flag 1 marks a parameter counted for the host, 2 one counted as internal. The table has
        // no parameter that is both or neither.
        EXPECT_EQ(p->GetFlags(), row.forHost ? 1 : 2);
        EXPECT_EQ(p->GetValue().GetTag(), row.whole ? ParameterValue::kInt : ParameterValue::kFloat);
        EXPECT_EQ(p->GetDisplayText(), row.initial);
        EXPECT_EQ(p->ValueToText(p->GetDefault()), row.atDefault);
        EXPECT_EQ(p->ValueToText(p->GetPreviousValue()), row.atMin);  // the prototype's value: the minimum
        // Normalized 0 and 1 must land exactly on the ends, even where the scale between them is
        // curved. Decay, for example, has to show "0.200" and then "45.200".
        p->SetNormalized(0.0f);
        EXPECT_EQ(p->GetDisplayText(), row.atMin);
        p->SetNormalized(1.0f);
        EXPECT_EQ(p->GetDisplayText(), row.atMax);
    }
    EXPECT_EQ(current->GetHostParameterCount(), kHostParameterCount);
    // The six are BitDepth and indexes 37 to 41. With the 24 host parameters they make up the 30
    // rows.
    EXPECT_EQ(current->GetInternalParameterCount(), 6);
    // Indexes 25 to 36 are a gap in the numbering. GetParameter has no object to return for them
    // and must throw.
    for (int unused = 25; unused <= 36; ++unused)
        EXPECT_THROW(current->GetParameter(unused), std::out_of_range);
}

// Tries single values inside the ranges, where a wrong exponent or rounding would show although
// both ends are right.
TEST(BuildParametersTest, FormatsScalesAndWords) {
    const std::unique_ptr<CPreset> set = BuildParameterSet();
    EXPECT_EQ(set->GetName(), "default");
    CPreset& p = *set;

    // The second argument is the separator between text and unit, so an empty one joins them
    // directly.
    EXPECT_EQ(p.GetDisplayTextWithUnit(kDecay, ""), "1.800s");
    EXPECT_EQ(p.GetDisplayTextWithUnit(kRoomSize, ""), "40.00mtr");

    // Power exponents: Decay = 0.2 + 45 n^3, Room Size = 2 + 60 n^0.75.
    p.SetNormalized(kDecay, 0.5f);
    // 0.5^3 is 0.125, so the result is 0.2 + 45 * 0.125 = 5.825. The small tolerance allows for
    // float rounding in the power.
    EXPECT_NEAR(p.GetValue(kDecay).ToFloat(), 5.825f, 2e-6f);
    // The power of 0 is 0 and that of 1 is 1, so both ends can be compared exactly: 2 + 0 and 2 +
    // 60.
    p.SetNormalized(kRoomSize, 0.0f);
    EXPECT_EQ(p.GetValue(kRoomSize).ToFloat(), 2.0f);
    p.SetNormalized(kRoomSize, 1.0f);
    EXPECT_EQ(p.GetValue(kRoomSize).ToFloat(), 62.0f);
    // The middle of the control is the neutral ratio 1.0. A straight line from 0.05 to 5.00 would
    // give 2.525 here, so this also proves that the scale is curved.
    p.SetNormalized(kMidRatio, 0.5f);
    EXPECT_EQ(p.GetValue(kMidRatio).ToFloat(), 1.0f);

    EXPECT_EQ(p.ValueToText(kDryLevel, p.GetDefault(kDryLevel)), "0.00");
    // A gain of zero has no finite decibel value and prints as "-oo", but the unit still follows
    // it.
    EXPECT_EQ(p.GetDisplayTextWithUnit(kDryLevel, ""), "-oodB");
    EXPECT_EQ(p.GetDisplayTextWithUnit(kWetLevel, " "), "0.00 dB");
    // 20 * log10(0.5) is -6.0206, shown with two decimals.
    EXPECT_EQ(p.ValueToText(kWetLevel, ParameterValue(0.5f)), "-6.02");
    EXPECT_EQ(p.ValueToText(kWetLevel, ParameterValue(kHi)), "6.00");
    EXPECT_EQ(p.ValueToText(kRevType, ParameterValue(8)), "slap back");
    EXPECT_EQ(p.ValueToText(kRevType, ParameterValue(9)), "dense");
    EXPECT_EQ(p.ValueToText(kModulation, ParameterValue(0.0f)), "off");
    // The word replaces the number at the end where the filter does nothing: the top for Hi Cut,
    // the bottom for Lo Cut.
    EXPECT_EQ(p.ValueToText(kHiCut, ParameterValue(20000.0f)), "off");
    EXPECT_EQ(p.ValueToText(kLoCut, ParameterValue(500.0f)), "  500");
    EXPECT_EQ(p.ValueToText(kQuality, ParameterValue(0)), "Low");
    EXPECT_EQ(p.ValueToText(kBitDepth, ParameterValue(1)), "64 Bit");
    EXPECT_EQ(p.ValueToText(kWetLevelEnable, ParameterValue(0)), "off");
    // No decimals are shown, and the value is rounded rather than cut: 12.6 gives 13.
    EXPECT_EQ(p.ValueToText(kPredelay, ParameterValue(12.6f)), "13");
    // A word takes no unit, so the separator and "Hz" are both left out, unlike "-oo" above, which
    // keeps its "dB".
    EXPECT_EQ(p.GetDisplayTextWithUnit(kLoCut, " "), "off");
    // The degree sign must remain the single byte 0xB0. In UTF-8 it would take two bytes and the
    // size would be 2.
    EXPECT_EQ(p.GetUnit(kRoomWidth).size(), 1u);

    const auto* revType = dynamic_cast<const IndexedParameter*>(p.GetParameter(kRevType));
    ASSERT_NE(revType, nullptr);
    EXPECT_EQ(revType->GetDisplay().GetDisplayFormat(), "");
    EXPECT_EQ(dynamic_cast<const SwitchParameter*>(p.GetParameter(kQuality))->GetDisplay().GetParseFormat(),
              "%i");

    ParameterValue out;
    // A unit typed after the number does not stop it from being read.
    EXPECT_TRUE(p.TextToValue(kDecay, "2.5 s", &out));
    EXPECT_EQ(out.ToFloat(), 2.5f);
    EXPECT_TRUE(p.TextToValue(kWetLevel, "-6.02", &out));
    // The two printed decimals limit the precision: 10^(-6.02/20) is about 0.500035, not exactly
    // 0.5.
    EXPECT_NEAR(out.ToFloat(), 0.5f, 1e-4f);
    EXPECT_FALSE(p.TextToValue(kRevType, "small", &out));
}

// Runs the shared table of typed texts. The tolerance is relative, so an expected value of 0 has
// to be met exactly.
TEST(BuildParametersTest, TypedTextsPerControlKind) {
    const std::unique_ptr<CPreset> set = BuildParameterSet();
    for (const typedtexts::Case& c : typedtexts::kCases) {
        ParameterValue out;
        EXPECT_EQ(set->TextToValue(c.index, c.typed, &out), c.read) << c.index << " '" << c.typed << "'";
        // The value is compared only where the text should be accepted; for a refused text the
        // return value alone counts.
        if (c.read) {
            EXPECT_NEAR(out.ToFloat(), c.plain, std::fabs(c.plain) * 1e-5f) << c.index << " " << c.typed;
        }
    }
}

// Changing one program must not affect another, although they all share one list of Rev Type
// names.
TEST(BuildParametersTest, TenIndependentProgramsSharingOneNameList) {
    CPresetBank bank;
    std::unique_ptr<CPreset> current = BuildParameters(bank);
    ASSERT_EQ(bank.GetCount(), kProgramCount);
    EXPECT_EQ(bank.GetPreset(0)->GetHostParameterCount(), 24);
    for (int i = 0; i < bank.GetCount(); ++i) {
        EXPECT_EQ(bank.GetPreset(i)->GetName(), "Init Programm");
        EXPECT_EQ(bank.GetPreset(i)->GetParameters().size(), 30u);
    }
    EXPECT_EQ(current->GetName(), "Init Programm");

    // 9.0 and 4.0 differ from each other and from the initial 1.8, so a value shared between
    // programs would show up below, whichever way it leaked.
    bank.GetPreset(3)->SetValue(kDecay, ParameterValue(9.0f));
    current->SetValue(kDecay, ParameterValue(4.0f));
    for (int i = 0; i < bank.GetCount(); ++i) {
        if (i == 3) continue;
        EXPECT_EQ(bank.GetPreset(i)->GetValue(kDecay).ToFloat(), 1.8f) << i;
    }
    EXPECT_EQ(bank.GetPreset(3)->GetValue(kDecay).ToFloat(), 9.0f);

    // Eleven programs hold the Rev Type parameter, and nothing else holds the list.
    const auto* revType = dynamic_cast<const IndexedParameter*>(current->GetParameter(kRevType));
    EXPECT_EQ(revType->GetDisplay().GetIndexedStrings()->GetHolderCount(), 11);
    // Destroying the current program must release its hold on the list, leaving the ten in the
    // bank. The revType pointer dies with it, so the parameter is fetched again from program 0.
    current.reset();
    EXPECT_EQ(dynamic_cast<const IndexedParameter*>(bank.GetPreset(0)->GetParameter(kRevType))
                  ->GetDisplay()
                  .GetIndexedStrings()
                  ->GetHolderCount(),
              10);
}

// Sends each value through WriteValue and ReadValue into a second program and compares the two.
TEST(BuildParametersTest, ProgramsSurviveAStoredRoundTrip) {
    CPresetBank bank;
    const std::unique_ptr<CPreset> current = BuildParameters(bank);
    // These positions give values that the text cannot hold exactly. Decay becomes 0.2 + 45 *
    // 0.37^3 = 2.479385, and six significant digits keep it within the relative tolerance of 1e-5
    // used below.
    current->SetNormalized(kDecay, 0.37f);
    current->SetNormalized(kHiRatio, 0.81f);
    current->SetValue(kRevType, ParameterValue(7));

    // The copy comes from the bank, which still has the initial values, so the changed ones can
    // match only if the stream carried them.
    std::unique_ptr<CPreset> restored(bank.GetPreset(0)->Clone());
    for (const auto& [index, parameter] : current->GetParameters()) {
        std::ostringstream out;
        parameter->WriteValue(out);
        std::istringstream in(out.str());
        restored->GetParameter(index)->ReadValue(in);
        // Reaching the end of the text while reading a number sets only the end-of-file state, so
        // fail() reports a real parse error.
        EXPECT_FALSE(in.fail()) << index << " " << out.str();
        EXPECT_NEAR(restored->GetValue(index).ToFloat(), current->GetValue(index).ToFloat(),
                    std::fabs(current->GetValue(index).ToFloat()) * 1e-5f)
            << index;
    }
    EXPECT_EQ(restored->GetDisplayText(kRevType), "wide");
}

}  // namespace
}  // namespace Kelmora
