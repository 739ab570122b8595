// The equalizer's parameters as the host and the editor see them: names, texts, scales, the band
// width's units, the linked band switches, and the number rules of the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eq/common/CommonStream.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/TrevkaEQText.h"
#include "eq/product/tests/TrevkaEQTestHost.h"
#include "platform/vst2/HostText.h"

using namespace GenericPluginFramework;
using trevkatest::Instance;

namespace {

// A parameter's name as a host asks for it, into the buffer hosts give.
std::string HostName(AEffect* a, int index) {
    char text[vst2::HostTextSize(vst2::HostText::kParameterName)] = {};
    a->dispatcher(a, effGetParamName, index, 0, text, 0.0f);
    return text;
}

std::string DisplayOf(GPFVstPreset& program, int index) {
    char text[128] = {};
    program.GetParameter(index)->GetDisplay(text);
    return text;
}

}  // namespace

TEST(Parameters, HostSeesSixtyNamedParameters) {
    Instance eq;
    ASSERT_TRUE(eq.effect);
    AEffect* a = eq.effect->getAeffect();
    EXPECT_EQ(a->numParams, 60);
    EXPECT_EQ(eq.Program().GetParameterCount(), 82);
    // Hosts keep and list parameters by the name they ask for: the seven bands' parameters carry
    // their band, so no two of the 60 share a name, and every name fits a narrow parameter list.
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        const std::string name = HostName(a, i);
        EXPECT_TRUE(seen.insert(name).second) << "a second parameter named \"" << name << "\": " << i;
        EXPECT_LT(name.size(), 16u) << name;
        VstParameterProperties properties{};
        if (a->dispatcher(a, effGetParameterProperties, i, 0, &properties, 0.0f) != 0) {
            EXPECT_EQ(std::string(properties.label), name) << i;
        }
    }
    const std::pair<int, const char*> names[] = {
        {0, "B1 ActiveL"},    {1, "B1 ActiveR"},   {2, "B1 Type"},    {3, "B1 Freq"},
        {4, "B1 Width"},      {5, "B1 GainL"},     {6, "B1 GainR"},   {10, "B2 Freq"},
        {42, "B7 ActiveL"},   {48, "B7 GainR"},    {49, "In Left: "}, {50, "In Right: "},
        {51, "Out Left: "},   {52, "Out Right: "}, {53, "SoftSat"},   {54, "Joystick"},
        {55, "Loudness"},     {56, "Treble"},      {57, "Link"},      {58, "LR In DifPar"},
        {59, "LR Out DifPar"}};
    for (const auto& [index, name] : names) EXPECT_EQ(HostName(a, index), name) << index;
    // The parameters keep their own names, which stored settings are keyed by.
    char text[64];
    eq.Program().GetParameter(10)->GetName(text);
    EXPECT_STREQ(text, "Freq");
    eq.effect->MakeSettingKeyName(text, eq.Program().GetParameter(3));
    EXPECT_STREQ(text, "Freq@0003");
    eq.effect->getParameterLabel(3, text);
    EXPECT_STREQ(text, "Hz");
    eq.effect->getParameterLabel(5, text);
    EXPECT_STREQ(text, "dB");
    eq.effect->getParameterLabel(49, text);
    EXPECT_STREQ(text, "dB");
    // Flat: band 0 a low shelf at 63 Hz with slope " 6dB", band 1 a 2-octave peak at 250 Hz.
    EXPECT_EQ(eq.Display(0), "1.000000");
    EXPECT_EQ(eq.Display(2), "1");
    EXPECT_EQ(eq.Display(3), "63.0");
    EXPECT_EQ(eq.Display(4), " 6dB");
    EXPECT_EQ(eq.Display(5), "0.0");
    EXPECT_EQ(eq.Display(11), "2.0");
    EXPECT_EQ(eq.Display(24), " 1500");
    EXPECT_EQ(eq.Display(49), "+0.0");
    EXPECT_EQ(eq.Display(58), "0.0");
}

