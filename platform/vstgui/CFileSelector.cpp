#include "platform/vstgui/CFileSelector.h"

#include "platform/vstgui/CFrame.h"

#include <cstring>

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

}  // namespace

void setDefaultFileDialog(IFileDialog* dialog) {
    defaultDialog() = dialog;
}

IFileDialog* getDefaultFileDialog() {
    return defaultDialog();
}

CFileSelector::CFileSelector(void* e, CFrame* f) : effect(e), frame(f) {}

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

long CFileSelector::run(const CFileDialogRequest& request, std::vector<std::string>& chosen) {
    chosen.clear();
    IFileDialog* dialog = nullptr;
    if (frame && frame->getPlatform()) dialog = frame->getPlatform()->getFileDialog();
    if (!dialog) dialog = getDefaultFileDialog();
    if (!dialog) return 0;
    auto result = dialog->run(request);
    if (!result) return 0;
    chosen = std::move(*result);
    return long(chosen.size());
}

long CFileSelector::run(VstFileSelect* vst) {
    if (!vst) return 0;
    selected = vst;
    CFileDialogRequest request;
    switch (vst->command) {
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
    request.title = boundedString(vst->title, sizeof vst->title);
    request.initialPath = boundedString(vst->initialPath, 4096);
    for (VstInt32 i = 0; vst->fileTypes && i < vst->nbFileTypes && i < 64; ++i) {
        const VstFileType& type = vst->fileTypes[i];
        request.types.push_back(
            {boundedString(type.name, sizeof type.name), boundedString(type.dosType, sizeof type.dosType)});
    }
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

    std::string path = chosen.front();
    if (request.kind == CFileDialogRequest::kSaveFile && !request.types.empty() &&
        !request.types[0].extension.empty()) {
        const size_t slash = path.find_last_of('/');
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (name.find('.') == std::string::npos) path += "." + request.types[0].extension;
    }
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
