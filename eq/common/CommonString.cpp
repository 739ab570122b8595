/*
 * Holds a text as an owned, NUL-terminated buffer plus its length, and builds editing, searching,
 * formatting and streaming on that pair. Edits that change the length describe the result as up to
 * three pieces and end in Assign, which fills a fresh buffer before it lets the old one go. An
 * object without a buffer is null: it reads as empty text, and IsNull tells it from an allocated
 * empty string. Pointers into the buffer that GetText, GetTextAt or GetTextFrom hand out become
 * stale at the next Assign.
 */
#include "eq/common/CommonString.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "eq/common/CommonStream.h"

namespace {
const char kEmpty[1] = {0};
}

CommonString::CommonString(const CommonString& other) {
    // A null source leaves the copy null as well. The assignment operators differ: they go through
    // SetText, which allocates even for empty text.
    if (other.buffer_) Assign(other.buffer_.get(), other.length_);
}

CommonString::CommonString(const char* text) {
    SetText(text);
}

CommonString::CommonString(const ICommonString* source) {
    // A null source leaves this string null, whereas a null char pointer given to the other
    // constructor yields an allocated empty string.
    if (source != nullptr) SetText(source->GetText());
}

CommonString& CommonString::operator=(const CommonString& other) {
    if (this != &other) SetText(other.GetText());
    return *this;
}

CommonString& CommonString::operator=(const ICommonString& other) {
    if (this != &other) SetText(other.GetText());
    return *this;
}

CommonString& CommonString::operator=(const char* text) {
    SetText(text);
    return *this;
}

CommonString& CommonString::operator+=(const ICommonString& other) {
    const char* t = other.GetText();
    // Appending a string to itself works, because Assign reads both pieces before it frees the old
    // buffer.
    Assign(GetText(), length_, t, std::strlen(t));
    return *this;
}

CommonString operator+(const ICommonString& left, const ICommonString& right) {
    CommonString result(left.GetText());
    result += right;
    return result;
}

const char* CommonString::GetText() const {
    return buffer_ ? buffer_.get() : kEmpty;
}

int32_t CommonString::GetLength() const {
    return static_cast<int32_t>(length_);
}

CommonResult CommonString::SetText(const char* text) {
    if (text == nullptr) text = kEmpty;
    Assign(text, std::strlen(text));
    return CommonCode::Success;
}

CommonResult CommonString::SetString(const ICommonString* source) {
    return SetText(source != nullptr ? source->GetText() : kEmpty);
}

// The allocation comes before any member changes, so running out of memory leaves the old text in
// place.
void CommonString::Assign(const char* a, size_t na, const char* b, size_t nb, const char* c, size_t nc) {
    const size_t length = na + nb + nc;
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[BufferSizeFor(length)]);
    if (!fresh) CommonThrow(CommonCode::OutOfMemory);
    char* p = fresh.get();
    if (na) std::memcpy(p, a, na);
    if (nb) std::memcpy(p + na, b, nb);
    if (nc) std::memcpy(p + na + nb, c, nc);
    p[length] = 0;
    // The pieces may live in the old buffer; it is freed only now.
    buffer_ = std::move(fresh);
    // Measured again instead of taken from the sum, so that a NUL inside a piece ends the text:
    // the four bytes 'a', 'b', 0, 'c' give length 2.
    length_ = std::strlen(buffer_.get());
}

int32_t CommonString::IsEqual(const ICommonString& other) const {
    return std::strcmp(GetText(), other.GetText()) == 0 ? 1 : 0;
}

