// The audio thread as hosts use it: setParameter between blocks (automation read on the audio
// thread) and processReplacing. Nothing on that path allocates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "eq/product/tests/TrevkaEQTestHost.h"

namespace {
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};
}  // namespace

// Every plain and nothrow form, single and array, goes through one counting pair on malloc, so the
// sanitizers see matching allocation and release.
void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

TEST(AudioPath, AutomationAndProcessingAllocateNothing) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    std::vector<float> l(256, 0.25f), r(256, -0.25f), ol(256), orr(256);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq.effect->processReplacing(in, out, 256);
    // Linked band switches pass their values on as automation: the test host records it without
    // allocating, so every allocation counted is the plug-in's.
    trevkatest::Host().automated.reserve(100000);
    trevkatest::Host().events.reserve(100000);
    t_counting = true;
    for (int block = 0; block < 500; ++block) {
        // The levels, a band's gain, frequency and type, the joystick and the loudness.
        for (int index : {49, 50, 51, 52, block % 49, 54, 55})
            eq.effect->setParameter(index, float(block % 97) / 96.0f);
        eq.effect->processReplacing(in, out, 64 + block % 193);
    }
    t_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}
