#pragma once
// A number as a user types it into a value field or a host's text entry, read the same way in
// every locale and in every plug-in:
//
// - An optional sign, digits and at most one separator: "440", "-6.5", ".5", "+3".
// - A point is always the decimal point ("1.000" is one): the plug-ins show their numbers so.
// - A comma is a decimal comma ("1,5", "1,50", "-1,5dB", "1,5k", "0,250") unless it could just as
//   well be a thousands separator: 1 to 3 digits before it, the first not 0, and exactly 3 after
//   it ("1,000", "2,500 Hz", "-1,000", "1,500k"). Such a text means a thousand times more or less
//   depending on who typed it, so it is no number; nor is a grouped thousand with a point
//   ("1,000.5") or more than one separator ("1.2.3", "1,2,3").
// - After the number, optionally, "k" (thousands) and then optionally one of `units`, matched
//   without regard to case; blanks may stand around the text and between the number, the "k" and
//   the unit ("2 k Hz", "2k Hz", "2 kHz", " 440 hz "), never inside the number ("1 000", "- 6").
// - Anything else makes the whole text no number ("12abc", "0x10", "1e3", "2k5", "inf"), so the
//   field keeps its old value instead of taking the part it could read.
#include <initializer_list>
#include <optional>
#include <string_view>

namespace platform::os {

std::optional<double> ParseTypedNumber(std::string_view text,
                                       std::initializer_list<std::string_view> units = {});

}  // namespace platform::os
