// Chunk search, length-prefixed strings, lines and stored file specifications over arbitrary
// bytes, as chunks from hosts and files reach them.
#include <cstddef>
#include <cstdint>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CommonMemStreamWrapper in(1, 4096);
    if (size > 0) in.Write(data, static_cast<int32_t>(size));
    ICommonStream* s = in.Get();
    s->SetPosition(0);
    uint32_t length = 0;
    int64_t body = 0;
    // The second search starts at the body of the chunk found by the first, so it runs only on a
    // match.
    if (s->FindChunk(CommonFourCC("GPFC"), CommonFourCC("ABnk"), &length, &body) == 0) {
        s->SetPosition(body);
        s->FindChunk(CommonFourCC("GPFC"), CommonFourCC("APrg"), &length, nullptr);
    }
    // Rewinding gives the next readers the same bytes from the start, wherever the chunk search
    // stopped.
    s->SetPosition(0);
    try {
        char text[64];
        in.ReadString(text, sizeof text);
        // The line starts where the string ended. Passing 63 leaves one byte of the buffer for the
        // terminator.
        in.ReadLine(text, sizeof text - 1);
    } catch (const CommonFailure&) {}
    s->SetPosition(0);
    try {
        CommonFileSpec spec;
        spec.ReadFromStream(s);
        CommonString drive, folder, name, extension, back;
        CommonFileSpec::SplitPath(spec.GetPath(), &drive, &folder, &name, &extension);
        CommonFileSpec::MakePath(back, drive, folder, name, extension);
    } catch (const CommonFailure&) {}
    return 0;
}