int32_t CommonString::Compare(const ICommonString& other) const {
    const int c = std::strcmp(GetText(), other.GetText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const char* CommonString::GetTextAt(int32_t index) const {
    // An index equal to the length is accepted and yields the terminator, that is, an empty text.
    if (!buffer_ || index < 0 || static_cast<size_t>(index) > length_) return kEmpty;
    return buffer_.get() + index;
}

const char* CommonString::GetTextFrom(int32_t index) const {
    // Out of range falls back to the whole text, where GetTextAt gives an empty one.
    if (index < 0 || static_cast<size_t>(index) > length_) return GetText();
    return GetText() + index;
}

int32_t CommonString::Find(const ICommonString& pattern) const {
    // An empty pattern is found at 0, as strstr defines it.
    const char* hit = std::strstr(GetText(), pattern.GetText());
    return hit ? static_cast<int32_t>(hit - GetText()) : -1;
}

int32_t CommonString::FindChar(char c, bool fromEnd) const {
    const char* t = GetText();
    const char* hit = fromEnd ? std::strrchr(t, c) : std::strchr(t, c);
    // strchr and strrchr also match the terminator, so a search for NUL has to be turned down
    // here.
    if (hit == nullptr || (c == 0)) return -1;
    return static_cast<int32_t>(hit - t);
}

int CommonString::Scan(const char* format, void* out) const {
    return std::sscanf(GetText(), format, out);
}

// A position at or past the end appends and returns the old length; a negative one inserts at the
// front. Inserting "XY" into "abcd" at 2 joins "ab", "XY" and "cd" and returns 2.
int32_t CommonString::Insert(const ICommonString& text, int32_t position) {
    const char* t = text.GetText();
    if (t == nullptr) return -1;
    const size_t n = std::strlen(t);
    if (position >= 0 && static_cast<size_t>(position) >= length_) {
        const int32_t old = GetLength();
        Assign(GetText(), length_, t, n);
        return old;
    }
    if (position < 0) position = 0;
    const char* s = GetText();
    Assign(s, position, t, n, s + position, length_ - position);
    return position;
}

// Joins what lies before and after the gap: removing 3 at position 2 from "abcdef" keeps "ab" and
// "f". A count that runs past the end cuts the text at position, and a bad position or count
// returns -1 with the text unchanged.
int32_t CommonString::Remove(int32_t position, int32_t count) {
    if (position < 0 || count < 0 || static_cast<size_t>(position) > length_) return -1;
    const char* s = GetText();
    if (static_cast<size_t>(position) + static_cast<size_t>(count) > length_) {
        Assign(s, position);
    } else {
        Assign(s, position, s + position + count, length_ - position - count);
    }
    return position;
}

int32_t CommonString::RemoveFirst(const ICommonString& pattern) {
    if (std::strcmp(GetText(), pattern.GetText()) == 0) {
        SetText("");
        return 0;
    }
    const int32_t k = Find(pattern);
    if (k >= 0) Remove(k, static_cast<int32_t>(std::strlen(pattern.GetText())));
    return k;
}

// Returns where the replacement went in. When the whole text equals the search text it is replaced
// too, but the result is -1, so -1 alone does not mean that nothing changed.
int32_t CommonString::ReplaceFirst(const ICommonString& find, const ICommonString& replace) {
    if (std::strcmp(find.GetText(), replace.GetText()) == 0) return -1;
    if (std::strcmp(GetText(), find.GetText()) == 0) {
        SetText(CommonString(replace.GetText()).GetText());
        return -1;
    }
    const int32_t k = Find(find);
    if (k < 0) return -1;
    const CommonString replacement(replace.GetText());  // replace may be this string
    Remove(k, static_cast<int32_t>(std::strlen(find.GetText())));
    Insert(replacement, k);
    return k;
}

int32_t CommonString::ReplaceAll(const ICommonString& find, const ICommonString& replace) {
    if (std::strcmp(find.GetText(), replace.GetText()) == 0) return -1;
    // Both arguments are copied because either may be this string, whose text changes during the
    // loops.
    const CommonString what(find.GetText());
    const CommonString with(replace.GetText());
    // An empty search text would match at every position.
    if (what.GetLength() == 0) return -1;
    // The rule is to search from the start again after each replacement, so that a
    // replacement that forms a new occurrence with its neighbours is replaced too. That ends
    // for certain only while the text shrinks; a replacement as long as the search text or
    // longer (it may contain it) searches on behind each inserted text instead.
    if (with.length_ < what.length_) {
        int32_t last = -1;
        // For "aabb" with "ab" replaced by nothing, the first pass removes at 1 and leaves "ab";
        // the second matches the whole text, empties it and returns -1, so the result is 1.
        // Stopping on that -1 misses nothing, since the shorter replacement cannot contain the
        // search text.
        for (int32_t k = ReplaceFirst(what, with); k >= 0; k = ReplaceFirst(what, with)) last = k;
        return last;
    }
    if (IsEqual(what)) {
        SetText(with.GetText());
        return -1;
    }
    int32_t last = -1;
    size_t from = 0;
    for (;;) {
        if (from > length_) break;
        const char* hit = std::strstr(GetText() + from, what.GetText());
        if (hit == nullptr) break;
        const size_t k = static_cast<size_t>(hit - GetText());
        const char* s = GetText();
        Assign(s, k, with.GetText(), with.length_, s + k + what.length_, length_ - k - what.length_);
        last = static_cast<int32_t>(k);
        // Continuing behind the inserted text keeps it from being matched again: "aXa" with "a"
        // replaced by "aa" is changed at 0, then searched from 2, changed at 3, and ends as
        // "aaXaa".
        from = k + with.length_;
    }
    return last;
}

void CommonString::MakeUpper() {
    if (!buffer_) return;
    // The cast to unsigned char is required because toupper is undefined for negative values other
    // than EOF, which a signed char above 127 would give.
    for (size_t i = 0; i < length_; ++i)
        buffer_[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer_[i])));
}

