#include "tools/testsupport/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace testsupport {
namespace {
thread_local AllocationCount* current = nullptr;
}  // namespace

// Reached only while a count runs on this thread: a breakpoint here shows who allocated.
[[gnu::noinline]] void CountAllocation() {
    for (AllocationCount* c = current; c != nullptr; c = c->outer) ++c->counted;
}

bool Counting() {
    return current != nullptr;
}

AllocationCount::AllocationCount() : outer(current) {
    current = this;
}

AllocationCount::~AllocationCount() {
    current = outer;
}

}  // namespace testsupport

// The replacements: count, then allocate with malloc (aligned_alloc for over-aligned types).
// The array and nothrow forms reach these through the library's own definitions.
// GCC cannot see that the malloc/free pair below matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (testsupport::Counting()) testsupport::CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    if (testsupport::Counting()) testsupport::CountAllocation();
    const std::size_t a = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
