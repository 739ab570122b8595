/*
 * Remembers a variable's value, changes or removes it, and undoes that in the destructor.
 */
#include "tools/testsupport/ScopedEnv.h"

#include <cstdlib>

namespace testsupport {

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before the change, which may invalidate getenv's pointer. A variable that was unset
    // leaves `old_` empty and is removed again later.
    if (const char* current = std::getenv(name)) old_ = current;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

}  // namespace testsupport
