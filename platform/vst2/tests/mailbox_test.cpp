#include "platform/vst2/HostParameterMailbox.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(HostParameterMailbox, LastValuePerIndexTakenInIndexOrderAcrossWords) {
    vst2::BasicHostParameterMailbox<128> mailbox;
    EXPECT_FALSE(mailbox.Pending());
    EXPECT_TRUE(mailbox.Post(81, 0.25f));
    EXPECT_TRUE(mailbox.Post(3, 0.5f));
    EXPECT_TRUE(mailbox.Post(81, 0.75f));  // replaces the value not yet taken
    EXPECT_TRUE(mailbox.Post(63, 1.0f));
    EXPECT_TRUE(mailbox.Post(64, 0.0f));
    for (int outside : {-1, 128}) EXPECT_FALSE(mailbox.Post(outside, 0.5f)) << outside;
    float value = 0.0f;
    EXPECT_TRUE(mailbox.Peek(81, &value));
    EXPECT_EQ(value, 0.75f);
    EXPECT_FALSE(mailbox.Peek(4, &value));
    std::vector<std::pair<int, float>> taken;
    mailbox.TakeAll([&](int index, float v) { taken.emplace_back(index, v); });
    const std::vector<std::pair<int, float>> expected = {{3, 0.5f}, {63, 1.0f}, {64, 0.0f}, {81, 0.75f}};
    EXPECT_EQ(taken, expected);
    EXPECT_FALSE(mailbox.Pending());
    EXPECT_FALSE(mailbox.Peek(81, &value));
}
