/*
 * Turns printed edit lines into a record of space-separated words, narrows a record to some
 * indexes, and checks one for faults. The check walks the words in order and keeps, for each
 * index, whether a gesture is open and which automation came last. Nothing is kept between calls.
 */
#include "tools/testsupport/GestureChecker.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace testsupport {

namespace {

int IndexOf(const std::string& word) {
    // Skips the letter and stops at the first non-digit, so "a3=0.25" gives 3.
    return static_cast<int>(std::strtol(word.c_str() + 1, nullptr, 10));
}

}  // namespace

std::string GestureFaults(const std::string& record) {
    std::map<int, bool> open;
    std::map<int, std::string> last;
    std::ostringstream faults;
    std::istringstream in(record);
    std::string word;
    while (in >> word) {
        if (word[0] == 'u') continue;
        const int index = IndexOf(word);
        switch (word[0]) {
            case 'b':
                if (open[index]) faults << "nested " << word << "; ";
                open[index] = true;
                // A new gesture may start with the value the last one ended on: "b3 a3=0.5 e3 b3
                // a3=0.5 e3" has no fault.
                last[index].clear();
                break;
            case 'e':
                if (!open[index]) faults << "unbegun " << word << "; ";
                open[index] = false;
                break;
            default:
                if (!open[index]) faults << "outside " << word << "; ";
                // Compares the words as text, so "a3=0.5" and "a3=0.50" count as different.
                if (last[index] == word) faults << "repeated " << word << "; ";
                last[index] = word;
        }
    }
    for (const auto& [index, isOpen] : open)
        if (isOpen) faults << "left open " << index << "; ";
    return faults.str();
}

std::string OnlyIndexes(const std::string& record, std::initializer_list<int> indexes) {
    std::istringstream in(record);
    std::string word, kept;
    while (in >> word) {
        if (word[0] == 'u') continue;
        for (int index : indexes)
            if (IndexOf(word) == index) kept += (kept.empty() ? "" : " ") + word;
    }
    return kept;
}

std::string RecordFromEditLines(const std::string& lines) {
    std::istringstream in(lines);
    std::string line, record;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string call, value;
        int index = 0;
        // Passes over lines that do not start with a word and a number.
        if (!(words >> call >> index)) continue;
        // The value is copied as text: "automate 3 0.250" becomes "a3=0.250". An automate line
        // without a value is passed over.
        std::string word;
        if (call == "beginEdit")
            word = "b" + std::to_string(index);
        else if (call == "endEdit")
            word = "e" + std::to_string(index);
        else if (call == "automate" && words >> value)
            word = "a" + std::to_string(index) + "=" + value;
        else
            continue;
        record += (record.empty() ? "" : " ") + word;
    }
    return record;
}

}  // namespace testsupport
