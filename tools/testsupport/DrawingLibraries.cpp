#include "tools/testsupport/DrawingLibraries.h"

#include <dlfcn.h>

namespace testsupport {

void KeepDrawingLibrariesLoaded() {
    // Never closed; a system without the library leaves nothing to keep.
    static void* const cairo = dlopen("libcairo.so.2", RTLD_NOW | RTLD_NODELETE);
    (void)cairo;
}

}  // namespace testsupport
