// The kit's file selector: opens the platform's file or folder dialog, which runs beside the
// host, and hands the chosen paths to a callback on the editor's thread.
#pragma once

#include "platform/vst2/aeffectx.h"
#include "platform/vstgui/CPlatform.h"

#include <functional>
#include <string>
#include <vector>

class CFrame;

// The dialog file selectors use when they have no frame (set by the backend or by tests).
void setDefaultFileDialog(IFileDialog* dialog);
IFileDialog* getDefaultFileDialog();

// The selector may be a temporary: what an answer needs lives in its callback.
class CFileSelector {
public:
    // effect: the plug-in the dialog is shown for; frame: whose dialog service to use, if any.
    explicit CFileSelector(void* effect, CFrame* frame = nullptr);

    // Opens the dialog without waiting. For a save, the chosen name gets the first file type's
    // extension, and when that makes the name of an existing file the user is asked whether to
    // replace it (the dialog only confirmed the name it returned) before `done` is called.
    // `done` hears the final paths, at once or later from the frame's idle; empty: cancelled,
    // replacing refused. False when no dialog could be opened: `done` is not called.
    bool start(const CFileDialogRequest& request, std::function<void(std::vector<std::string>)> done);

    // The save-name step alone: the first file type's extension is added to a name that does not
    // end in it (case counts), and when that makes the name of an existing file the user is asked
    // whether to replace it. `done(ok, path)` at once or after the question; ok false: the user
    // refused, nothing may be written (path is the name that was asked about).
    static void finishSavePath(const CFileDialogRequest& request, std::string path,
                               std::function<void(bool ok, const std::string& path)> done);

    // The request a VST 2 file-selection record asks for (kinds, title, start, file types).
    static CFileDialogRequest requestFrom(const VstFileSelect& vst);

private:
    // Adds ".extension" to *path unless its name ends in it; true when it already did.
    static bool withExtension(const std::string& extension, std::string* path);

    CFrame* frame;
};
