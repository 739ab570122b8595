// A cursor over a private copy of a text: skips and reads tokens by character sets and tests
// prefixes. The preference store reads its text lines and byte lists with it.
#pragma once

#include <cstdint>
#include <memory>

class ICommonString;

class CommonStringParser {
public:
    CommonStringParser() = default;
    explicit CommonStringParser(const char* text) { SetText(text); }
    explicit CommonStringParser(const ICommonString* text) { SetText(text); }
    CommonStringParser(const CommonStringParser&) = delete;
    CommonStringParser& operator=(const CommonStringParser&) = delete;
    virtual ~CommonStringParser() = default;

    CommonStringParser& SetText(const char* text);
    CommonStringParser& SetText(const ICommonString* text);
    int32_t SetPosition(int32_t position);
    void Advance(int32_t count);
    int32_t SkipUntil(const char* set);
    int32_t SkipWhile(const char* set);
    int32_t ReadCount(ICommonString* out, int32_t count);
    int32_t ReadUntil(ICommonString* out, const char* set);
    int32_t ReadWhile(ICommonString* out, const char* set);
    int32_t StartsWith(const char* prefix) const;
    int32_t RestConsistsOf(const char* set) const;
    int32_t RestContainsAny(const char* set) const;

    int32_t GetPosition() const { return position_; }
    int32_t GetLength() const { return length_; }
    bool AtEnd() const { return position_ >= length_; }
    const char* Rest() const { return text_ ? text_.get() + position_ : ""; }

private:
    int32_t Run(const char* set, bool inSet) const;
    int32_t Take(ICommonString* out, int32_t count);

    std::unique_ptr<char[]> text_;
    int32_t length_ = 0;
    int32_t position_ = 0;
};
