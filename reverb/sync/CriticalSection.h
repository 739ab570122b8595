#pragma once

#include <mutex>

// A process-local recursive lock: the thread that holds it may enter it again and
// must leave it as often as it entered. Neither copied nor assigned.
class CCriticalSection {
public:
    CCriticalSection() = default;
    ~CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { mutex_.lock(); }
    // Never waits; succeeds when the section is free or already held by this thread.
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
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
