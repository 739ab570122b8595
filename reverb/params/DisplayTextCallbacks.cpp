/*
 * Turns a parameter value into a fixed word for the display, or declines so that the number is
 * shown. Each formatter reduces the value to one float comparison and hands the outcome to Choose,
 * which always writes, or to OffWhen, which writes only when the comparison holds.
 */
#include "reverb/params/DisplayTextCallbacks.h"

namespace Kelmora {
namespace {

bool Choose(std::string& text, bool condition, const char* yes, const char* no) {
    text = condition ? yes : no;
    return true;
}

bool OffWhen(std::string& text, bool condition) {
    if (!condition) return false;
    text = "off";
    return true;
}

}  // namespace

// Comparisons are in single precision and exact; NaN fails every test.
bool FormatOnOff(std::string& text, ParameterValue value) {
    return Choose(text, value.ToFloat() == 1.0f, "on", "off");
}
bool FormatBitDepth(std::string& text, ParameterValue value) {
    return Choose(text, value.ToFloat() == 1.0f, "64 Bit", "32 Bit");
}
bool FormatLowHigh(std::string& text, ParameterValue value) {
    return Choose(text, value.ToFloat() == 1.0f, "High", "Low");
}
bool FormatOffAtZero(std::string& text, ParameterValue value) {
    return OffWhen(text, value.ToFloat() == 0.0f);
}
bool FormatOffAbove19999(std::string& text, ParameterValue value) {
    return OffWhen(text, value.ToFloat() > 19999.0f);
}
// 20.99 reads "off", while 21 itself goes to the number.
bool FormatOffBelow21(std::string& text, ParameterValue value) {
    return OffWhen(text, value.ToFloat() < 21.0f);
}

}  // namespace Kelmora