TEST(Parameters, FrequencyTextsAndKilohertz) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetValue(3, 999.9f);
    EXPECT_EQ(DisplayOf(p, 3), "999.9");
    p.SetValue(3, 1000.0f);
    EXPECT_EQ(DisplayOf(p, 3), " 1000");
    EXPECT_EQ(p.SetFromDisplay(3, "2kHz"), 1) << "success, as every other text reports it";
    EXPECT_FLOAT_EQ(p.GetValue(3), 2000.0f);
    // The host's text entry takes kilohertz too, and the value reaches the host's parameter.
    char typed[] = "1.5kHz";
    EXPECT_TRUE(eq.effect->string2parameter(3, typed));
    EXPECT_FLOAT_EQ(p.GetValue(3), 1500.0f);
    EXPECT_FLOAT_EQ(eq.effect->getParameter(3), p.GetNormalized(3));
    p.SetFromDisplay(3, "25kHz");
    EXPECT_FLOAT_EQ(p.GetValue(3), 21896.0f);
    p.SetFromDisplay(3, " 1500");
    EXPECT_FLOAT_EQ(p.GetValue(3), 1500.0f);
    p.SetFromDisplay(3, "63.0");
    EXPECT_FLOAT_EQ(p.GetValue(3), 63.0f);
    // The log travel: both ends and the geometric middle.
    p.SetNormalized(3, 0.0f);
    EXPECT_FLOAT_EQ(p.GetValue(3), 20.0f);
    p.SetNormalized(3, 1.0f);
    EXPECT_NEAR(p.GetValue(3), 21896.0f, 0.05f);
    p.SetNormalized(3, 0.5f);
    EXPECT_NEAR(p.GetValue(3), std::sqrt(20.0 * 21896.0), 0.05);
    EXPECT_NEAR(p.GetNormalized(3), 0.5f, 1e-6);
}

TEST(Parameters, TextsRefuseInfinityNanAndHexadecimal) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetValue(5, 3.0f);
    for (const char* bad : {"inf", "-inf", "nan", "0x10", " -0x1p3", "INF", "hello", ""}) {
        EXPECT_EQ(p.SetFromDisplay(5, bad), 0) << bad;
        EXPECT_FLOAT_EQ(p.GetValue(5), 3.0f) << bad;
        p.SetFromDisplay(3, bad);
        p.SetFromDisplay(49, bad);
        p.SetFromDisplay(4, bad);
    }
    EXPECT_FLOAT_EQ(p.GetValue(3), 63.0f);
    EXPECT_FLOAT_EQ(p.GetValue(49), 0.0f);
    float v = 0;
    EXPECT_TRUE(TrevkaScanFloat("12.5", &v));
    EXPECT_EQ(v, 12.5f);
    EXPECT_FALSE(TrevkaScanFloat("1e60", &v));  // overflows to infinity
}

TEST(Parameters, NumberTextsIgnoreTheHostLocale) {
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (german == nullptr) german = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    if (german == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetFromDisplay(5, "2.5");
    EXPECT_EQ(DisplayOf(p, 5), "2.5");
    EXPECT_EQ(DisplayOf(p, 11), "2.0");
    std::setlocale(LC_ALL, "C");
}

TEST(Parameters, NotchBandsShowMinusInfinityAndKeepTheirGains) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetValue(12, 4.5f);  // band 1 GainL
    p.SetValue(13, -2.0f);
    p.SetValue(9, 3);  // type: notch
    EXPECT_EQ(DisplayOf(p, 12), "-inf");
    EXPECT_EQ(DisplayOf(p, 13), "-inf");
    EXPECT_FLOAT_EQ(p.GetValue(12), 4.5f);
    p.SetValue(9, 0);
    EXPECT_EQ(DisplayOf(p, 12), "4.5");
    EXPECT_EQ(DisplayOf(p, 13), "-2.0");
}

TEST(Parameters, WidthUnitFollowsTheBandType) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    // Band 1 (peak) at position 0.4872: 2.0 octaves.
    p.SetNormalized(11, 0.4872f);
    EXPECT_EQ(DisplayOf(p, 11), "2.0");
    EXPECT_NEAR(p.GetValue(11), 0.1f + 3.9f * 0.4872f, 1e-5);
    // Band 0 (low shelf): " 9dB" is slope index 2, position 2/3.
    EXPECT_EQ(p.SetFromDisplay(4, " 9dB"), 1);
    EXPECT_NEAR(p.GetNormalized(4), 2.0f / 3.0f, 1e-6);
    EXPECT_EQ(DisplayOf(p, 4), " 9dB");
    EXPECT_FLOAT_EQ(p.GetValue(4), 2.0f);
    struct Slope {
        const char* text;
        float index;
    };
    for (Slope s : {Slope{" 3dB", 0}, Slope{" 6dB", 1}, Slope{"12dB", 3}, Slope{"40", 3}, Slope{"-5", 0}}) {
        p.SetFromDisplay(4, s.text);
        EXPECT_FLOAT_EQ(p.GetValue(4), s.index) << s.text;
    }
    // A notch: "50.0" is position 49/99.
    p.SetValue(9, 3);
    EXPECT_EQ(p.SetFromDisplay(11, "50.0"), 1);
    EXPECT_NEAR(p.GetNormalized(11), 49.0f / 99.0f, 1e-6);
    EXPECT_EQ(DisplayOf(p, 11), "50.0");
    EXPECT_FLOAT_EQ(p.GetMin(11), 1.0f);
    EXPECT_FLOAT_EQ(p.GetMax(11), 100.0f);
    // Back to a peak: the position stays, so the plain width changes.
    p.SetValue(9, 0);
    EXPECT_NEAR(p.GetValue(11), 0.1f + 3.9f * 49.0f / 99.0f, 1e-5);
}

