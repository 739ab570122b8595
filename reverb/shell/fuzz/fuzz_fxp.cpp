// Untrusted preset files: the reader and the folder filter on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/message_box.h"
#include "reverb/shell/FxpFile.h"

namespace {

struct Silent : platform::os::MessageBoxPresenter {
    void Present(const platform::os::MessageBoxRequest&,
                 const platform::os::MessageBoxAnswer& answered) override {
        if (answered) answered(platform::os::kMessageBoxIdOk);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Silent silent;
    // One scratch file per run, removed when the run ends.
    struct ScratchFile {
        std::string path = "/tmp/kelmora-fuzz-fxp-" + std::to_string(getpid()) + ".fxp";
        ~ScratchFile() { std::remove(path.c_str()); }
    };
    static const ScratchFile scratch;
    const std::string& file = scratch.path;
    platform::os::SetMessageBoxPresenter(&silent);
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    std::vector<char> chunk;
    fxp::ReadProgramFile(&chunk, file, nullptr);
    PresetFileFilter(file);
    return 0;
}
