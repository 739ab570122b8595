/*
 * Walks a cursor through a private copy of a text. Run measures how far characters inside or
 * outside a set reach from the cursor; the skip methods move by that distance, the read methods
 * also hand the characters out through Take, and the tests leave the cursor where it is. The
 * cursor stays between 0 and the text length, which the length arithmetic relies on.
 */
#include "eq/common/CommonStringParser.h"

#include <cstring>
#include <new>
#include <string>

#include "eq/common/CommonString.h"

// A null or oversized text, or a failed allocation, leaves the parser empty. The text must not
// point into the parser's own copy, which is freed first.
CommonStringParser& CommonStringParser::SetText(const char* text) {
    text_.reset();
    length_ = 0;
    position_ = 0;
    if (text == nullptr) return *this;
    const size_t n = std::strlen(text);
    if (n > 0x7FFFFFFE) return *this;
    text_.reset(new (std::nothrow) char[n + 1]);
    if (!text_) return *this;
    std::memcpy(text_.get(), text, n + 1);
    length_ = static_cast<int32_t>(n);
    return *this;
}

CommonStringParser& CommonStringParser::SetText(const ICommonString* text) {
    // A null object keeps the current text and cursor, unlike a null char pointer, which clears
    // them.
    if (text != nullptr) SetText(text->GetText());
    return *this;
}

int32_t CommonStringParser::SetPosition(int32_t position) {
    if (position < 0) position = 0;
    position_ = position < length_ ? position : length_;
    // Returns the request with negatives raised to 0, not the clamped cursor: 9 on a text of
    // length 5 moves to 5 but returns 9.
    return position;
}

void CommonStringParser::Advance(int32_t count) {
    if (count < 0) count = 0;
    // Comparing with the remaining length first keeps the sum from overflowing.
    position_ = count > length_ - position_ ? length_ : position_ + count;
}

int32_t CommonStringParser::Run(const char* set, bool inSet) const {
    int32_t n = 0;
    // On "12, 7" from 0 with the digits as set, inSet true gives 2 and inSet false gives 0.
    for (int32_t i = position_; i < length_; ++i, ++n)
        if ((std::strchr(set, text_[i]) != nullptr) != inSet) break;
    return n;
}

int32_t CommonStringParser::SkipUntil(const char* set) {
    if (set == nullptr) return 0;
    const int32_t n = Run(set, false);
    position_ += n;
    return n;
}

int32_t CommonStringParser::SkipWhile(const char* set) {
    if (set == nullptr) return 0;
    const int32_t n = Run(set, true);
    position_ += n;
    return n;
}

int32_t CommonStringParser::Take(ICommonString* out, int32_t count) {
    // Rest() runs to the end of the text, so the token needs its own terminated copy. The count
    // must not exceed what is left; callers pass a clamped count or a result of Run.
    out->SetText(std::string(Rest(), static_cast<size_t>(count)).c_str());
    position_ += count;
    return count;
}

int32_t CommonStringParser::ReadCount(ICommonString* out, int32_t count) {
    if (out == nullptr) return 0;
    out->SetText("");
    if (count <= 0) return 0;
    return Take(out, count < length_ - position_ ? count : length_ - position_);
}

// The delimiter is not consumed: reading "a;b" until ";" gives "a" and stops on the ";", which
// SkipWhile can then pass.
int32_t CommonStringParser::ReadUntil(ICommonString* out, const char* set) {
    if (out == nullptr || set == nullptr) return 0;
    return Take(out, Run(set, false));
}

int32_t CommonStringParser::ReadWhile(ICommonString* out, const char* set) {
    if (out == nullptr || set == nullptr) return 0;
    return Take(out, Run(set, true));
}

int32_t CommonStringParser::StartsWith(const char* prefix) const {
    if (prefix == nullptr || *prefix == 0) return 0;
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(length_ - position_) >= n && std::memcmp(Rest(), prefix, n) == 0 ? 1 : 0;
}

int32_t CommonStringParser::RestConsistsOf(const char* set) const {
    if (set == nullptr) return 0;
    // At the end of the text both sides are 0, so an empty rest counts as consisting of the set,
    // while RestContainsAny returns 0 there.
    return Run(set, true) == length_ - position_ ? 1 : 0;
}

int32_t CommonStringParser::RestContainsAny(const char* set) const {
    if (set == nullptr) return 0;
    return Run(set, false) < length_ - position_ ? 1 : 0;
}
