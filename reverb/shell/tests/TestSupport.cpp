/*
 * The helper classes change something outside the test when built and undo it when destroyed: a
 * folder on disk, the message box presenter or an environment variable. The last two put back what
 * they found, so nested ones must end in reverse order, as scoped objects do. Files are written
 * and read in binary, so their bytes come back unchanged.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace shelltest {

TempFolder::TempFolder()
    : path(fs::temp_directory_path() / fs::unique_path("kelmora-shell-%%%%-%%%%-%%%%")) {
  fs::create_directories(path);
}

TempFolder::~TempFolder() {
  // With an error code a failed removal does not throw, which inside a destructor would end the
  // program.
  boost::system::error_code ignored;
  fs::remove_all(path, ignored);
}

std::string TempFolder::Write(const std::string& relative, const std::string& content) const {
  const fs::path file = path / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file.string(), std::ios::binary) << content;
  return file.string();
}

std::string TempFolder::MakeFolder(const std::string& relative) const {
  fs::create_directories(path / relative);
  return (path / relative).string();
}

RecordingMessages::RecordingMessages() : previous(platform::os::SetMessageBoxPresenter(this)) {}

RecordingMessages::~RecordingMessages() { platform::os::SetMessageBoxPresenter(previous); }

int RecordingMessages::Present(const platform::os::MessageBoxRequest& request) {
  shown.push_back(request);
  return 1;
}

ScopedEnv::ScopedEnv(const char* variable, const std::optional<std::string>& value) : name(variable) {
  // Copied before setenv can overwrite it; a variable that was unset leaves `old` empty and is
  // unset again later.
  if (const char* current = std::getenv(variable)) old = current;
  if (value) setenv(variable, value->c_str(), 1); else unsetenv(variable);
}

ScopedEnv::~ScopedEnv() {
  if (old) setenv(name.c_str(), old->c_str(), 1); else unsetenv(name.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace shelltest
