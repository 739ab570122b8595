#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// A process-local recursive lock: the thread that holds it may enter it again and
// must leave it as often as it entered. Neither copied nor assigned.
class CCriticalSection {
public:
    CCriticalSection() = default;
    ~CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Waits for the section unless this thread holds it already.
    void Enter() {
        if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) ++waitingEntries_;
        mutex_.lock();
        Entered();
    }
    // Never waits; succeeds when the section is free or already held by this thread.
    bool TryEnter() {
        if (!mutex_.try_lock()) return false;
        Entered();
        return true;
    }
    void Leave() {
        if (--depth_ == 0) owner_.store(std::thread::id{}, std::memory_order_relaxed);
        mutex_.unlock();
    }

    // How many times this thread called Enter on a section it did not hold, that is where it
    // would have waited had another thread held it: the audio thread must never do so.
    static unsigned long WaitingEntriesOnThisThread() { return waitingEntries_; }

private:
    void Entered() {
        if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;  // changed only by the holder
    static inline thread_local unsigned long waitingEntries_ = 0;
};

// Holds the section for the lifetime of the guard, waiting as long as needed to get it.
class CScopedLock {
public:
    explicit CScopedLock(CCriticalSection& section) : section_(&section) { section_->Enter(); }
    explicit CScopedLock(CCriticalSection* section) : CScopedLock(*section) {}
    ~CScopedLock() { section_->Leave(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    CCriticalSection* section_;
};

// Tries once to take the section, never waiting; `locked` tells whether it holds it.
class CScopedTryLock {
public:
    explicit CScopedTryLock(CCriticalSection& section) : section_(&section), locked(section.TryEnter()) {}
    explicit CScopedTryLock(CCriticalSection* section) : CScopedTryLock(*section) {}
    ~CScopedTryLock() {
        if (locked) section_->Leave();
    }
    CScopedTryLock(const CScopedTryLock&) = delete;
    CScopedTryLock& operator=(const CScopedTryLock&) = delete;

    bool IsLocked() const { return locked; }

private:
    CCriticalSection* section_;

public:
    const bool locked;
};
