#include "reverb/sync/CriticalSection.h"

// The lock helpers are header-only; this unit gives the library an object of its own
// so that users can link it like any other module.
namespace reverb_sync_detail {
int unit = 0;
}
