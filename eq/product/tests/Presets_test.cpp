// The 15 factory programs, read back through the parameters as the host sees them.
#include <gtest/gtest.h>

#include <string>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQPresets.h"
#include "eq/product/tests/TrevkaEQTestHost.h"

using namespace GenericPluginFramework;
using trevkatest::Instance;

namespace {

// Reads the factory programs out of a live effect instance and compares them with a table typed in
// by hand. Band and Expected hold one row of that table. The first test walks all programs and
// bands and checks the raw preset values. The second loads a program and looks at the display
// texts, which depend on the band type. The third reads the factory texts directly, without an
// instance. All three rest on one numbering: band b owns the seven parameters from 7 * b, in the
// order two switches, type, frequency, width, left gain, right gain.
struct Band {
    int type;
    float frequency, width, gainL, gainR;  // width in the band's unit
    int on;
};

// One program as it should read back. The position in band[] matters, because the test derives the
// parameter numbers from it: band[2] is checked against parameters 14 to 20.
struct Expected {
    // Compared character for character, so a spelling changed in the program definitions must be
    // changed here too.
    const char* name;
    Band band[7];
    int softSat;
};

// The definition's tables; notch gains are the values they carry over from the program before.
const Expected kExpected[15] = {
    {"Flat",
     {{1, 63, 1, 0, 0, 1},
      {0, 250, 2, 0, 0, 1},
      {0, 500, 2, 0, 0, 1},
      {0, 1500, 2, 0, 0, 1},
      {0, 3000, 1, 0, 0, 1},
      {0, 5000, 1, 0, 0, 1},
      {2, 8000, 1, 0, 0, 1}},
     1},
    {"Bassdrum",
     {{0, 80, 1, 0, 0, 0},
      {0, 120, 0.8f, 7, 7, 1},
      {3, 350, 1, 0, 0, 1},
      {0, 1100, 1.5f, 0, 0, 0},
      {0, 2850, 0.9f, 8, 8, 1},
      {0, 4000, 1, 0, 0, 0},
      {2, 4200, 2, -8, -8, 1}},
     1},
    {"Snaredrum",
     {{1, 50, 1, -6, -6, 0},
      {0, 120, 1, 6, 6, 1},
      {0, 240, 0.5f, 5, 5, 1},
      {0, 420, 1.2f, -9, -9, 1},
      {0, 2350, 0.7f, 3, 3, 1},
      {0, 5000, 0.9f, 0, 0, 0},
      {2, 9000, 0, 3, 3, 1}},
     1},
    {"HiHat",
     {{1, 210, 3, -18, -18, 1},
      {0, 250, 2, -4, -4, 0},
      {0, 500, 2, -2, -2, 0},
      {0, 1500, 2, -1.5f, -1.5f, 0},
      {0, 3000, 1, 0, 0, 1},
      {0, 5100, 0.9f, 10, 10, 1},
      {2, 5500, 0, 2.5f, 2.5f, 1}},
     1},
    {"Bright Sax",
     {{1, 120, 1, -11, -11, 1},
      {0, 250, 2, -4, -4, 0},
      {0, 370, 1.5f, 5.5f, 5.5f, 1},
      {0, 1500, 2, -5, -5, 0},
      {0, 2600, 0.9f, 8, 8, 1},
      {0, 4800, 1.1f, 3, 3, 1},
      {2, 7500, 0, 0, 0, 0}},
     1},
    {"Bright Guitar Strrings",
     {{1, 80, 3, -10, -10, 1},
      {0, 220, 0.8f, -2.5f, -2.5f, 0},
      {0, 385, 1, 0, 0, 0},
      {0, 1000, 2, 0, 0, 0},
      {0, 3000, 1.5f, 7.5f, 7.5f, 1},
      {0, 4000, 1, 0, 0, 0},
      {2, 5000, 0, 4, 4, 1}},
     1},
    {"Violin",
     {{1, 120, 3, -8, -8, 1},
      {0, 240, 1, 5, 5, 1},
      {0, 1000, 1, 0, 0, 0},
      {0, 2500, 1.2f, 3, 3, 1},
      {0, 5000, 1, 0, 0, 0},
      {0, 7500, 2.2f, -3, -3, 1},
      {2, 10000, 1, -2, -2, 0}},
     1},
    {"Bass Guitar",
     {{1, 80, 1, 6, 6, 1},
      {0, 300, 1, 0, 0, 1},
      {0, 800, 1.4f, 3, 3, 1},
      {0, 1400, 1, 0, 0, 0},
      {0, 2000, 1, 0, 0, 0},
      {0, 2500, 1, 4, 4, 1},
      {2, 8000, 1, -3, -3, 1}},
     1},
    {"Deep left - Bright righ",
     {{1, 500, 0, 9, -12, 1},
      {0, 80, 1, 0, 0, 0},
      {3, 100, 50, 3, 3, 0},
      {0, 500, 1, 0, 0, 0},
      {0, 1000, 1, 0, 0, 0},
      {0, 3000, 1, -3, -3, 0},
      {2, 8000, 0, -12, 9, 1}},
     0},
    {"Pseudostereo 1",
     {{1, 80, 1, 12, -12, 1},
      {0, 250, 1, -12, 12, 1},
      {0, 500, 1, 10.5f, -10.5f, 1},
      {0, 1500, 2, -13, 13, 1},
      {0, 3000, 2, 2.5f, -2.5f, 1},
      {0, 5000, 1, 8.5f, -8.5f, 1},
      {2, 8000, 1, -12, 12, 1}},
     1},
    {"Pseudostereo 2",
     {{0, 125, 1, 10, -10, 1},
      {0, 250, 1, -10, 10, 1},
      {0, 500, 1, 10, -10, 1},
      {0, 1500, 1, -10, 10, 1},
      {0, 3000, 1, 10, -10, 1},
      {0, 4000, 1, -10, 10, 1},
      {0, 8000, 1, 10, -10, 1}},
     1},
    {"50 Hz hum removal",
     {{1, 63, 1, 0, 0, 0},
      {0, 250, 1, 0, 0, 0},
      {3, 50, 50, 10, -10, 1},
      {3, 100, 50, -10, 10, 1},
      {3, 200, 50, 10, -10, 1},
      {0, 2500, 1, -3, -3, 0},
      {2, 8000, 1, 0, 0, 0}},
     0},
    {"60 Hz hum removal",
     {{1, 63, 1, 0, 0, 0},
      {0, 250, 1, 0, 0, 0},
      {3, 60, 50, 10, -10, 1},
      {3, 120, 50, -10, 10, 1},
      {3, 240, 25, 10, -10, 1},
      {0, 2500, 1, -3, -3, 0},
      {2, 8000, 1, 0, 0, 0}},
     0},
    {"AM radio",
     {{1, 136, 2, -18, -18, 1},
      {1, 136, 2, -13, -13, 1},
      {0, 136, 1, 12.5f, 12.5f, 1},
      {0, 1000, 1, 0, 0, 0},
      {0, 3800, 1, 12.5f, 12.5f, 1},
      {2, 3800, 2, -13, -13, 1},
      {2, 3800, 2, -18, -18, 1}},
     1},
    {"Phone",
     {{1, 318, 2, -18, -18, 1},
      {1, 318, 2, -12, -12, 1},
      {0, 318, 1.5f, 12.5f, 12.5f, 1},
      {0, 1000, 1, 0, 0, 0},
      {0, 2970, 1.6f, 12.5f, 12.5f, 1},
      {2, 2970, 2, -12, -12, 1},
      {2, 2970, 2, -18, -18, 1}},
     1},
};

}  // namespace

