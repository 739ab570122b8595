// The kit's file selector: runs the platform's modal file or folder dialog.
#pragma once

#include "platform/vstgui/CPlatform.h"

#include <string>
#include <vector>

class CFrame;

// The dialog file selectors use when they have no frame (set by the backend or by tests).
void setDefaultFileDialog(IFileDialog* dialog);
IFileDialog* getDefaultFileDialog();

class CFileSelector {
public:
    // effect: the plug-in the dialog is shown for; frame: whose dialog service to use, if any.
    explicit CFileSelector(void* effect, CFrame* frame = nullptr);

    // Runs the dialog; answers the number of chosen paths (0 when cancelled or no dialog exists).
    long run(const CFileDialogRequest& request, std::vector<std::string>& chosen);

private:
    void* effect;
    CFrame* frame;
};
