#include "platform/vstgui/TextFit.h"

#include <vector>

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/FallbackText.h"

namespace {

const char* const kEllipsis = "\xE2\x80\xA6";

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string WithEllipsis(const std::string& text, std::size_t length) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    return text.substr(0, length) + kEllipsis;
}

}  // namespace

std::string FitTextWithEllipsis(CDrawContext& context, const std::string& raw, long width) {
    // The text as it is drawn: a single-byte name cut as it is would end in a broken character
    // and, with the ellipsis after it, be drawn as another code page's letters.
    const std::string text = kittext::cleanUtf8(raw);
    if (context.getStringWidth(text.c_str()) <= width) return text;
    // Character boundaries, then the longest start (found by halving) that fits with the ellipsis.
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || !IsContinuationByte(text[i])) ends.push_back(i);
    }
    std::size_t low = 0, high = ends.size();  // ends[0..low) fit, ends[high..) do not
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (context.getStringWidth(WithEllipsis(text, ends[middle]).c_str()) <= width) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return WithEllipsis(text, low == 0 ? 0 : ends[low - 1]);
}
