#include "platform/vstgui/CFileSelector.h"

#include "platform/vstgui/CFrame.h"

namespace {
IFileDialog*& defaultDialog()
{
    static IFileDialog* dialog = nullptr;
    return dialog;
}
}  // namespace

void setDefaultFileDialog(IFileDialog* dialog)
{
    defaultDialog() = dialog;
}

IFileDialog* getDefaultFileDialog()
{
    return defaultDialog();
}

CFileSelector::CFileSelector(void* e, CFrame* f) : effect(e), frame(f) {}

long CFileSelector::run(const CFileDialogRequest& request, std::vector<std::string>& chosen)
{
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
