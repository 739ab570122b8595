/*
 * Each thread sets and reads its own flag, false until set, so no locking.
 */
#include "platform/os/realtime_thread.h"

namespace platform::os {
namespace {

thread_local bool realtimeThread = false;

}  // namespace

void SetRealtimeThread(bool realtime) noexcept {
    realtimeThread = realtime;
}
bool IsRealtimeThread() noexcept {
    return realtimeThread;
}

}  // namespace platform::os
