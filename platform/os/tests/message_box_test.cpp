#include "platform/os/message_box.h"
#include "platform/os/realtime_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Recorder : platform::os::MessageBoxPresenter {
    std::vector<platform::os::MessageBoxRequest> shown;
    int Present(const platform::os::MessageBoxRequest& r) override {
        shown.push_back(r);
        return 1;
    }
};

TEST(MessageBox, GoesThroughInstalledPresenterButNeverFromARealtimeThread) {
    Recorder recorder;
    platform::os::MessageBoxPresenter* before = platform::os::SetMessageBoxPresenter(&recorder);
    int owner = 0;
    EXPECT_EQ(platform::os::ShowMessageBox(&owner, "body", "title", platform::os::kMessageBoxTaskModal), 1);
    std::thread audio([] {
        platform::os::SetRealtimeThread(true);
        EXPECT_EQ(platform::os::ShowMessageBox(nullptr, "late", "x", 0), 0);
    });
    audio.join();
    EXPECT_FALSE(platform::os::IsRealtimeThread());
    EXPECT_EQ(platform::os::SetMessageBoxPresenter(before), &recorder);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].owner, &owner);
    EXPECT_EQ(recorder.shown[0].text, "body");
    EXPECT_EQ(recorder.shown[0].caption, "title");
    EXPECT_EQ(recorder.shown[0].style, platform::os::kMessageBoxTaskModal);
}

}  // namespace
