/*
 * Reports a failed check to stderr once per flag, then aborts in builds without NDEBUG or returns
 * false so the caller's fallback runs.
 */
#include "platform/os/checked.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform::os {

bool ReportFailedCheck(const char* condition, const char* file, int line,
                       std::atomic<bool>& reported) noexcept {
    if (!reported.exchange(true, std::memory_order_relaxed)) {
        // Formatted on the stack and written in one call: no allocation, no stdio lock.
        char text[512];
        const int length =
            std::snprintf(text, sizeof text, "%s:%d: check failed: %s\n", file, line, condition);
        if (length > 0) {
            // snprintf returns the untruncated length: a 600-byte report gives 600, but text holds
            // 511 characters and the terminator, so 511 are written.
            const size_t size =
                static_cast<size_t>(length) < sizeof text ? static_cast<size_t>(length) : sizeof text - 1;
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, size);
        }
    }
#ifndef NDEBUG
    std::abort();
#endif
    return false;
}

}  // namespace platform::os