// Reads the presets straight from the preset array without selecting a program, so nothing here
// depends on which program is current.
TEST(FactoryPrograms, EveryProgramHoldsItsTable) {
    Instance eq;
    // A fatal check, since every later line dereferences the effect.
    ASSERT_TRUE(eq.effect);
    EXPECT_EQ(eq.effect->getAeffect()->numPrograms, 15);
    for (int n = 0; n < 15; ++n) {
        // Puts the program number into each failure message. The band loop adds its own number, so
        // a mismatch can be found in the table.
        SCOPED_TRACE(n);
        const Expected& e = kExpected[n];
        char name[64] = {};
        EXPECT_TRUE(eq.effect->getProgramNameIndexed(0, n, name));
        EXPECT_STREQ(name, e.name);
        GPFVstPreset& p = *eq.effect->GetPresetArray()->Get(n);
        for (int b = 0; b < 7; ++b) {
            SCOPED_TRACE(b);
            const Band& band = e.band[b];
            // The table has a single flag per band, so both switches must agree with it. No
            // factory program turns a band on for one channel only.
            EXPECT_EQ(p.GetValueRounded(7 * b), band.on);
            EXPECT_EQ(p.GetValueRounded(7 * b + 1), band.on);
            EXPECT_EQ(p.GetValueRounded(7 * b + 2), band.type);
            // Frequencies here run from 50 to 10000 and share one absolute tolerance, so the check
            // is relatively much stricter at the top of the range.
            EXPECT_NEAR(p.GetValue(7 * b + 3), band.frequency, 0.01f);
            // One decimal of octaves or quality survives the position, as the texts show.
            EXPECT_NEAR(p.GetValue(7 * b + 4), band.width, 0.05f);
            // Gains get no tolerance beyond float rounding. This also holds for notches, whose
            // stored gains are real numbers although their display says -inf.
            EXPECT_FLOAT_EQ(p.GetValue(7 * b + 5), band.gainL);
            EXPECT_FLOAT_EQ(p.GetValue(7 * b + 6), band.gainR);
        }
        // Parameters from 49 on belong to the whole program, not to a band, since the bands end at
        // 7 * 7 - 1 = 48.
        EXPECT_EQ(p.GetValueRounded(53), e.softSat);
        EXPECT_EQ(p.GetValueRounded(54), 0);
        EXPECT_EQ(p.GetValueRounded(57), 1);
        // With 53, 54 and 57 above, this list covers 49 to 59 without a gap.
        for (int i : {49, 50, 51, 52, 55, 56, 58, 59}) EXPECT_EQ(p.GetValue(i), 0.0f) << i;
        // Values 60 and 80 lie past the 60 that a host can read, so only the preset itself can
        // show them.
        EXPECT_EQ(p.GetValue(60), 12.0f);
        EXPECT_EQ(p.GetValue(80), 1.0f);
    }
}