void CommonString::MakeLower() {
    if (!buffer_) return;
    for (size_t i = 0; i < length_; ++i)
        buffer_[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(buffer_[i])));
}

// Takes at most count characters of source from start and returns how many there were: start 2 and
// count 10 on "abcdef" give "cdef" and 4. A start outside the source or a count below 1 copies the
// whole source and returns -1.
int32_t CommonString::SetMid(const ICommonString& source, int32_t start, int32_t count) {
    const char* s = source.GetText();
    const size_t n = std::strlen(s);
    if (start < 0 || static_cast<size_t>(start) > n || count < 1) {
        // The copy is skipped when the text is already the same, except for a null string, which
        // compares equal to an empty source but still has to get a buffer.
        if (std::strcmp(GetText(), s) != 0 || IsNull()) Assign(s, n);
        return -1;
    }
    const size_t take = std::min(static_cast<size_t>(count), n - static_cast<size_t>(start));
    Assign(s + start, take);
    return static_cast<int32_t>(take);
}

void CommonString::Format(const char* format, ...) {
    // Output beyond 2047 characters is cut off. Formatting into a local array first also lets the
    // arguments point into this string's own text.
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SetText(text);
}

// The unit grows with the value: 1500 gives "1.500 sec", 61500 gives "1 min 1 sec" and 3725000
// gives "1 h 2 min 5 sec". Milliseconds are dropped from one minute on.
void CommonString::FormatDuration(int32_t ms) {
    if (ms < 60000) {
        Format("%d.%03d sec", ms / 1000, ms % 1000);
    } else if (ms < 3600000) {
        Format("%d min %d sec", (ms / 60000) % 60, (ms / 1000) % 60);
    } else {
        Format("%d h %d min %d sec", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60);
    }
}

// The two digits after the comma are hundredths of the unit, truncated and not rounded: for 1536
// the remainder 512 * 100 / 1024 is 50, giving "1,50 kBytes".
void CommonString::FormatByteSize(int64_t n) {
    if (n < 1024) {
        Format("%d bytes", static_cast<int>(n));
    } else if (n < 0x100000) {
        Format("%d,%02d kBytes", static_cast<int>(n / 1024), static_cast<int>(((n % 1024) * 100) / 1024));
    } else if (n < 0x40000000) {
        Format("%d,%02d MBytes", static_cast<int>(n / 0x100000),
               static_cast<int>((((n / 1024) % 1024) * 100) / 1024));
    } else {
        Format("%d,%02d GBytes", static_cast<int>(n / 0x40000000),
               static_cast<int>((((n / 0x100000) % 1024) * 100) / 1024));
    }
}

void CommonString::WriteToStream(IUnknown* stream) const {
    CommonStreamWrapper out(stream);
    out << int32_t{1};
    const int32_t n = GetLength();
    out << n;
    // The terminator is not stored. A null string is written with length 0 and therefore reads
    // back as an empty string that is not null.
    out.Write(GetText(), n);
}

void CommonString::ReadFromStream(IUnknown* stream) {
    CommonStreamWrapper in(stream);
    int32_t marker = 0;
    int32_t n = 0;
    in >> marker >> n;
    // A stored length is outside data: it must be plausible for what the stream still holds.
    ICommonStream* s = in.Get();
    if (n < 0 || n > s->GetSize() - s->GetPosition()) CommonThrow(CommonCode::EndOfStream);
    // The extra byte keeps the vector non-empty, so there is a valid pointer to pass on even when
    // n is 0.
    std::vector<char> text(static_cast<size_t>(n) + 1, 0);
    if (n > 0 && in.Read(text.data(), n) != n) CommonThrow(CommonCode::EndOfStream);
    // The text is replaced only after the complete read, so a short stream leaves the old one
    // untouched.
    Assign(text.data(), static_cast<size_t>(n));
}