TEST(Parameters, LevelScale) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    struct Case {
        float position, db;
    };
    for (Case c : {Case{0.25f, -11.9991f}, Case{0.75f, 0.0f}, Case{1.0f, 6.0f}, Case{0.0f, -96.0f},
                   Case{0.5f, -6.0f}}) {
        p.SetNormalized(49, c.position);
        EXPECT_NEAR(p.GetValue(49), c.db, 0.001f) << c.position;
    }
    p.SetValue(49, -6.0f);
    EXPECT_NEAR(p.GetNormalized(49), 0.5f, 1e-5);
    p.SetValue(49, -12.0f);
    EXPECT_NEAR(p.GetNormalized(49), std::pow(10.0f, -12.0f * 0.0501756f), 1e-6);
    p.SetValue(49, 0.0f);
    EXPECT_EQ(DisplayOf(p, 49), "+0.0");
}

TEST(Parameters, HostAutomationOfABandSwitchChangesThatSwitchOnly) {
    // Whoever opened the editor or not, in every program: the twin stays and nothing goes back
    // to the host from inside its own call.
    Instance eq;
    for (int program : {0, 9}) {
        eq.effect->setProgram(program);
        GPFVstPreset& p = eq.Program();
        p.SetValue(22, 1.0f);
        trevkatest::TakeEvents();
        for (float value : {0.0f, 1.0f, 0.0f}) {
            eq.effect->setParameter(21, value);  // band 3 ActiveL
            EXPECT_EQ(p.GetValueRounded(21), int(value)) << program;
            EXPECT_EQ(p.GetValueRounded(22), 1) << program;
        }
        EXPECT_EQ(trevkatest::TakeEvents(), "") << program;
    }
}

TEST(Parameters, LinkedSwitchesPassOnOnceWhenFollowingAndNotWhileReading) {
    Instance eq;
    GPFVstPreset& p = eq.Program();

    auto* left = dynamic_cast<LinkedParameter*>(p.GetParameter(7));
    auto* right = dynamic_cast<LinkedParameter*>(p.GetParameter(8));
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->HasLink(right));
    EXPECT_TRUE(right->HasLink(left));
    EXPECT_TRUE(left->HasBackLink(right));
    EXPECT_EQ(left->AddLink(right), static_cast<int32_t>(0x80000001));
    EXPECT_EQ(left->AddLink(left), static_cast<int32_t>(0x80000001));
    EXPECT_EQ(left->AddLink(nullptr), static_cast<int32_t>(0x80000001));
    // Right does not follow (the product's setting): only the left switch changes.
    p.SetValue(7, 0.0f);
    EXPECT_EQ(p.GetValueRounded(7), 0);
    EXPECT_EQ(p.GetValueRounded(8), 1);
    // Following, in a pair linked both ways: each side changes once.
    left->SetFollow(8, 1);
    right->SetFollow(7, 1);
    p.SetValue(7, 1.0f);
    EXPECT_EQ(p.GetValueRounded(8), 1);
    p.SetValue(8, 0.0f);
    EXPECT_EQ(p.GetValueRounded(7), 0);
    // Reading from a stream passes nothing on.
    CommonMemStreamWrapper stream(1, 1024);
    p.SetValue(8, 1.0f);
    ASSERT_EQ(right->Write(stream.GetMemStream()), 0);  // 1.0
    stream.GetMemStream()->SetPosition(0);
    p.SetValue(7, 0.0f);
    p.SetValue(8, 0.0f);
    ASSERT_EQ(left->Read(stream.GetMemStream()), 0);
    EXPECT_EQ(p.GetValueRounded(7), 1);
    EXPECT_EQ(p.GetValueRounded(8), 0);
    EXPECT_EQ(left->RemoveLink(right), 0);
    EXPECT_EQ(left->RemoveLink(right), static_cast<int32_t>(0x80000001));
}

