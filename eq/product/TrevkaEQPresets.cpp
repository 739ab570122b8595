/*
 * Keeps the factory programs as a compact table and expands a row into 58 texts, one for each
 * parameter from 0 to 57. The texts then go through SetFromDisplay in index order, so the
 * parameters' own parsers turn them into values. Two orders matter: a band's type must be set
 * before its width, whose unit depends on it, and the programs must be applied in table order to
 * one working program, because gains that cannot be read keep what the previous program left
 * there.
 */
#include "eq/product/TrevkaEQPresets.h"

#include <cstdio>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQText.h"

namespace GenericPluginFramework {

namespace {

// These numbers reach the type parameter as text, HS as "2", so they must agree with the type
// numbers that parameter uses.
enum : int32_t { P = 0, LS = 1, HS = 2, N = 3 };

// The width has to be written in the unit of the row's own type, because it is parsed after that
// type has been applied: LS and HS rows take a slope text such as " 6dB" or "12dB", P and N rows a
// plain number such as "2.0". The two gains may differ, as the pseudostereo rows show, while a
// single flag serves both switches.
struct Band {
    int32_t type;
    float frequency;
    const char* width;  // octaves or quality with one decimal, or a slope text
    const char* gainL;
    const char* gainR;
    int32_t on;  // "ActiveL" and "ActiveR"
};

// A band's place in the array decides which parameters it fills: entry b goes to the seven
// parameters from 7b on. Moving an entry therefore moves the filter to another band of the editor
// and of the host's parameter list.
struct Program {
    const char* name;
    Band band[7];
    int32_t softSat;
};

// Notch gains are written "-inf", which no gain can read: they keep the program before's values.
const Program kPrograms[kTrevkaEQFactoryProgramCount] = {
    {"Flat",
     {{LS, 63, " 6dB", "0.0", "0.0", 1},
      {P, 250, "2.0", "0.0", "0.0", 1},
      {P, 500, "2.0", "0.0", "0.0", 1},
      {P, 1500, "2.0", "0.0", "0.0", 1},
      {P, 3000, "1.0", "0.0", "0.0", 1},
      {P, 5000, "1.0", "0.0", "0.0", 1},
      {HS, 8000, " 6dB", "0.0", "0.0", 1}},
     1},
    {"Bassdrum",
     {{P, 80, "1.0", "0.0", "0.0", 0},
      {P, 120, "0.8", "7.0", "7.0", 1},
      {N, 350, "1.0", "-inf", "-inf", 1},
      {P, 1100, "1.5", "0.0", "0.0", 0},
      {P, 2850, "0.9", "8.0", "8.0", 1},
      {P, 4000, "1.0", "0.0", "0.0", 0},
      {HS, 4200, " 9dB", "-8.0", "-8.0", 1}},
     1},
    {"Snaredrum",
     {{LS, 50, " 6dB", "-6.0", "-6.0", 0},
      {P, 120, "1.0", "6.0", "6.0", 1},
      {P, 240, "0.5", "5.0", "5.0", 1},
      {P, 420, "1.2", "-9.0", "-9.0", 1},
      {P, 2350, "0.7", "3.0", "3.0", 1},
      {P, 5000, "0.9", "0.0", "0.0", 0},
      {HS, 9000, " 3dB", "3.0", "3.0", 1}},
     1},
    {"HiHat",
     {{LS, 210, "12dB", "-18.0", "-18.0", 1},
      {P, 250, "2.0", "-4.0", "-4.0", 0},
      {P, 500, "2.0", "-2.0", "-2.0", 0},
      {P, 1500, "2.0", "-1.5", "-1.5", 0},
      {P, 3000, "1.0", "0.0", "0.0", 1},
      {P, 5100, "0.9", "10.0", "10.0", 1},
      {HS, 5500, " 3dB", "2.5", "2.5", 1}},
     1},
    {"Bright Sax",
     {{LS, 120, " 6dB", "-11.0", "-11.0", 1},
      {P, 250, "2.0", "-4.0", "-4.0", 0},
      {P, 370, "1.5", "5.5", "5.5", 1},
      {P, 1500, "2.0", "-5.0", "-5.0", 0},
      {P, 2600, "0.9", "8.0", "8.0", 1},
      {P, 4800, "1.1", "3.0", "3.0", 1},
      {HS, 7500, " 3dB", "0.0", "0.0", 0}},
     1},
    {"Bright Guitar Strrings",
     {{LS, 80, "12dB", "-10.0", "-10.0", 1},
      {P, 220, "0.8", "-2.5", "-2.5", 0},
      {P, 385, "1.0", "0.0", "0.0", 0},
      {P, 1000, "2.0", "0.0", "0.0", 0},
      {P, 3000, "1.5", "7.5", "7.5", 1},
      {P, 4000, "1.0", "0.0", "0.0", 0},
      {HS, 5000, " 3dB", "4.0", "4.0", 1}},
     1},
    {"Violin",
     {{LS, 120, "12dB", "-8.0", "-8.0", 1},
      {P, 240, "1.0", "5.0", "5.0", 1},
      {P, 1000, "1.0", "0.0", "0.0", 0},
      {P, 2500, "1.2", "3.0", "3.0", 1},
      {P, 5000, "1.0", "0.0", "0.0", 0},
      {P, 7500, "2.2", "-3.0", "-3.0", 1},
      {HS, 10000, " 6dB", "-2.0", "-2.0", 0}},
     1},
    {"Bass Guitar",
     {{LS, 80, " 6dB", "6.0", "6.0", 1},
      {P, 300, "1.0", "0.0", "0.0", 1},
      {P, 800, "1.4", "3.0", "3.0", 1},
      {P, 1400, "1.0", "0.0", "0.0", 0},
      {P, 2000, "1.0", "0.0", "0.0", 0},
      {P, 2500, "1.0", "4.0", "4.0", 1},
      {HS, 8000, " 6dB", "-3.0", "-3.0", 1}},
     1},
    {"Deep left - Bright righ",
     {{LS, 500, " 3dB", "9.0", "-12.0", 1},
      {P, 80, "1.0", "0.0", "0.0", 0},
      {N, 100, "50.0", "-inf", "-inf", 0},
      {P, 500, "1.0", "0.0", "0.0", 0},
      {P, 1000, "1.0", "0.0", "0.0", 0},
      {P, 3000, "1.0", "-3.0", "-3.0", 0},
      {HS, 8000, " 3dB", "-12.0", "9.0", 1}},
     0},
    {"Pseudostereo 1",
     {{LS, 80, " 6dB", "12.0", "-12.0", 1},
      {P, 250, "1.0", "-12.0", "12.0", 1},
      {P, 500, "1.0", "10.5", "-10.5", 1},
      {P, 1500, "2.0", "-13.0", "13.0", 1},
      {P, 3000, "2.0", "2.5", "-2.5", 1},
      {P, 5000, "1.0", "8.5", "-8.5", 1},
      {HS, 8000, " 6dB", "-12.0", "12.0", 1}},
     1},
    {"Pseudostereo 2",
     {{P, 125, "1.0", "10.0", "-10.0", 1},
      {P, 250, "1.0", "-10.0", "10.0", 1},
      {P, 500, "1.0", "10.0", "-10.0", 1},
      {P, 1500, "1.0", "-10.0", "10.0", 1},
      {P, 3000, "1.0", "10.0", "-10.0", 1},
      {P, 4000, "1.0", "-10.0", "10.0", 1},
      {P, 8000, "1.0", "10.0", "-10.0", 1}},
     1},
    {"50 Hz hum removal",
     {{LS, 63, " 6dB", "0.0", "0.0", 0},
      {P, 250, "1.0", "0.0", "0.0", 0},
      {N, 50, "50.0", "-inf", "-inf", 1},
      {N, 100, "50.0", "-inf", "-inf", 1},
      {N, 200, "50.0", "-inf", "-inf", 1},
      {P, 2500, "1.0", "-3.0", "-3.0", 0},
      {HS, 8000, " 6dB", "0.0", "0.0", 0}},
     0},
    {"60 Hz hum removal",
     {{LS, 63, " 6dB", "0.0", "0.0", 0},
      {P, 250, "1.0", "0.0", "0.0", 0},
      {N, 60, "50.0", "-inf", "-inf", 1},
      {N, 120, "50.0", "-inf", "-inf", 1},
      {N, 240, "25.0", "-inf", "-inf", 1},
      {P, 2500, "1.0", "-3.0", "-3.0", 0},
      {HS, 8000, " 6dB", "0.0", "0.0", 0}},
     0},
    {"AM radio",
     {{LS, 136, " 9dB", "-18.0", "-18.0", 1},
      {LS, 136, " 9dB", "-13.0", "-13.0", 1},
      {P, 136, "1.0", "12.5", "12.5", 1},
      {P, 1000, "1.0", "0.0", "0.0", 0},
      {P, 3800, "1.0", "12.5", "12.5", 1},
      {HS, 3800, " 9dB", "-13.0", "-13.0", 1},
      {HS, 3800, " 9dB", "-18.0", "-18.0", 1}},
     1},
    {"Phone",
     {{LS, 318, " 9dB", "-18.0", "-18.0", 1},
      {LS, 318, " 9dB", "-12.0", "-12.0", 1},
      {P, 318, "1.5", "12.5", "12.5", 1},
      {P, 1000, "1.0", "0.0", "0.0", 0},
      {P, 2970, "1.6", "12.5", "12.5", 1},
      {HS, 2970, " 9dB", "-12.0", "-12.0", 1},
      {HS, 2970, " 9dB", "-18.0", "-18.0", 1}},
     1},
};

// Expects one 16-byte row of the text table. A longer text is cut to 15 characters and still ends
// with a null.
void Put(char* out, const char* text) {
    std::snprintf(out, 16, "%s", text);
}

}  // namespace

// A number outside the table yields an all-zero result, whose null name is the sign by which
// ApplyTrevkaEQFactoryProgram knows that there is nothing to apply.
TrevkaEQFactoryTexts TrevkaEQFactoryProgram(int32_t number) {
    TrevkaEQFactoryTexts t{};
    if (number < 0 || number >= kTrevkaEQFactoryProgramCount) return t;
    const Program& p = kPrograms[number];
    t.name = p.name;
    for (int32_t b = 0; b < 7; ++b) {
        const Band& band = p.band[b];
        // Points at the band's first row in the table, so text[k] is the parameter of kind k. For
        // b = 2 the block starts at row 14, which puts the width at 18 and the gains at 19 and 20.
        char(*text)[16] = t.text + 7 * b;
        // Both switches get the same text, so applying them one after the other leaves the twins
        // equal.
        Put(text[0], band.on ? "1.000000" : "0.000000");
        Put(text[1], band.on ? "1.000000" : "0.000000");
        // The call converts the integer type to the double that "%.0f" needs, so 3 becomes "3".
        TrevkaFormat(text[2], 16, "%.0f", band.type);
        // One decimal below 1000 Hz ("63.0"), the five-character integer form above (" 1500").
        TrevkaFormat(text[3], 16, band.frequency < 1000.0f ? "%.1f" : "%5.0f", band.frequency);
        Put(text[4], band.width);
        Put(text[5], band.gainL);
        Put(text[6], band.gainR);
    }
    // From here on the programs differ only in parameter 53. The differences (58, 59) and the
    // editor's parameters from 60 up get no text, so this table sets nothing for them directly.
    for (int32_t i = 49; i <= 52; ++i) Put(t.text[i], "0.0");
    Put(t.text[53], p.softSat ? "1" : "0");
    Put(t.text[54], "0");
    Put(t.text[55], "0.0");
    Put(t.text[56], "0.0");
    Put(t.text[57], "1");
    return t;
}

// The result depends on what the working program held before. Applied in table order, program 8
// makes its third band a notch, and the "-inf" gains at 19 and 20 leave the 3.0 that "Bass Guitar"
// set there. Inserting or reordering rows can therefore change the stored gains of notch bands
// further down.
void ApplyTrevkaEQFactoryProgram(GPFVstPreset& working, int32_t number) {
    const TrevkaEQFactoryTexts t = TrevkaEQFactoryProgram(number);
    if (t.name == nullptr) return;
    // The count must match the rows of the text table. A text that is refused does not stop the
    // loop, so the remaining parameters and the name are still set.
    for (int32_t i = 0; i < 58; ++i) working.SetFromDisplay(i, t.text[i]);
    working.SetName(t.name);
}

}  // namespace GenericPluginFramework
