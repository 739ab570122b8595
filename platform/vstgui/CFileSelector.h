// The kit's file selector: runs the platform's modal file or folder dialog for a VST 2
// file-selection request and answers in the request's return fields.
#pragma once

#include "platform/vst2/aeffectx.h"
#include "platform/vstgui/CPlatform.h"

#include <string>
#include <vector>

class CFrame;

// The dialog file selectors use when they have no frame (set by the backend or by tests).
void setDefaultFileDialog(IFileDialog* dialog);
IFileDialog* getDefaultFileDialog();

// A plug-in's return-path buffer of unknown size is taken to hold this many bytes (a Windows path).
inline constexpr size_t kDefaultReturnPathSize = 260;

class CFileSelector {
public:
    // effect: the plug-in the dialog is shown for; frame: whose dialog service to use, if any.
    explicit CFileSelector(void* effect, CFrame* frame = nullptr);
    // Frees what run() allocated into the request (paths the selector made itself).
    ~CFileSelector();
    CFileSelector(const CFileSelector&) = delete;
    CFileSelector& operator=(const CFileSelector&) = delete;

    // Shows the dialog for the request. The chosen path goes into returnPath (the plug-in's
    // buffer, emptied first; one the selector allocates when there is none) and nbReturnPath;
    // several paths into returnMultiplePaths. A file saved under a name that does not end in the
    // first file type's extension gets it; when that makes the name of an existing file, the user
    // is asked whether to replace it (the dialog only confirmed the name it returned). Answers the
    // number of paths (0: cancelled, replacing refused, no dialog, or a path too long for the
    // plug-in's buffer, which is never handed back cut short).
    long run(VstFileSelect* request);

    // The same without a VST record.
    long run(const CFileDialogRequest& request, std::vector<std::string>& chosen);

    // What a save does with the name the dialog returned for `request`: the first file type's
    // extension is added to a name that does not end in it (case counts), and when that makes
    // the name of an existing file the user is asked whether to replace it. False when the
    // user refused (nothing may be written); *path is then the name that was asked about.
    bool finishSavePath(const CFileDialogRequest& request, std::string* path);

private:
    // Adds ".extension" to *path unless its name ends in it; true when it already did.
    static bool withExtension(const std::string& extension, std::string* path);
    // True when `path` is free or the user agreed to replace it.
    bool confirmReplace(const std::string& title, const std::string& path);

    CFrame* frame;
    VstFileSelect* selected = nullptr;
    char* ownReturnPath = nullptr;
    std::vector<char*> ownMultiplePaths;
    char** ownPathList = nullptr;
};
