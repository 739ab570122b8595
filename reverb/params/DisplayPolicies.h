#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "reverb/params/DisplayTextCallbacks.h"

namespace Kelmora {

// A shared, reference-counted list of texts for indexed displays. The creator holds the first share;
// every indexed display that shows the list holds one more. The count is atomic because parameter
// copies that share one list may be made and destroyed on different threads (host and editor).
class CIndexedStrings {
public:
    // Copies names[0..count-1]; a count of 0 or less gives the single text "Dummy", so a list is
    // never empty. The creator holds one share and gives it up with Release().
    CIndexedStrings(const char* const* names, int count);
    CIndexedStrings(const CIndexedStrings&) = delete;
    CIndexedStrings& operator=(const CIndexedStrings&) = delete;

    void AddRef() noexcept;
    // Gives up one share; the last holder destroys the list.
    void Release() noexcept;
    int GetHolderCount() const noexcept { return holders_.load(std::memory_order_acquire); }

    const std::vector<std::string>& GetTexts() const noexcept { return texts_; }

private:
    ~CIndexedStrings() = default;

    std::vector<std::string> texts_;
    std::atomic<int> holders_{0};
};

// printf-style display format and scanf-style parse format for one value of T (float or int).
// Texts are made and read in the classic "C" locale whatever locale the host has set. A format that
// does not hold exactly one conversion fitting T is never passed to the C library: it shows as an
// empty text and parses nothing.
template <typename T>
class CVstDisplayStandard {
public:
    CVstDisplayStandard();
    // Both formats stored whole; only the setters cut them to 24 characters.
    CVstDisplayStandard(const std::string& displayFormat, const std::string& parseFormat);
    CVstDisplayStandard(const CVstDisplayStandard&) = default;
    CVstDisplayStandard& operator=(const CVstDisplayStandard&) = default;
    virtual ~CVstDisplayStandard() = default;

    // The formatted text, at most 64 characters.
    virtual std::string ValueToText(T value) const;
    // True and *out written when the parse format converts one item (a finite number within T).
    virtual bool TextToValue(const std::string& text, T* out) const;
    // A value as a user types it: with a plain parse format ("%f", "%i") the whole text must be
    // one number, optionally followed by "k" (thousands) and the parameter's unit; a decimal
    // comma reads as a point. "0x10", "2.5.6" or "12abc" are refused rather than read in part.
    // An integer display refuses a number with a fraction. Other parse formats go through
    // TextToValue.
    virtual bool TypedTextToValue(const std::string& text, std::string_view unit, T* out) const;
    virtual void SetDisplayFormat(const std::string& format);
    virtual const std::string& GetDisplayFormat() const { return displayFormat_; }
    virtual void SetParseFormat(const std::string& format);
    virtual const std::string& GetParseFormat() const { return parseFormat_; }

private:
    std::string displayFormat_;
    std::string parseFormat_;
};

// A standard display that asks its text callback first.
template <typename T>
class CVstDisplayModule : public CVstDisplayStandard<T> {
public:
    using CVstDisplayStandard<T>::CVstDisplayStandard;

    // The callback's text whole when it answers true, the display format's text otherwise.
    std::string ValueToText(T value) const override;

    DisplayTextCallback textCallback = nullptr;  // public setting
};

// A linear gain shown in decibels: "-oo" at or below the lower limit (or NaN), 20*log10(g) otherwise,
// with results within 0.01 dB of zero shown as exactly 0. Typed decibels read back as a gain.
template <typename T>
class CVstDisplayLevel : public CVstDisplayStandard<T> {
public:
    using CVstDisplayStandard<T>::CVstDisplayStandard;

    std::string ValueToText(T value) const override;
    // "-oo" does not scan; a decibel figure whose gain is not a finite float is refused.
    bool TextToValue(const std::string& text, T* out) const override;
    // Typed decibels (as the standard display reads them) become a gain.
    bool TypedTextToValue(const std::string& text, std::string_view unit, T* out) const override;
    virtual void SetLowerLimit(T limit) { lowerLimit_ = limit; }
    T GetLowerLimit() const { return lowerLimit_; }

private:
    T lowerLimit_ = 0;
};

// Shows the text at the value's position in a shared CIndexedStrings; parses nothing.
template <typename T>
class CVstDisplayIndexed : public CVstDisplayStandard<T> {
public:
    using CVstDisplayStandard<T>::CVstDisplayStandard;
    CVstDisplayIndexed() = default;
    CVstDisplayIndexed(const CVstDisplayIndexed& source);
    CVstDisplayIndexed& operator=(const CVstDisplayIndexed& source);
    ~CVstDisplayIndexed() override;

    // "No indexed Strings" without a list; an index past the end shows the last text, a negative
    // one the first.
    std::string ValueToText(T value) const override;
    bool TextToValue(const std::string& text, T* out) const override;
    // No numbers: the names are matched by the parameter against what the display shows.
    bool TypedTextToValue(const std::string& text, std::string_view unit, T* out) const override;
    // Takes a share of the new list before giving up the old one, so handing the display the list it
    // already holds keeps it alive. Null leaves the display without a list.
    virtual void SetIndexedStrings(CIndexedStrings* list);
    const CIndexedStrings* GetIndexedStrings() const { return list_; }

private:
    CIndexedStrings* list_ = nullptr;
};

extern template class CVstDisplayStandard<float>;
extern template class CVstDisplayStandard<int>;
extern template class CVstDisplayModule<float>;
extern template class CVstDisplayModule<int>;
extern template class CVstDisplayLevel<float>;
extern template class CVstDisplayIndexed<int>;

}  // namespace Kelmora
