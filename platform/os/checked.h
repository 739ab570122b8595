#pragma once
// CHECKED(condition): guards a state the code believes cannot happen.
//
//   if (!CHECKED(index < count)) return;   // carry on safely if the belief was wrong
//
// Evaluates to the condition. When it is false, the first failure at that place writes
// "file:line: check failed: condition" to stderr; later failures there stay quiet, so a fault
// in the audio callback cannot flood the log. Builds without NDEBUG then stop at once, so the
// fault shows in development; release builds carry on, because a plug-in must never abort its
// host. Reporting neither allocates nor takes a lock, so it is safe on the audio thread.
#include <atomic>

namespace platform::os {

// Writes the report unless `reported` was already set; always returns false.
bool ReportFailedCheck(const char* condition, const char* file, int line,
                       std::atomic<bool>& reported) noexcept;

}  // namespace platform::os

#define CHECKED(condition)                                                                        \
    (static_cast<bool>(condition) || ::platform::os::ReportFailedCheck(                           \
                                         #condition, __FILE__, __LINE__, []() noexcept -> auto& { \
                                             static std::atomic<bool> reported{false};            \
                                             return reported;                                     \
                                         }()))
