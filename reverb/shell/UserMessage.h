#pragma once
// User-facing reports of failed file and preference operations: the message table,
// the placeholder filler and the message object that shows itself as a task-modal box.
// A report is a notice: it needs no answer, so nothing waits for it to be dismissed (the host's
// thread goes on while the box is open, whichever thread showed it, with or without an editor).
#include <string>

#include "platform/os/atomic_file.h"
#include "platform/os/message_box.h"

// Indexes into the message table that the plug-in shows.
enum MessageIndex : int {
    kMsgPreferenceCaption = 0,
    kMsgPresetNotApplied = 4,
    kMsgPresetReadCaption = 17,
    kMsgPresetOpenFailed = 18,
    kMsgPresetTruncated = 19,
    kMsgPresetForeign = 20,
    kMsgPresetMissing = 22,
    kMsgPresetSaveCaption = 23,
    kMsgPresetCreateFailed = 24,
    kMsgSaveDialogError = 26,
    kMsgUserFolderMissing = 27,
    kMsgFolderNotWritable = 28,
    kMsgPreferenceStoreFailed = 29,
    kMessageCount = 34,
};

// The text with the given index (0..33); an empty text for any other index.
std::string GetMessageText(int index);

// Why a save failed, as the sentence that follows the file's message: "It is read-only.", "It
// belongs to another user.", ... (the system's text for an I/O error); empty for a save that
// succeeded and for the folder failures, which have messages of their own.
std::string GetSaveFailureText(const platform::os::SaveResult& result);

// Replaces the first "%STRING%" in *text by `value`; texts shorter than the placeholder,
// texts without it and a null pointer are left alone.
void ReplaceStringPlaceholder(const std::string& value, std::string* text);

class UserMessage {
public:
    using WindowHandle = platform::os::WindowHandle;

    // The argument order is text before caption. With showNow the box is shown before the
    // constructor returns; `type` is kept with the message but does not change the box.
    UserMessage(WindowHandle owner, const std::string& text, const std::string& caption, int type,
                bool showNow);

    void Show() const;

    const std::string& GetCaption() const { return caption; }
    const std::string& GetText() const { return text; }
    int GetType() const { return type; }
    WindowHandle GetOwner() const { return owner; }

private:
    std::string caption;
    std::string text;
    int type;
    WindowHandle owner;
};

// One table-based report: body `textIndex` with "%STRING%" filled by `word`, caption
// `captionIndex`, shown at once.
void ShowTableMessage(UserMessage::WindowHandle owner, int textIndex, int captionIndex,
                      const std::string& word = std::string());

// The report of a save that failed, caption `captionIndex`: a folder that cannot be written gives
// text 28 with the folder's path, a folder that does not exist text 27 with it; any other failure
// text `textIndex` with "%STRING%" filled by `name` (the file's name), followed by the reason
// (GetSaveFailureText).
void ShowSaveFailure(UserMessage::WindowHandle owner, const platform::os::SaveResult& result, int textIndex,
                     int captionIndex, const std::string& name);
