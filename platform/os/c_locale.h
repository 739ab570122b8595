#pragma once
// Number texts (parameter displays, typed values, stored preference keys) are printed and read in
// the classic "C" form whatever locale the host has set: a German host must not turn "0.5" into
// "0,5" in a stored file, nor fail to read it back.
#include <locale.h>

namespace platform::os {

// The process-wide "C" locale, made once and never freed (for the *_l functions such as strtof_l).
locale_t CLocale();

// Switches the calling thread to the "C" locale for the guard's lifetime. uselocale() is per thread,
// so this neither races with nor disturbs the host's own locale, and it allocates nothing.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace platform::os
