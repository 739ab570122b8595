#include "platform/os/single_instance.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    testsupport::TempFolder temp_{"single_instance_test"};
    const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstEnds) {
    auto first = platform::os::SingleInstanceLock::acquireIn(folder_, "panel");
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(platform::os::SingleInstanceLock::acquireIn(folder_, "panel").has_value());
    EXPECT_TRUE(platform::os::SingleInstanceLock::acquireIn(folder_, "other").has_value());
    first.reset();
    EXPECT_TRUE(platform::os::SingleInstanceLock::acquireIn(folder_, "panel").has_value());
}

TEST_F(SingleInstanceTest, LockDiesWithItsProcess) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = platform::os::SingleInstanceLock::acquireIn(folder_, "panel");
        char c = lock ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        ::pause();  // killed below while holding the lock
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    EXPECT_FALSE(platform::os::SingleInstanceLock::acquireIn(folder_, "panel").has_value());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::os::SingleInstanceLock::acquireIn(folder_, "panel").has_value());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SingleInstanceTest, SymlinkedLockFileIsNotFollowed) {
    std::filesystem::create_symlink(folder_ / "target", folder_ / "evil.lock");
    EXPECT_FALSE(platform::os::SingleInstanceLock::acquireIn(folder_, "evil").has_value());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "target"));
}

TEST_F(SingleInstanceTest, RuntimeFolderIsPrivate) {
    auto folder = platform::os::userRuntimeFolder("single_instance_probe");
    ASSERT_FALSE(folder.empty());
    auto perms = std::filesystem::status(folder).permissions();
    using P = std::filesystem::perms;
    EXPECT_EQ(perms & (P::group_write | P::others_write), P::none);
    if (folder.filename().string().rfind("single_instance_probe-", 0) == 0)
        std::filesystem::remove_all(folder);
}

}  // namespace
