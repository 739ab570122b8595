/*
 * Sends a file dialog request to the frame's dialog service, or to a process-wide one when the
 * frame offers none, and turns the answer into a list of paths for the caller's callback. A save
 * takes a further step: the name gets its extension, and only a name changed that way is looked up
 * on disk and may raise a question. The callbacks hold copies of the request, path and done, so
 * they never reach back to the selector.
 */
#include "platform/vstgui/CFileSelector.h"

#include "platform/vstgui/CFrame.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "platform/os/message_box.h"

namespace {
IFileDialog*& defaultDialog() {
    static IFileDialog* dialog = nullptr;
    return dialog;
}

// A field filled to its last byte has no terminator, so strnlen keeps the read within limit; null
// gives an empty string.
std::string boundedString(const char* text, size_t limit) {
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lastElement(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

// True means the path was left alone, and finishSavePath relies on that to skip the disk lookup.
// With extension "txt", "/a/one.txt" is kept, while "/a/one.TXT" becomes "/a/one.TXT.txt" and
// gives false.
bool CFileSelector::withExtension(const std::string& extension, std::string* path) {
    if (extension.empty() || extension == "*") return true;
    // Any other ending ("Warm.Room v2") is part of the name: the file would not be found again
    // among the files of its type.
    if (endsWith(lastElement(*path), "." + extension)) return true;
    *path += "." + extension;
    return false;
}

void CFileSelector::finishSavePath(const CFileDialogRequest& request, std::string path,
                                   std::function<void(bool ok, const std::string& path)> done) {
    if (request.types.empty() || withExtension(request.types[0].extension, &path)) return done(true, path);
    // The dialog asked about the name it returned, not about the one the extension made.
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as an
    // existing name and raises the question.
    if (::lstat(path.c_str(), &info) != 0) return done(true, path);
    const std::string question = "\"" + lastElement(path) + "\" already exists.\nDo you want to replace it?";
    platform::os::ShowMessageBox(
        nullptr, question, request.title, platform::os::kMessageBoxYesNo,
        [path, done = std::move(done)](int answer) { done(answer == platform::os::kMessageBoxIdYes, path); });
}

void setDefaultFileDialog(IFileDialog* dialog) {
    defaultDialog() = dialog;
}

IFileDialog* getDefaultFileDialog() {
    return defaultDialog();
}

CFileSelector::CFileSelector(void* /*effect*/, CFrame* f) : frame(f) {}

bool CFileSelector::start(const CFileDialogRequest& request,
                          std::function<void(std::vector<std::string>)> done) {
    IFileDialog* dialog = nullptr;
    if (frame && frame->getPlatform()) dialog = frame->getPlatform()->getFileDialog();
    if (!dialog) dialog = getDefaultFileDialog();
    if (!dialog) return false;
    return dialog->start(
        request, [request, done = std::move(done)](std::optional<std::vector<std::string>> paths) {
            // No value and an empty list both count as cancelled, which also guarantees that
            // front() below has an element.
            if (!paths || paths->empty()) return done({});
            if (request.kind != CFileDialogRequest::kSaveFile) return done(std::move(*paths));
            finishSavePath(request, paths->front(), [done](bool ok, const std::string& path) {
                done(ok ? std::vector<std::string>{path} : std::vector<std::string>{});
            });
        });
}

CFileDialogRequest CFileSelector::requestFrom(const VstFileSelect& vst) {
    CFileDialogRequest request;
    switch (vst.command) {
        case kVstFileSave:
            request.kind = CFileDialogRequest::kSaveFile;
            break;
        case kVstMultipleFilesLoad:
            request.kind = CFileDialogRequest::kMultipleFiles;
            break;
        case kVstDirectorySelect:
            request.kind = CFileDialogRequest::kFolder;
            break;
        default:
            request.kind = CFileDialogRequest::kLoadFile;
            break;
    }
    request.title = boundedString(vst.title, sizeof vst.title);
    request.initialPath = boundedString(vst.initialPath, 4096);
    // A null table or a count of zero or less gives no types, and 64 caps how many entries are
    // read.
    for (VstInt32 i = 0; vst.fileTypes && i < vst.nbFileTypes && i < 64; ++i) {
        const VstFileType& type = vst.fileTypes[i];
        request.types.push_back(
            {boundedString(type.name, sizeof type.name), boundedString(type.dosType, sizeof type.dosType)});
    }
    return request;
}