TEST(FactoryPrograms, LongestNameAndCarriedOverNotchGains) {
    Instance eq;
    char name[64] = {};
    eq.effect->getProgramNameIndexed(0, 8, name);
    // With its terminating zero this name fills 24 bytes, the VST limit for program names. That is
    // why the text ends in "righ".
    EXPECT_EQ(std::string(name).size(), 23u);
    // Program 11: band 2 back to a peak shows the gains it carried over.
    eq.effect->setProgram(11);
    // Parameters 19 and 20 are 7 * 2 + 5 and 7 * 2 + 6, the gains of band 2, which is a notch in
    // this program.
    EXPECT_EQ(eq.Display(19), "-inf");
    EXPECT_EQ(eq.Display(20), "-inf");
    // Parameter 16 is 7 * 2 + 2, the type of band 2. Only the type is written, so the gains that
    // appear next must have been in the program all along.
    eq.Program().SetValue(16, 0);
    EXPECT_EQ(eq.Display(19), "10.0");
    EXPECT_EQ(eq.Display(20), "-10.0");
}

// Texts use the parameter numbering too: 31 is 7 * 4 + 3, the frequency of band 4, padded with a
// leading space. Text 46 is the width of band 6, where the table's value 2 reads " 9dB".
TEST(FactoryPrograms, TextsAreTheEditorsForms) {
    const TrevkaEQFactoryTexts t = TrevkaEQFactoryProgram(1);
    EXPECT_STREQ(t.name, "Bassdrum");
    EXPECT_STREQ(t.text[0], "0.000000");
    EXPECT_STREQ(t.text[7], "1.000000");
    EXPECT_STREQ(t.text[3], "80.0");
    EXPECT_STREQ(t.text[31], " 2850");
    EXPECT_STREQ(t.text[19], "-inf");
    EXPECT_STREQ(t.text[46], " 9dB");
    // Programs are numbered 0 to 14. One past the last gives a null name, which a caller can use
    // as the end mark.
    EXPECT_EQ(TrevkaEQFactoryProgram(15).name, nullptr);
}
