#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "eq/common/CommonAttachment.h"

namespace {
// Records what it receives; a hook lets a test act from inside a broadcast.
struct Listener : public ICommonAttachmentListener, public CommonUnknown {
    int32_t id;
    uint32_t answer;
    std::string* log;
    char name;
    std::function<void()> onBroadcast;
    Listener(char n, int32_t i, uint32_t a, std::string* l) : id(i), answer(a), log(l), name(n) {}
    void OnInvite(ICommonAttachment*) override { *log += std::string("i") + name; }
    void OnDisconnect(ICommonAttachment*) override { *log += std::string("d") + name; }
    uint32_t OnBroadcast(ICommonAttachment*, int32_t, int32_t) override {
        *log += name;
        if (onBroadcast) onBroadcast();
        return answer;
    }
    int32_t GetListenerId() override { return id; }
};
}  // namespace

TEST(CommonAttachmentTest, AttachResultsAndFilteredBroadcast) {
    std::string log;
    Listener a('a', 1, 1, &log), b('b', 2, 2, &log), c('c', 1, 4, &log);
    auto* counting = new CommonAttachment(0, 0);
    counting->AddRef();
    EXPECT_EQ(counting->Attach(&a), 1);
    EXPECT_EQ(counting->Attach(&b), 2);
    EXPECT_EQ(counting->Attach(&a), 2);
    counting->Attach(&c);
    EXPECT_EQ(counting->Broadcast(5, 0, 0), 7u);
    EXPECT_EQ(log, "abc");
    log.clear();
    EXPECT_EQ(counting->Broadcast(5, 0, 1), 5u);
    EXPECT_EQ(log, "ac");
    counting->DisableBroadcast();
    EXPECT_EQ(counting->Broadcast(5, 0, 0), 0u);
    log.clear();
    counting->Release();  // destruction tells the listeners, last attached first, once
    EXPECT_EQ(log, "dcdbda");

    auto* reporting = new CommonAttachment(1, 0);
    reporting->AddRef();
    EXPECT_EQ(reporting->Attach(&a), 1);
    EXPECT_EQ(reporting->Attach(&a), 0);
    reporting->ClearDisconnectFlag();
    reporting->Release();
}

TEST(CommonAttachmentTest, DetachDuringReentrantBroadcast) {
    std::string log;
    Listener a('a', 1, 0, &log), b('b', 1, 0, &log), c('c', 1, 0, &log);
    auto* at = new CommonAttachment(0, 0);
    at->AddRef();
    at->Attach(&a);
    at->Attach(&b);
    at->Attach(&c);
    int depth = 0;
    a.onBroadcast = [&] {
        if (depth++ == 0) {
            at->Detach(&c);                        // another listener, not called afterwards
            EXPECT_EQ(at->GetListenerCount(), 3);  // the entry stays until the end
            at->Broadcast(0, 0, 0);                // runs completely
            EXPECT_EQ(at->GetListenerCount(), 3);  // still the outer broadcast's
        }
    };
    at->Broadcast(0, 0, 0);
    EXPECT_EQ(log, "aabb");
    EXPECT_EQ(at->GetListenerCount(), 2);
    EXPECT_EQ(at->GetListener(5), nullptr);
    ICommonAttachmentListener* first = at->GetListener(-3);
    EXPECT_EQ(first, static_cast<ICommonAttachmentListener*>(&a));
    at->ClearDisconnectFlag();
    at->Release();
}

namespace {
struct CountingWrapper : public CommonAttachmentWrapper {
    int broadcasts = 0;
    CountingWrapper() : CommonAttachmentWrapper(0, 0) {}
    uint32_t Broadcast(int32_t m, int32_t p, int32_t f) override {
        ++broadcasts;
        return CommonAttachmentWrapper::Broadcast(m, p, f);
    }
};
}  // namespace

TEST(CommonAttachmentWrapperTest, RedefinedBroadcastRunsThroughTheInterface) {
    std::string log;
    Listener a('a', 1, 8, &log);
    {
        CountingWrapper w;
        w.Get()->Attach(&a);
        EXPECT_EQ(w.Get()->Broadcast(1, 2, 0), 8u);  // through the held interface
        EXPECT_EQ(w.broadcasts, 1);
        CommonAttachmentWrapper copy(w);
        EXPECT_EQ(log, "aia");  // the copy invited the listener
        copy.ClearDisconnectFlag();
    }
    EXPECT_EQ(log, "aiada");
}
