/*
 * Builds the texts of user-facing reports and shows them as message boxes. A report takes its body
 * and caption from a compile-time table by index, unscrambles them into ordinary strings, puts a
 * file or folder name in place of the placeholder and passes the result to a UserMessage, which
 * shows itself on construction when asked. Failed saves take a longer route that picks a folder
 * message or adds a sentence with the reason. The tables are constant and the functions share no
 * changing state, so the texts are built anew for each report.
 */
#include "reverb/shell/UserMessage.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// The texts sit in read-only data scrambled, so that they do not show up as plain strings
// in the library; they are unscrambled on fetch. The scrambling is a byte-wise XOR with a
// key that depends on the position, applied at compile time.
constexpr std::size_t kMaxText = 160;
using ScrambledText = std::array<unsigned char, kMaxText>;

// The cast keeps the low eight bits, so the key wraps: position 0 gives 0x5A, position 1 gives
// 0x79, and position 6 gives 90 + 186 = 276, which becomes 0x14.
constexpr unsigned char KeyAt(std::size_t i) {
    return static_cast<unsigned char>(0x5A + 31 * i);
}

// Fills the whole array, with zeros after the text that are scrambled too; Unscramble finds the
// end by the first one. 'K' (0x4B) at position 0 is stored as 0x4B ^ 0x5A = 0x11. A text longer
// than kMaxText would be cut off without a compile error.
constexpr ScrambledText Scramble(std::string_view plain) {
    ScrambledText out{};
    for (std::size_t i = 0; i < kMaxText; ++i) {
        const unsigned char c = i < plain.size() ? static_cast<unsigned char>(plain[i]) : 0;
        out[i] = static_cast<unsigned char>(c ^ KeyAt(i));
    }
    return out;
}

// A row's position is its message index, so new texts belong at the end, together with a higher
// kMessageCount; inserting one earlier shifts the numbers in MessageIndex. A count larger than the
// number of rows still compiles, but the extra rows hold unscrambled zeros and would read back as
// stray characters, not as an empty text.
constexpr std::array<ScrambledText, kMessageCount> kTable = {
    Scramble("Kelmora Reverb Preferences"),                                                              // 0
    Scramble("Kelmora Reverb"),                                                                          // 1
    Scramble("The preset folder could not be read."),                                                    // 2
    Scramble("The folder \"%STRING%\" could not be created."),                                           // 3
    Scramble("The preset \"%STRING%\" could not be applied."),                                           // 4
    Scramble("The preset bank could not be read."),                                                      // 5
    Scramble("The preset bank could not be written."),                                                   // 6
    Scramble("Out of memory."),                                                                          // 7
    Scramble("The editor could not load its graphics."),                                                 // 8
    Scramble("The editor could not be opened."),                                                         // 9
    Scramble("Unknown parameter."),                                                                      // 10
    Scramble("The value \"%STRING%\" is not valid for this parameter."),                                 // 11
    Scramble("Load Preset"),                                                                             // 12
    Scramble("Save Preset"),                                                                             // 13
    Scramble("Choose User Path"),                                                                        // 14
    Scramble("The factory preset folder \"%STRING%\" is protected."),                                    // 15
    Scramble("Overwrite the preset \"%STRING%\"?"),                                                      // 16
    Scramble("Kelmora Reverb - Load Preset"),                                                            // 17
    Scramble("The preset file \"%STRING%\" could not be opened for reading."),                           // 18
    Scramble("The preset file \"%STRING%\" is damaged: its header or its program data is incomplete."),  // 19
    Scramble("The file \"%STRING%\" is not a preset of Kelmora Reverb."),                                // 20
    Scramble("The preset file \"%STRING%\" could not be read."),                                         // 21
    Scramble("The preset file \"%STRING%\" does not exist."),                                            // 22
    Scramble("Kelmora Reverb - Save Preset"),                                                            // 23
    Scramble("The preset file \"%STRING%\" could not be written."),                                      // 24
    Scramble("The preset file \"%STRING%\" already exists."),                                            // 25
    Scramble("The preset could not be saved because of a file system error."),                           // 26
    Scramble("The folder \"%STRING%\" does not exist."),                                                 // 27
    Scramble("The folder \"%STRING%\" cannot be written."),                                              // 28
    Scramble("The preference could not be stored in \"%STRING%\"."),                                     // 29
    Scramble("The preference file could not be read."),                                                  // 30
    Scramble("The preference file was damaged and has been recreated."),                                 // 31
    Scramble("Please choose a folder for your own presets first."),                                      // 32
    Scramble("The reverb engine could not be started."),                                                 // 33
};

// Why a file could not be written, the sentence behind a file's message (text 24 or 29); indexed by
// platform::os::SaveFailure. A folder that cannot be written or does not exist has a message of its
// own (texts 28 and 27).
constexpr std::array<ScrambledText, 8> kSaveReasons = {
    Scramble(""),                             // saved
    Scramble(""),                             // folder missing
    Scramble(""),                             // folder not writable
    Scramble("It is read-only."),             // file read-only
    Scramble("It belongs to another user."),  // another user's file
    Scramble("It is a link that another user made in a shared folder, and such links are not followed."),
    Scramble("It is not a regular file."),       // FIFO, device, folder
    Scramble("The system reported: %STRING%."),  // I/O error
};

