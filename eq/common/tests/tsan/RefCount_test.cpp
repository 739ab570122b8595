// Reference counts are the one thing the library shares between threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "eq/common/CommonStream.h"

TEST(CommonRefCountThreads, AddRefAndReleaseFromManyThreads) {
    CommonMemStream* stream = nullptr;
    ASSERT_EQ(CommonCreateMemStream(&stream, 1, 64), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The creator's reference is held throughout, so no Release in a thread can be the last
        // one.
        threads.emplace_back([stream] {
            for (int i = 0; i < 10000; ++i) {
                stream->AddRef();
                stream->Release();
            }
        });
    }
    for (auto& t : threads) t.join();
    // After 40000 balanced pairs only the creator's reference is left, so AddRef gives 2; a lost
    // update would shift it.
    EXPECT_EQ(stream->AddRef(), 2);
    stream->Release();
    EXPECT_EQ(stream->Release(), 0);
}
