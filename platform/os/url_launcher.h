#pragma once
// Opening a web address in the user's browser (the Linux stand-in for ShellExecute "open").
#include <string>

namespace platform::os {

// Opens the address with xdg-open (detached; the address is one argument, never read by a
// shell). False when the address is empty, begins with '-' (it would read as an option) or
// xdg-open cannot be started.
bool OpenUrl(const std::string& url);

// Replaces how addresses are opened for the whole process (tests record them instead); null
// restores xdg-open. Returns the opener that was installed before.
using UrlOpener = bool (*)(const std::string& url);
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace platform::os
