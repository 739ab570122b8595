#include "reverb/programs/BuildParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "reverb/params/ParameterKinds.h"
#include "reverb/programs/ParameterIndex.h"

namespace Kelmora {
namespace {

enum class Kind { Lvl, Idx, Pow, MLin, MSq, Rat, IMod, IStd };

bool IsKind(const IParameter* p, Kind kind) {
    switch (kind) {
        case Kind::Lvl:
            return dynamic_cast<const LevelParameter*>(p) != nullptr;
        case Kind::Idx:
            return dynamic_cast<const IndexedParameter*>(p) != nullptr;
        case Kind::Pow:
            return dynamic_cast<const PowerParameter*>(p) != nullptr;
        case Kind::MLin:
            return dynamic_cast<const LinearParameter*>(p) != nullptr;
        case Kind::MSq:
            return dynamic_cast<const SquareParameter*>(p) != nullptr;
        case Kind::Rat:
            return dynamic_cast<const RatioParameter*>(p) != nullptr;
        case Kind::IMod:
            return dynamic_cast<const SwitchParameter*>(p) != nullptr;
        case Kind::IStd:
            return dynamic_cast<const FlagParameter*>(p) != nullptr;
    }
    return false;
}

const float kLo = static_cast<float>(std::pow(10.0, -96.0 / 20.0));
const float kHi = static_cast<float>(std::pow(10.0, 6.0 / 20.0));

struct Row {
    int index;
    const char* name;
    Kind kind;
    float min, max, def, initial;
    int flags;
    const char* unit;
    const char* text;  // display text of the initial value
};

// The initial program, parameter by parameter.
const Row kRows[] = {
    {0, "DryLevel", Kind::Lvl, kLo, kHi, 1.0f, kLo, 1, "dB", "-oo"},
    {1, "WetLevel", Kind::Lvl, kLo, kHi, 1.0f, 1.0f, 1, "dB", "0.00"},
    {2, "Rev Type", Kind::Idx, 0, 9, 0, 0, 1, "", "smooth"},
    {3, "Decay", Kind::Pow, 0.2f, 45.2f, 1.8f, 1.8f, 1, "s", "1.800"},
    {4, "Room Size", Kind::Pow, 2, 62, 40, 40, 1, "mtr", "40.00"},
    {5, "Diffusion", Kind::MLin, 0, 100, 70, 70, 1, "%", " 70"},
    {6, "Density", Kind::MLin, 0, 100, 80, 80, 1, "%", " 80"},
    {7, "Attack", Kind::MLin, 0, 100, 0, 0, 1, "%", "  0"},
    {8, "Spread", Kind::MLin, 0, 100, 10, 10, 1, "%", " 10"},
    {9, "Predelay", Kind::MSq, 0, 1000, 0, 0, 1, "ms", "0"},
    {10, "Hi Ratio", Kind::Rat, 0.05f, 5, 0.6f, 0.6f, 1, "x", "0.60"},
    {11, "Mid Ratio", Kind::Rat, 0.05f, 5, 1, 1, 1, "x", "1.00"},
    {12, "Lo Ratio", Kind::Rat, 0.05f, 5, 1, 1, 1, "x", "1.00"},
    {13, "Cross Lo-Mid", Kind::MSq, 20, 5500, 800, 800, 1, "Hz", "  800"},
    {14, "Cross Mid-Hi", Kind::MSq, 200, 16000, 4000, 4000, 1, "Hz", " 4000"},
    {15, "Room Width", Kind::MLin, 0, 180, 160, 160, 1, "\xB0", "160"},
    {16, "Modulation", Kind::MLin, 0, 100, 20, 10, 1, "%", " 10"},
    {17, "Echo Int", Kind::MLin, 0, 100, 0, 0, 1, "%", "off"},
    {18, "Echo Size", Kind::MLin, 50, 750, 400, 400, 1, "ms", "400"},
    {19, "Lo Cut", Kind::MSq, 20, 10000, 20, 20, 1, "Hz", "off"},
    {20, "Hi Cut", Kind::MSq, 200, 20000, 12000, 12000, 1, "Hz", "12000"},
    {21, "Quality", Kind::IMod, 0, 1, 1, 1, 1, "", "High"},
    {22, "DryLevel Enable", Kind::IMod, 0, 1, 1, 1, 1, "", "on"},
    {23, "WetLevel Enable", Kind::IMod, 0, 1, 1, 1, 1, "", "on"},
    {24, "BitDepth", Kind::IMod, 0, 1, 0, 0, 2, "", "32 Bit"},
    {37, "kCrossDisp1", Kind::MSq, 20, 16000, 20, 20, 2, "", "20.000000"},
    {38, "kCrossDisp2", Kind::MSq, 20, 16000, 20, 16000, 2, "", "16000.000000"},
    {39, "kLoCutOnOff", Kind::IStd, 0, 1, 0, 0, 2, "", "0"},
    {40, "kHiCutOnOff", Kind::IStd, 0, 1, 0, 0, 2, "", "0"},
    {41, "IsLocked", Kind::IStd, 0, 1, 0, 0, 2, "", "0"},
};

bool IsInt(Kind kind) {
    return kind == Kind::Idx || kind == Kind::IMod || kind == Kind::IStd;
}

TEST(BuildParametersTest, TheInitialProgramParameterByParameter) {
    CPresetBank bank;
    const std::unique_ptr<CPreset> current = BuildParameters(bank);
    ASSERT_EQ(current->GetParameters().size(), std::size(kRows));

    auto it = current->GetParameters().begin();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(it->first, row.index);  // ascending: 0..24, then 37..41
        const IParameter* p = it->second;
        ++it;
        EXPECT_TRUE(IsKind(p, row.kind));
        EXPECT_EQ(p->GetIndex(), row.index);
        EXPECT_EQ(p->GetName(), row.name);
        EXPECT_EQ(p->GetMin().ToFloat(), row.min);
        EXPECT_EQ(p->GetMax().ToFloat(), row.max);
        EXPECT_EQ(p->GetDefault().ToFloat(), row.def);
        EXPECT_EQ(p->GetValue().ToFloat(), row.initial);
        EXPECT_EQ(p->GetValue().GetTag(), IsInt(row.kind) ? ParameterValue::kInt : ParameterValue::kFloat);
        EXPECT_EQ(p->GetPreviousValue().ToFloat(), row.min);  // the prototype's value
        EXPECT_EQ(p->GetFlags(), row.flags);
        EXPECT_EQ(p->GetUnit(), row.unit);
        EXPECT_EQ(p->GetDisplayText(), row.text);
    }
    EXPECT_EQ(current->GetHostParameterCount(), kHostParameterCount);
    EXPECT_EQ(current->GetInternalParameterCount(), 6);
    for (int unused = 25; unused <= 36; ++unused)
        EXPECT_THROW(current->GetParameter(unused), std::out_of_range);
}

TEST(BuildParametersTest, FormatsScalesAndWords) {
    const std::unique_ptr<CPreset> set = BuildParameterSet();
    EXPECT_EQ(set->GetName(), "default");
    CPreset& p = *set;

    EXPECT_EQ(p.GetDisplayTextWithUnit(kDecay, ""), "1.800s");
    EXPECT_EQ(p.GetDisplayTextWithUnit(kRoomSize, ""), "40.00mtr");

    // Power exponents: Decay = 0.2 + 45 n^3, Room Size = 2 + 60 n^0.75.
    p.SetNormalized(kDecay, 0.5f);
    EXPECT_NEAR(p.GetValue(kDecay).ToFloat(), 5.825f, 2e-6f);
    p.SetNormalized(kRoomSize, 0.0f);
    EXPECT_EQ(p.GetValue(kRoomSize).ToFloat(), 2.0f);
    p.SetNormalized(kRoomSize, 1.0f);
    EXPECT_EQ(p.GetValue(kRoomSize).ToFloat(), 62.0f);
    p.SetNormalized(kMidRatio, 0.5f);
    EXPECT_EQ(p.GetValue(kMidRatio).ToFloat(), 1.0f);

    EXPECT_EQ(p.ValueToText(kDryLevel, p.GetDefault(kDryLevel)), "0.00");
    EXPECT_EQ(p.GetDisplayTextWithUnit(kDryLevel, ""), "-oodB");
    EXPECT_EQ(p.GetDisplayTextWithUnit(kWetLevel, " "), "0.00 dB");
    EXPECT_EQ(p.ValueToText(kWetLevel, ParameterValue(0.5f)), "-6.02");
    EXPECT_EQ(p.ValueToText(kWetLevel, ParameterValue(kHi)), "6.00");
    EXPECT_EQ(p.ValueToText(kRevType, ParameterValue(8)), "slap back");
    EXPECT_EQ(p.ValueToText(kRevType, ParameterValue(9)), "dense");
    EXPECT_EQ(p.ValueToText(kModulation, ParameterValue(0.0f)), "off");
    EXPECT_EQ(p.ValueToText(kHiCut, ParameterValue(20000.0f)), "off");
    EXPECT_EQ(p.ValueToText(kLoCut, ParameterValue(500.0f)), "  500");
    EXPECT_EQ(p.ValueToText(kQuality, ParameterValue(0)), "Low");
    EXPECT_EQ(p.ValueToText(kBitDepth, ParameterValue(1)), "64 Bit");
    EXPECT_EQ(p.ValueToText(kWetLevelEnable, ParameterValue(0)), "off");
    EXPECT_EQ(p.ValueToText(kPredelay, ParameterValue(12.6f)), "13");
    EXPECT_EQ(p.GetDisplayTextWithUnit(kLoCut, " "), "off");
    EXPECT_EQ(p.GetUnit(kRoomWidth).size(), 1u);

    const auto* revType = dynamic_cast<const IndexedParameter*>(p.GetParameter(kRevType));
    ASSERT_NE(revType, nullptr);
    EXPECT_EQ(revType->GetDisplay().GetDisplayFormat(), "");
    EXPECT_EQ(dynamic_cast<const SwitchParameter*>(p.GetParameter(kQuality))->GetDisplay().GetParseFormat(),
              "%i");

    ParameterValue out;
    EXPECT_TRUE(p.TextToValue(kDecay, "2.5 s", &out));
    EXPECT_EQ(out.ToFloat(), 2.5f);
    EXPECT_TRUE(p.TextToValue(kWetLevel, "-6.02", &out));
    EXPECT_NEAR(out.ToFloat(), 0.5f, 1e-4f);
    EXPECT_FALSE(p.TextToValue(kRevType, "small", &out));
}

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
    current.reset();
    EXPECT_EQ(dynamic_cast<const IndexedParameter*>(bank.GetPreset(0)->GetParameter(kRevType))
                  ->GetDisplay()
                  .GetIndexedStrings()
                  ->GetHolderCount(),
              10);
}

TEST(BuildParametersTest, ProgramsSurviveAStoredRoundTrip) {
    CPresetBank bank;
    const std::unique_ptr<CPreset> current = BuildParameters(bank);
    current->SetNormalized(kDecay, 0.37f);
    current->SetNormalized(kHiRatio, 0.81f);
    current->SetValue(kRevType, ParameterValue(7));

    std::unique_ptr<CPreset> restored(bank.GetPreset(0)->Clone());
    for (const auto& [index, parameter] : current->GetParameters()) {
        std::ostringstream out;
        parameter->WriteValue(out);
        std::istringstream in(out.str());
        restored->GetParameter(index)->ReadValue(in);
        EXPECT_FALSE(in.fail()) << index << " " << out.str();
        EXPECT_NEAR(restored->GetValue(index).ToFloat(), current->GetValue(index).ToFloat(),
                    std::fabs(current->GetValue(index).ToFloat()) * 1e-5f)
            << index;
    }
    EXPECT_EQ(restored->GetDisplayText(kRevType), "wide");
}

}  // namespace
}  // namespace Kelmora