// Checks that kIoError is the index of the last row (7, with 8 rows), so a reason added or removed
// before it in the enum without its row stops the build.
static_assert(kSaveReasons.size() == static_cast<std::size_t>(platform::os::SaveFailure::kIoError) + 1);

// Applies the same XOR again, which undoes it: 0x11 ^ 0x5A gives back 0x4B, 'K'. The loop bound
// also ends a text that fills all kMaxText bytes and so has no zero after it.
std::string Unscramble(const ScrambledText& scrambled) {
    std::string plain;
    for (std::size_t i = 0; i < kMaxText; ++i) {
        const char c = static_cast<char>(scrambled[i] ^ KeyAt(i));
        if (c == '\0') break;
        plain.push_back(c);
    }
    return plain;
}

}  // namespace

std::string GetMessageText(int index) {
    // The range check precedes the cast to an unsigned index; callers get an empty text for a bad
    // index, not an error.
    if (index < 0 || index >= kMessageCount) return std::string();
    return Unscramble(kTable[static_cast<std::size_t>(index)]);
}

std::string GetSaveFailureText(const platform::os::SaveResult& result) {
    const auto index = static_cast<std::size_t>(result.failure);
    // Also catches a negative failure value, which the cast turns into a very large index.
    if (index >= kSaveReasons.size()) return std::string();
    std::string text = Unscramble(kSaveReasons[index]);
    // Only this reason carries a placeholder; it is filled here with the system's description of
    // result.error, so callers receive a finished sentence.
    if (result.failure == platform::os::SaveFailure::kIoError) {
        ReplaceStringPlaceholder(platform::os::SystemErrorText(result.error), &text);
    }
    return text;
}

// Searches once, so an inserted value that itself contains "%STRING%" is not expanded again. With
// "/a", the text The folder "%STRING%" does not exist. becomes The folder "/a" does not exist.
void ReplaceStringPlaceholder(const std::string& value, std::string* text) {
    static constexpr std::string_view kPlaceholder = "%STRING%";
    if (text == nullptr || text->size() < kPlaceholder.size()) return;
    const std::size_t at = text->find(kPlaceholder);
    if (at == std::string::npos) return;
    text->replace(at, kPlaceholder.size(), value);
}

// Copies both strings, so the caller's may go away before a later Show(). Text and caption have
// the same type, so swapping them compiles without complaint.
UserMessage::UserMessage(WindowHandle owner, const std::string& text, const std::string& caption, int type,
                         bool showNow)
    : caption(caption), text(text), type(type), owner(owner) {
    // Runs after the members are set, which Show() reads.
    if (showNow) Show();
}

// Can be called again to show the same message once more; it changes nothing in the object.
void UserMessage::Show() const {
    platform::os::ShowMessageBox(owner, text, caption, platform::os::kMessageBoxTaskModal);
}

void ShowSaveFailure(UserMessage::WindowHandle owner, const platform::os::SaveResult& result, int textIndex,
                     int captionIndex, const std::string& name) {
    using platform::os::SaveFailure;
    // Folder failures are handled first because their text must name the folder from result.where,
    // not the file in `name`; textIndex plays no part in them.
    if (result.failure == SaveFailure::kFolderNotWritable || result.failure == SaveFailure::kFolderMissing) {
        const int folderText =
            result.failure == SaveFailure::kFolderNotWritable ? kMsgFolderNotWritable : kMsgUserFolderMissing;
        ShowTableMessage(owner, folderText, captionIndex, result.where);
        return;
    }
    std::string body = GetMessageText(textIndex);
    // The name goes in before the reason is added, so it can only land in the file's own message.
    // For text 29, "Preference.xml" and a read-only file, the body becomes: The preference could
    // not be stored in "Preference.xml". It is read-only.
    ReplaceStringPlaceholder(name, &body);
    const std::string reason = GetSaveFailureText(result);
    // An empty reason adds nothing, not even the space, and the message stands alone.
    if (!reason.empty()) body += " " + reason;
    // The object is needed only for its constructor, which shows the box; type 0 has no effect on
    // it.
    UserMessage message(owner, body, GetMessageText(captionIndex), 0, true);
}

// A text without the placeholder ignores `word`, so callers can leave it out for such texts. With
// a placeholder and no word, the quotes in the message stay empty.
void ShowTableMessage(UserMessage::WindowHandle owner, int textIndex, int captionIndex,
                      const std::string& word) {
    std::string body = GetMessageText(textIndex);
    ReplaceStringPlaceholder(word, &body);
    const std::string caption = GetMessageText(captionIndex);
    UserMessage message(owner, body, caption, 0, true);
}
