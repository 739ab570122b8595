#pragma once
// The real-time mark of a thread: the audio callback sets it, and services that would block
// (message boxes, dialogs) look at it and refuse to run on such a thread.

namespace platform::os {

// Marks the calling thread as real-time (or clears the mark). Cheap enough to call per block.
void SetRealtimeThread(bool realtime) noexcept;
bool IsRealtimeThread() noexcept;

// Marks the calling thread as real-time for the life of the object (an audio callback);
// hosts that render offline call it from their main thread, which must stay able to show
// messages outside the callback.
class ScopedRealtimeThread {
public:
    ScopedRealtimeThread() noexcept : previous(IsRealtimeThread()) { SetRealtimeThread(true); }
    ~ScopedRealtimeThread() { SetRealtimeThread(previous); }
    ScopedRealtimeThread(const ScopedRealtimeThread&) = delete;
    ScopedRealtimeThread& operator=(const ScopedRealtimeThread&) = delete;

private:
    bool previous;
};

}  // namespace platform::os
