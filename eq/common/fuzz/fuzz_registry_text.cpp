// The preference store's text form, read from arbitrary bytes, then written again.
#include <cstddef>
#include <cstdint>

#include "FuzzStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStore fuzz;
    CommonMemStreamWrapper in(1, 4096);
    FuzzFill(in, data, size);
    fuzz.access->ReadText(in.Get());
    fuzz.WriteBoth();
    return 0;
}