TEST(Parameters, TypedNumbersPerControlKind) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    constexpr int kFreq = 10, kWidth = 11, kGain = 12, kSlope = 4, kType = 16, kLevel = 49,
                  kLoudness = 55;  // band 1 a peak, band 0 a shelf, band 2's type
    const struct {
        int index;
        const char* typed;
        const char* shown;  // after the entry; nullptr: refused, the value before kept
    } cases[] = {
        {kFreq, "2k", " 2000"},
        {kFreq, "1.5k", " 1500"},
        {kFreq, "1,5k", " 1500"},
        {kFreq, "2kHz", " 2000"},
        {kFreq, " 440 hz ", "440.0"},
        {kFreq, "250,5", "250.5"},
        {kFreq, "12abc", nullptr},
        {kFreq, "1.2.3", nullptr},
        {kFreq, "0x10", nullptr},
        {kFreq, "1e3", nullptr},
        {kFreq, "2k5", nullptr},
        {kFreq, "2 kHz more", nullptr},
        {kFreq, "2 k Hz", " 2000"},
        {kFreq, "2k Hz", " 2000"},
        {kFreq, "2 kHz", " 2000"},
        {kFreq, "1,5 kHz", " 1500"},
        {kFreq, "1.000k", " 1000"},    // a point is always decimal
        {kFreq, "1,000 Hz", nullptr},  // a thousand or one: refused, never taken as either
        {kFreq, "1,000", nullptr},
        {kFreq, "10,000", nullptr},
        {kFreq, "1,500k", nullptr},
        {kFreq, "1,000.5", nullptr},
        {kGain, "1,5", "1.5"},
        {kGain, "-3 dB", "-3.0"},
        {kGain, "+6", "6.0"},
        {kGain, "-1,5dB", "-1.5"},
        {kGain, "30", "18.0"},  // a number out of range is limited to it
        {kGain, "-1,50 dB", "-1.5"},
        {kGain, "1,000", nullptr},
        {kGain, "-1,000 dB", nullptr},
        {kGain, "3dBx", nullptr},
        {kGain, "1..5", nullptr},
        {kGain, "--3", nullptr},
        {kGain, "-inf", nullptr},  // a peak has a gain: "-inf" is no value of it
        {kWidth, "1,5", "1.5"},
        {kWidth, "3", "3.0"},
        {kWidth, "2dB", nullptr},  // octaves take no dB
        {kWidth, "1.5oct", nullptr},
        {kWidth, "1,000", nullptr},
        {kLoudness, "1,5", "1.5"},
        {kLoudness, "-2", "-2.0"},
        {kLoudness, "2k", "6.0"},
        {kLoudness, "1,000", nullptr},
        {kLoudness, "1abc", nullptr},
        {kType, "2", "2"},
        {kType, "2k", "3"},
        {kType, "1,000", nullptr},
        {kType, "1,5", nullptr},  // a type is a whole number
        {kType, "1x", nullptr},
        {kSlope, "12dB", "12dB"},
        {kSlope, "9 dB", " 9dB"},
        {kSlope, "3", " 3dB"},
        {kSlope, "6dBB", nullptr},
        {kLevel, "+1,5", "+1.5"},
        {kLevel, "-6 dB", "-6.0"},
        {kLevel, "-96.0", "-96.0"},
        {kLevel, "-6dB!", nullptr},
        {kLevel, "-1,000", nullptr},
    };
    // Each text as the entry box hands it over and as a host's text entry sends it.
    AEffect* aeffect = eq.effect->getAeffect();
    for (const bool fromHost : {false, true}) {
        for (const auto& c : cases) {
            p.SetNormalized(c.index, 0.5f);
            const std::string before = DisplayOf(p, c.index);
            std::string typed = c.typed;
            const intptr_t answer =
                fromHost ? aeffect->dispatcher(aeffect, effString2Parameter, c.index, 0, typed.data(), 0)
                         : p.SetFromDisplay(c.index, typed.c_str());
            EXPECT_EQ(answer, c.shown ? 1 : 0) << fromHost << " " << c.index << " '" << c.typed << "'";
            EXPECT_EQ(DisplayOf(p, c.index), c.shown ? c.shown : before)
                << fromHost << " " << c.index << " '" << c.typed << "'";
        }
    }

    // A notch band's gains show "-inf" and take it back, keeping the gain they hold.
    p.SetValue(kGain, 4.5f);
    p.SetValue(9, 3);
    EXPECT_EQ(p.SetFromDisplay(kGain, "-inf"), 1);
    EXPECT_EQ(p.SetFromDisplay(kGain, " -inf "), 1);
    EXPECT_EQ(p.SetFromDisplay(kGain, "-infx"), 0);
    EXPECT_FLOAT_EQ(p.GetValue(kGain), 4.5f);
    // ... and its width is a quality.
    EXPECT_EQ(p.SetFromDisplay(kWidth, "25,5"), 1);
    EXPECT_EQ(DisplayOf(p, kWidth), "25.5");
}

