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

// A value being taken is still the one a reader gets until it is in effect; one posted while it
// is applied waits for the next take instead of being cleared with it.
TEST(HostParameterMailbox, AValueKeepsItsMarkUntilAppliedAndANewerPostOutlivesTheTake) {
    vst2::HostParameterMailbox mailbox;
    mailbox.Post(5, 0.25f);
    mailbox.Post(9, 0.5f);
    float seen = -1.0f;
    bool pendingDuringApply = false;
    mailbox.TakeAll([&](int index, float) {
        if (index == 5) {
            EXPECT_TRUE(mailbox.Peek(5, &seen));
            pendingDuringApply = mailbox.Pending();
        }
        if (index == 9) mailbox.Post(9, 0.75f);  // a host thread sets it again meanwhile
    });
    EXPECT_EQ(seen, 0.25f);
    EXPECT_TRUE(pendingDuringApply);
    float value = 0.0f;
    EXPECT_FALSE(mailbox.Peek(5, &value));
    ASSERT_TRUE(mailbox.Peek(9, &value));
    EXPECT_EQ(value, 0.75f);
    EXPECT_TRUE(mailbox.Pending());
    std::vector<std::pair<int, float>> taken;
    mailbox.TakeAll([&](int index, float v) { taken.emplace_back(index, v); });
    EXPECT_EQ(taken, (std::vector<std::pair<int, float>>{{9, 0.75f}}));
    EXPECT_FALSE(mailbox.Pending());

    // A value posted again unchanged during its own apply is the one applied: taken once.
    mailbox.Post(2, 0.5f);
    int applied = 0;
    mailbox.TakeAll([&](int, float v) {
        ++applied;
        mailbox.Post(2, v);
    });
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(mailbox.Peek(2, &value));
}
