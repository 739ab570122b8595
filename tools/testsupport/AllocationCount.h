#pragma once
// Counts the allocations (operator new, every form) made on the calling thread while an
// AllocationCount lives: code that must not allocate, such as an audio block, runs inside
// one. Using it links a replacement of the global operator new into the test program (malloc
// underneath); other threads' allocations are not counted.
namespace testsupport {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long count() const { return counted; }

private:
    AllocationCount* outer;  // a count that was running on this thread before this one
    long counted = 0;
    friend void CountAllocation();
};

}  // namespace testsupport
