// The library's text value: an owned copy of an 8-bit, NUL-terminated string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "eq/common/CommonResult.h"

struct IUnknown;

// The plain text interface through which the library's interfaces pass texts.
class ICommonString {
public:
    virtual const char* GetText() const = 0;
    virtual int32_t GetLength() const = 0;
    virtual CommonResult SetText(const char* text) = 0;
    virtual CommonResult SetString(const ICommonString* source) = 0;
    virtual int32_t GetReserved() const = 0;
    virtual ~ICommonString() = default;
};

class CommonString : public ICommonString {
public:
    CommonString() = default;
    CommonString(const CommonString& other);
    CommonString(const char* text);  // NOLINT: implicit on purpose, texts mix freely
    explicit CommonString(const ICommonString* source);
    ~CommonString() override = default;

    CommonString& operator=(const CommonString& other);
    CommonString& operator=(const ICommonString& other);
    CommonString& operator=(const char* text);
    CommonString& operator+=(const ICommonString& other);
    friend CommonString operator+(const ICommonString& left, const ICommonString& right);

    // ICommonString
    const char* GetText() const override;
    int32_t GetLength() const override;
    CommonResult SetText(const char* text) override;
    CommonResult SetString(const ICommonString* source) override;
    int32_t GetReserved() const override { return 0; }

    int32_t IsNull() const { return buffer_ ? 0 : 1; }
    int32_t IsEqual(const ICommonString& other) const;
    int32_t Compare(const ICommonString& other) const;
    const char* GetTextAt(int32_t index) const;
    const char* GetTextFrom(int32_t index) const;
    int32_t Find(const ICommonString& pattern) const;
    int32_t FindChar(char c, bool fromEnd) const;
    int Scan(const char* format, void* out) const;

    int32_t Insert(const ICommonString& text, int32_t position);
    int32_t Remove(int32_t position, int32_t count);
    int32_t RemoveFirst(const ICommonString& pattern);
    int32_t ReplaceFirst(const ICommonString& find, const ICommonString& replace);
    int32_t ReplaceAll(const ICommonString& find, const ICommonString& replace);
    void MakeUpper();
    void MakeLower();
    int32_t SetMid(const ICommonString& source, int32_t start, int32_t count);
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatDuration(int32_t milliseconds);
    void FormatByteSize(int64_t bytes);

    // Stream form: u32 1, u32 length, the characters (little-endian, as in memory).
    void WriteToStream(IUnknown* stream) const;
    void ReadFromStream(IUnknown* stream);

    // Bytes allocated for the text: the smallest multiple of 8 that is at least length + 2.
    size_t GetBufferSize() const { return buffer_ ? BufferSizeFor(length_) : 0; }
    static size_t BufferSizeFor(size_t length) { return (length + 9) - ((length + 9) % 8); }

    friend bool operator==(const CommonString& a, const CommonString& b) { return a.IsEqual(b) == 1; }

private:
    // Replaces the text by the concatenation of up to three pieces; the pieces may point into
    // the current text because the old buffer is freed only after the new one is filled.
    void Assign(const char* a, size_t na, const char* b = nullptr, size_t nb = 0, const char* c = nullptr,
                size_t nc = 0);

    std::unique_ptr<char[]> buffer_;
    size_t length_ = 0;
};
