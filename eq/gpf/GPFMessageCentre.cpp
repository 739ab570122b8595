// The message centre: one pending message code, delivered only when the product gives its texts.
// Delivery would name a file and a program from a preference store; on this system those pieces
// refuse (nothing is written, searched or started) and the error box is the only way a message shows.
#include <cstdio>
#include <cstring>
#include <string>

#include "eq/common/CommonDateTime.h"
#include "eq/common/CommonString.h"
#include "eq/common/REGFolderAccess.h"
#include "eq/gpf/GPFAudioEffectX.h"
#include "platform/os/message_box.h"

namespace GenericPluginFramework {
namespace {
constexpr unsigned kIconError = 0x10;  // MB_ICONERROR
constexpr size_t kErrorTextSize = 1024;
}  // namespace

// Joins five fields, each followed by a tab, the last one included. Title "A\nB", text "C", no
// detail, an empty host name and date "D" give "A B\tC\t\tUnknown\tD\t". A null field still gets
// its tab, so the column positions never shift.
std::string GPFBuildMessageLine(const char* title, const char* text, const char* detail,
                                const char* hostProduct, const char* dateTime) {
    const char* fields[5] = {title, text, detail,
                             hostProduct != nullptr && hostProduct[0] != '\0' ? hostProduct : "Unknown",
                             dateTime};
    std::string line;
    for (const char* field : fields) {
        // A field stays one field on one line: its own breaks and tabs become blanks.
        for (const char* c = field != nullptr ? field : ""; *c != '\0'; ++c)
            line += (*c == '\n' || *c == '\r' || *c == '\t') ? ' ' : *c;
        line += '\t';
    }
    return line;
}

std::string GPFAudioEffectX::MakeMessageLine(const char* title, const char* text, const char* detail) {
    // One byte more than the longest product name. The final byte is set to NUL after the call, so
    // a host that fills the whole buffer still leaves a terminated string.
    char host[kVstMaxProductStrLen + 1] = {};
    if (!getHostProductString(host)) host[0] = '\0';
    host[kVstMaxProductStrLen] = '\0';
    CommonString now;
    CommonDateTime(1).Format(now, "%YY-%M-%d, %H:%N:%S");
    return GPFBuildMessageLine(title, text, detail, host, now.GetText());
}

// The first message wins: while one is pending, later codes are dropped until ClearMessage. The
// caller's flags and the pending bit go in with one atomic step, and only the thread that sets
// them stores its code. A failed exchange reloads current, so the loop tests the pending bit again
// before retrying.
void GPFAudioEffectX::SetMessage(int32_t code, int32_t flags) {
    if (code == 0) return;
    int32_t current = flags_.load();
    while ((current & kGPFMessagePending) == 0) {
        if (flags_.compare_exchange_weak(current, current | flags | kGPFMessagePending)) {
            messageCode_.store(code);
            return;
        }
    }
}

// Drops the message together with the caller's extra flags. Clearing the pending bit is what lets
// SetMessage accept a new code.
void GPFAudioEffectX::ClearMessage(int32_t flags) {
    flags_.fetch_and(~(flags | kGPFMessagePending | kGPFMessageDelivered));
    messageCode_.store(0);
}

bool GPFAudioEffectX::DeliverMessage(bool showFallback) {
    bool shown = false;
    // The counter lets one call through at a time. A call made while another is still inside, for
    // example from the message loop of an open error box, sees a count above 1 and skips delivery.
    if (messageGuard_.fetch_add(1) + 1 == 1 && TestFlags(kGPFMessagePending) &&
        !TestFlags(kGPFMessageDelivered)) {
        char title[256] = {}, text[256] = {}, detail[256] = {}, storeName[256] = {};
        // When the product gives no texts the message stays pending and undelivered, so a later
        // call can try again.
        if (GetMessageTexts(title, text, detail, storeName)) {
            title[255] = text[255] = detail[255] = storeName[255] = '\0';
            char file[256] = {}, application[256] = {}, window[256] = {};
            // Each step runs only if the one before succeeded, and a failure in any of them leads
            // to the error box. With showFallback false the message is left undelivered for a
            // later call that may show it.
            CommonResult rc = ReadMessageSettings(storeName, file, application, window, 256);
            if (rc >= 0)
                rc = AppendMessageLine(MakeMessageLine(title, text, detail).c_str(), file, showFallback);
            if (rc >= 0) rc = ActivateMessageApplication(window, application);
            if (rc >= 0) {
                SetFlags(kGPFMessageDelivered, true);
            } else if (showFallback) {
                ShowErrorBox(title, text, detail);
                SetFlags(kGPFMessageDelivered, true);
                shown = true;
            }
        }
    }
    // Must run on every path, also when delivery was skipped; a count left above 0 would block all
    // later messages.
    messageGuard_.fetch_sub(1);
    return shown;
}

CommonResult GPFAudioEffectX::ReadMessageSettings(const char* storeName, char* file, char* application,
                                                  char* window, int32_t capacity) {
    if (storeName == nullptr || file == nullptr || application == nullptr || window == nullptr ||
        capacity <= 0)
        return CommonCode::OutOfMemory;
    // Emptied first, so the caller has terminated strings whichever step fails.
    file[0] = application[0] = window[0] = '\0';
    ITrevkaRegistryAccess* access = nullptr;
    CommonResult rc = OpenSettingsStore(&access, storeName);
    if (access == nullptr) return rc;
    if (rc >= 0) {
        rc = CommonBoundary([&]() -> CommonResult {
            void* raw = nullptr;
            CommonThrowIfFailed(access->QueryInterface(ITrevkaRegistry::kIID, &raw));
            auto* store = static_cast<ITrevkaRegistry*>(raw);
            CommonResult result = 0;
            {
                // The inner block ends the life of folder before store is released, because folder
                // works on that store.
                REGFolderAccess folder(store);
                CommonString value;
                const char* names[3] = {"MessageFile", "MessageApplication", "MessageWindowName"};
                char* outs[3] = {file, application, window};
                // The first value that cannot be read stops the loop, and the outputs after it
                // stay empty. Longer values are cut to capacity - 1 characters.
                for (int i = 0; i < 3 && result >= 0; ++i) {
                    result = folder.GetString(names[i], &value);
                    if (result >= 0)
                        std::snprintf(outs[i], static_cast<size_t>(capacity), "%s", value.GetText());
                }
            }
            store->Release();
            return result;
        });
    }
    access->Release();
    return rc;
}

CommonResult GPFAudioEffectX::AppendMessageLine(const char* line, const char* file, bool retry) {
    // A file named by a stored value is not written to: the delivery path stays closed here.
    (void)line;
    (void)file;
    (void)retry;
    return CommonCode::Fail;
}

CommonResult GPFAudioEffectX::ActivateMessageApplication(const char* windowTitle,
                                                         const char* applicationPath) {
    // No desktop window search and no program start from stored values on this system.
    (void)windowTitle;
    (void)applicationPath;
    return CommonCode::OutOfMemory;
}

void GPFAudioEffectX::ShowErrorBox(const char* caption, const char* text, const char* detail) {
    // DeliverMessage passes texts of at most 255 characters, so text, line break and detail need
    // at most 512 bytes with the NUL. Longer texts from another caller are cut by snprintf.
    char message[kErrorTextSize];
    if (text == nullptr || text[0] == '\0')
        std::snprintf(message, sizeof(message), "%s", "An Error has occured.");
    else if (detail != nullptr && detail[0] != '\0')
        std::snprintf(message, sizeof(message), "%s\n%s", text, detail);
    else
        std::snprintf(message, sizeof(message), "%s", text);
    platform::os::ShowMessageBox(nullptr, message, caption != nullptr ? caption : "", kIconError);
}

}  // namespace GenericPluginFramework
