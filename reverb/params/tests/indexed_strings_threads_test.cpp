#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "reverb/params/ParameterKinds.h"

namespace Kelmora {
namespace {

// Programs are copied on the host's threads and the editor's; every copy of the room-type parameter
// shares one name list, so its holder count must survive copies made and dropped side by side.
TEST(IndexedStringsThreadsTest, CopiesOnSeveralThreadsShareOneList) {
    const char* const names[] = {"smooth", "small", "large"};
    auto* list = new CIndexedStrings(names, 3);
    CVstDisplayIndexed<int> display("", "");
    display.SetIndexedStrings(list);
    list->Release();
    IndexedParameter revType(2, 1, 0, 2, 0, "Rev Type", "", 1);
    revType.SetDisplay(display);
    ASSERT_EQ(list->GetHolderCount(), 2);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&revType] {
            for (int i = 0; i < 2000; ++i) {
                std::unique_ptr<IParameter> copy(revType.Clone());
                ASSERT_EQ(copy->GetDisplayText(), "small");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(list->GetHolderCount(), 2);
}

}  // namespace
}  // namespace Kelmora
