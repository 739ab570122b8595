#pragma once
// Runs part of a test as an ordinary user. Root writes through every permission, so a test of
// what a user may not write runs that part in a forked child that, when the tests run as root
// (as CI does), first drops to nobody (65534). Run by an ordinary user, the child stays that
// user. Failures the child's checks report are printed by the child as they happen.
#include <filesystem>
#include <functional>
#include <vector>

namespace testsupport {

inline constexpr unsigned kNobody = 65534;

// Hands `folders` to the user the child will be (nothing to do unless root), forks, and runs
// `body` in the child, which ends with body's result. Returns 0 when body returned true, 1 when
// it returned false, 2 when the child could not become the ordinary user and -1 when it did
// not end normally.
int runAsOrdinaryUser(const std::vector<std::filesystem::path>& folders, const std::function<bool()>& body);

}  // namespace testsupport