TEST(Parameters, EveryShownBandAndLevelTextIsTakenBack) {
    Instance eq;
    for (int program = 0; program < eq.effect->getAeffect()->numPrograms; ++program) {
        eq.effect->setProgram(program);
        GPFVstPreset& p = eq.Program();
        for (int i = 0; i < 53; ++i) {
            const int kind = i % 7;
            if (i < 49 && kind != 3 && kind != 4 && kind != 5 && kind != 6) continue;
            const std::string shown = DisplayOf(p, i);
            EXPECT_EQ(p.SetFromDisplay(i, shown.c_str()), 1) << program << " " << i << " '" << shown << "'";
            EXPECT_EQ(DisplayOf(p, i), shown) << program << " " << i;
        }
    }
}

// Each conversion takes back what the other gives: a position's plain value gives that position
// again, and a plain value's position gives that plain value's position again, so a value a host
// reads and sets back never creeps. Positions over the whole travel with the floats beside them,
// plain values over each range and those of every program, for all 82 parameters.
TEST(Parameters, EachConversionTakesBackWhatTheOtherGives) {
    Instance eq;
    std::vector<float> positions;
    for (int k = 0; k <= 256; ++k) {
        const float n = float(k) / 256.0f;
        positions.insert(positions.end(), {std::nextafter(n, 0.0f), n, std::nextafter(n, 1.0f)});
    }
    const auto isLevel = [](int i) {
        return (i >= kParamInLeft && i <= kParamOutRight) || (i >= 73 && i <= 76);
    };
    for (int program = 0; program < eq.effect->getAeffect()->numPrograms; ++program) {
        eq.effect->setProgram(program);
        GPFVstPreset& p = eq.Program();
        for (int i = 0; i < kTrevkaEQParameterCount; ++i) {
            GPFParameterBase* parameter = p.GetParameter(i);
            ASSERT_NE(parameter, nullptr);
            const uint32_t own = parameter->GetBits();
            // Plain values: the program's own, and a sweep of the range.
            std::vector<float> plains{parameter->GetValue()};
            for (int k = 0; k <= 64; ++k)
                plains.push_back(parameter->GetMin() +
                                 (parameter->GetMax() - parameter->GetMin()) * float(k) / 64.0f);
            for (const float v : plains) {
                parameter->SetValue(v);
                const float n = parameter->GetNormalized();
                parameter->SetNormalized(n);
                EXPECT_EQ(parameter->GetNormalized(), n)
                    << "program " << program << ", parameter " << i << " at " << v;
            }
            if (program > 0) continue;  // positions map alike in every program
            for (const float n : positions) {
                // Just below the middle the levels' lower (logarithmic) half ends at -5.9995 dB,
                // above the -6 dB where the upper half begins: those few levels are the upper
                // half's too, and come back as its positions.
                if (isLevel(i) && n > 0.49997f && n < 0.5f) continue;
                parameter->SetNormalized(n);
                const uint32_t plain = parameter->GetBits();
                const float back = parameter->GetNormalized();
                parameter->SetNormalized(back);
                EXPECT_EQ(parameter->GetBits(), plain) << "parameter " << i << " at " << n;
                EXPECT_EQ(parameter->GetNormalized(), back) << "parameter " << i << " at " << n;
            }
            parameter->SetRawData(&own, 4);
        }
    }
}

// A value a host types is kept as typed, not as the plain value of its position: a level of 0 dB
// is 0 dB exactly, a factory frequency stays that frequency.
TEST(Parameters, TypedValuesAreKeptAsTyped) {
    Instance eq;
    AEffect* a = eq.effect->getAeffect();
    const struct Case {
        int index;
        const char* text;
        float plain;
    } cases[] = {
        {kParamInLeft, "0", 0.0f},
        {kParamOutRight, "+0.0", 0.0f},
        {kParamInRight, "-10.4", -10.4f},
        {kParamOutLeft, "3.6", 3.6f},
        {3, "80", 80.0f},
        {24, "1100", 1100.0f},
        {45, "4.2k", 4200.0f},
        {12, "7.0", 7.0f},
        {kParamInDifference, "-10.4", -10.4f},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(a->dispatcher(a, effString2Parameter, c.index, 0, text.data(), 0.0f), 1) << c.text;
        EXPECT_EQ(eq.Program().GetValue(c.index), c.plain) << c.index << " " << c.text;
    }
}
