#include "platform/os/app_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }
 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppFolders, UserFolderFollowsXdgDataHomeThenHome) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv data("XDG_DATA_HOME", "/data/here/");
    EXPECT_EQ(platform::os::UserAppDataFolder(), "/data/here");
  }
  {
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(platform::os::UserAppDataFolder(), "/home/tester/.local/share");
  }
  {
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(platform::os::UserAppDataFolder(), "/home/tester/.local/share");
  }
}

TEST(AppFolders, CommonFolderIsFirstAbsoluteEntryOfXdgDataDirs) {
  struct Case { const char* value; const char* expected; };
  const Case cases[] = {
      {"/opt/share:/usr/share", "/opt/share"},
      {"::rel:/srv/data/:/usr/share", "/srv/data"},
      {"", "/usr/local/share"},
      {nullptr, "/usr/local/share"},
  };
  for (const Case& c : cases) {
    ScopedEnv dirs("XDG_DATA_DIRS", c.value);
    EXPECT_EQ(platform::os::CommonAppDataFolder(), c.expected) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
