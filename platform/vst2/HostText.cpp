#include "platform/vst2/HostText.h"

#include "platform/os/utf8_text.h"

namespace vst2 {

void CopyHostText(const std::string& text, char* into, HostText kind) {
    platform::os::CopyUtf8(text, into, HostTextSize(kind));
}

}  // namespace vst2
