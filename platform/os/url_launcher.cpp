/*
 * Sends an address to the installed opener or, when there is none, to a detached xdg-open.
 */
#include "platform/os/url_launcher.h"

#include "platform/os/process.h"

#include <atomic>
#include <cstdio>

namespace platform::os {
namespace {

bool OpenWithXdgOpen(const std::string& url) {
    if (SpawnDetached({"xdg-open", url})) return true;
    std::fprintf(stderr, "cannot open %s: xdg-open could not be started\n", url.c_str());
    return false;
}

std::atomic<UrlOpener> installed{nullptr};

}  // namespace

bool OpenUrl(const std::string& url) {
    if (url.empty() || url[0] == '-') return false;
    // Loaded once, so the null test and the call see the same pointer even if another thread swaps
    // it.
    const UrlOpener opener = installed.load();
    return opener ? opener(url) : OpenWithXdgOpen(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    return installed.exchange(opener);
}

}  // namespace platform::os
