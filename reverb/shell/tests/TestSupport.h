#pragma once
// Small fixtures shared by the shell's tests: a temporary folder, a recording message sink
// and scoped environment variables.
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "platform/os/message_box.h"

namespace shelltest {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const boost::filesystem::path& Path() const { return path; }
  std::string operator/(const std::string& relative) const { return (path / relative).string(); }
  // Creates the folders leading to `relative` and writes `content` there.
  std::string Write(const std::string& relative, const std::string& content) const;
  std::string MakeFolder(const std::string& relative) const;

 private:
  boost::filesystem::path path;
};

// Records every message box instead of showing it, for its own lifetime.
class RecordingMessages : public platform::os::MessageBoxPresenter {
 public:
  RecordingMessages();
  ~RecordingMessages() override;
  int Present(const platform::os::MessageBoxRequest& request) override;
  std::vector<platform::os::MessageBoxRequest> shown;

 private:
  platform::os::MessageBoxPresenter* previous;
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();

 private:
  std::string name;
  std::optional<std::string> old;
};

std::string ReadFile(const std::string& path);

}  // namespace shelltest
