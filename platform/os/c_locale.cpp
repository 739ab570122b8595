#include "platform/os/c_locale.h"

namespace platform::os {

locale_t CLocale() {
    // Should newlocale fail, uselocale((locale_t)0) only reports the current locale and changes nothing.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return classic;
}

}  // namespace platform::os
