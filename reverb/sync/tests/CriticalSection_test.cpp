/*
 * Checks that guards take and release the section as their scopes begin and end, including nested,
 * failed and exception-ended ones. The section is recursive, so a try from the holding thread
 * succeeds and proves nothing; the tests therefore ask a second thread whether the section is
 * free.
 */
#include "reverb/sync/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Asks another thread whether it can take the section right now.
bool FreeForOtherThread(CCriticalSection& section) {
    bool got = false;
    std::thread probe([&] {
        CScopedTryLock guard(section);
        got = guard.locked;
    });
    // The join puts the probe's write to `got` before the read below, so a plain bool is enough.
    probe.join();
    return got;
}

TEST(CriticalSection, NestedLocksReleaseOnlyWithTheOuterGuard) {
    CCriticalSection section;
    {
        CScopedLock outer(section);
        {
            CScopedLock inner(section);
            CScopedTryLock again(section);
            EXPECT_TRUE(again.locked);
        }
        EXPECT_FALSE(FreeForOtherThread(section));
    }
    EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(CriticalSection, TryLockOnSectionHeldElsewhereFailsAndLeavesNothing) {
    CCriticalSection section;
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        CScopedLock guard(section);
        held = true;
        while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    {
        CScopedTryLock attempt(section);
        // The failed guard must not call Leave when it ends, since this thread holds nothing.
        EXPECT_FALSE(attempt.locked);
    }
    release = true;
    holder.join();
    EXPECT_TRUE(FreeForOtherThread(section));
}

TEST(CriticalSection, ExceptionUnwindsTheGuard) {
    CCriticalSection section;
    try {
        CScopedLock guard(section);
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(FreeForOtherThread(section));
}

}  // namespace
