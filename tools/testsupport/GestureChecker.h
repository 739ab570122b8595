// Reads an editor's record of host calls the way a host records automation, and names what a host
// could not record: an automation outside a gesture of its own index, a gesture begun twice or
// ended without a begin, an automation repeating the one before it, a gesture left open.
// Records are words, "b3 a3=0.25 e3": 'b' begin edit, 'a' automate (with the value), 'e' end edit;
// a 'u' (the plug-in asked the host to update its display) belongs to no gesture and is passed over.
#pragma once

#include <initializer_list>
#include <string>

namespace testsupport {

// The faults of a record, "" for a well-formed one.
std::string GestureFaults(const std::string& record);

// The words of a record that concern these indexes.
std::string OnlyIndexes(const std::string& record, std::initializer_list<int> indexes);

// vsthost's --print-edits lines ("beginEdit 3", "automate 3 0.250", "endEdit 3") as a record;
// other lines are passed over.
std::string RecordFromEditLines(const std::string& lines);

}  // namespace testsupport
