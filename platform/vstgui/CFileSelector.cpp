#include "platform/vstgui/CFileSelector.h"

#include "platform/vstgui/CFrame.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <optional>

#include "platform/os/message_box.h"

namespace {
IFileDialog*& defaultDialog() {
    static IFileDialog* dialog = nullptr;
    return dialog;
}

std::string boundedString(const char* text, size_t limit) {
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

char* duplicate(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lastElement(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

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
    if (::lstat(path.c_str(), &info) != 0) return done(true, path);
    const std::string question = "\"" + lastElement(path) + "\" already exists.\nDo you want to replace it?";
    platform::os::ShowMessageBox(
        nullptr, question, request.title, platform::os::kMessageBoxYesNo,
        [path, done = std::move(done)](int answer) { done(answer == platform::os::kMessageBoxIdYes, path); });
}

bool CFileSelector::finishSavePath(const CFileDialogRequest& request, std::string* path) {
    struct Answer {
        std::optional<bool> ok;
        std::string path;
    };
    auto answer = std::make_shared<Answer>();
    finishSavePath(request, *path, [answer](bool ok, const std::string& final) {
        answer->ok = ok;
        answer->path = final;
    });
    if (!answer->ok) return false;  // it answers later: nobody is there to hear it
    *path = answer->path;
    return *answer->ok;
}

void setDefaultFileDialog(IFileDialog* dialog) {
    defaultDialog() = dialog;
}

IFileDialog* getDefaultFileDialog() {
    return defaultDialog();
}

CFileSelector::CFileSelector(void* /*effect*/, CFrame* f) : frame(f) {}

CFileSelector::~CFileSelector() {
    if (selected && ownReturnPath && selected->returnPath == ownReturnPath) {
        selected->returnPath = nullptr;
        selected->sizeReturnPath = 0;
    }
    if (selected && ownPathList && selected->returnMultiplePaths == ownPathList) {
        selected->returnMultiplePaths = nullptr;
        selected->nbReturnPath = 0;
    }
    delete[] ownReturnPath;
    for (char* path : ownMultiplePaths) delete[] path;
    delete[] ownPathList;
}

bool CFileSelector::start(const CFileDialogRequest& request,
                          std::function<void(std::vector<std::string>)> done) {
    IFileDialog* dialog = nullptr;
    if (frame && frame->getPlatform()) dialog = frame->getPlatform()->getFileDialog();
    if (!dialog) dialog = getDefaultFileDialog();
    if (!dialog) return false;
    return dialog->start(
        request, [request, done = std::move(done)](std::optional<std::vector<std::string>> paths) {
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
    for (VstInt32 i = 0; vst.fileTypes && i < vst.nbFileTypes && i < 64; ++i) {
        const VstFileType& type = vst.fileTypes[i];
        request.types.push_back(
            {boundedString(type.name, sizeof type.name), boundedString(type.dosType, sizeof type.dosType)});
    }
    return request;
}

long CFileSelector::run(const CFileDialogRequest& request, std::vector<std::string>& chosen) {
    chosen.clear();
    auto answer = std::make_shared<std::optional<std::vector<std::string>>>();
    if (!start(request, [answer](std::vector<std::string> paths) { *answer = std::move(paths); })) return 0;
    if (!answer->has_value()) return 0;  // it answers later: nobody is there to hear it
    chosen = std::move(**answer);
    return long(chosen.size());
}

long CFileSelector::run(VstFileSelect* vst) {
    if (!vst) return 0;
    selected = vst;
    const CFileDialogRequest request = requestFrom(*vst);
    vst->nbReturnPath = 0;
    const bool ownBuffer = vst->returnPath != nullptr;
    const size_t capacity = vst->sizeReturnPath > 0 ? size_t(vst->sizeReturnPath) : kDefaultReturnPathSize;
    if (ownBuffer && request.kind != CFileDialogRequest::kMultipleFiles) vst->returnPath[0] = 0;

    std::vector<std::string> chosen;
    if (run(request, chosen) == 0 || chosen.empty()) return 0;

    if (request.kind == CFileDialogRequest::kMultipleFiles) {
        ownPathList = new char*[chosen.size()];
        for (size_t i = 0; i < chosen.size(); ++i) {
            ownMultiplePaths.push_back(duplicate(chosen[i]));
            ownPathList[i] = ownMultiplePaths.back();
        }
        vst->returnMultiplePaths = ownPathList;
        vst->nbReturnPath = VstInt32(chosen.size());
        return vst->nbReturnPath;
    }

    const std::string& path = chosen.front();
    if (ownBuffer) {
        if (path.size() + 1 > capacity) return 0;
        std::memcpy(vst->returnPath, path.c_str(), path.size() + 1);
    } else {
        ownReturnPath = duplicate(path);
        vst->returnPath = ownReturnPath;
        vst->sizeReturnPath = VstInt32(path.size() + 1);
    }
    vst->nbReturnPath = 1;
    return 1;
}
