#pragma once
// Runs part of a test as an ordinary user. Root may write any file, so checks of permissions only
// mean something without it: as root (CI), `body` runs in a forked child that has become
// nobody (65534); as anyone else it runs in a forked child unchanged. Files the body touches
// must lie where that user can reach them (see shareWithOrdinaryUser).
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

constexpr unsigned kOrdinaryUserId = 65534;

// What `body` returned in the child (empty: all was well), or why the child did not finish.
std::string asOrdinaryUser(const std::function<std::string()>& body);

// Lets the ordinary user of asOrdinaryUser create and remove files in `folder` (mode 0777 when
// running as root; nothing to do otherwise).
void shareWithOrdinaryUser(const std::filesystem::path& folder);

// In a forked child: becomes that user when running as root (true when done or not needed).
bool becomeOrdinaryUser();

// True when the tests run as root, so that asOrdinaryUser really changes the user.
bool runningAsRoot();

}  // namespace testsupport
