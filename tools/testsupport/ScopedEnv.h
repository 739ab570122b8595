#pragma once
// Sets (or, with nullopt, removes) an environment variable for the life of the object and puts
// the old value back afterwards. Tests use it for HOME, XDG_CONFIG_HOME, PATH and the like.
#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace testsupport
