/*
 * Runs the value-entry box, the message boxes and the file dialogs. Value entry is synchronous:
 * GPFEditDialog forwards to its implementation, whose two ways to run meet in RunAt, which copies
 * the text out, lets ShowBox edit the copy and stores it back only when confirmed. Message boxes
 * and file dialogs instead return once started and deliver the answer through a callback. Those
 * callbacks carry their own copies of what they need, because the dialog object may be gone by the
 * time they run.
 */
#include "eq/gpf/gui/GPFDialogs.h"

#include "platform/os/drive_map.h"
#include "platform/os/message_box.h"
#include "platform/vstgui/CFileSelector.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace GenericPluginFramework {

// ---------------------------------------------------------------------------------------------
// Value entry

std::string GPFEditBoxResultText(const std::string& field) {
    // The field accepts 63 characters; all of them are read back as typed. A decimal comma is the
    // reader's to judge ("1,5" or the refused "1,000"), so it is not turned into a point here.
    return field.substr(0, size_t(StEditDialogKit::kMaxWidth));
}

StEditDialogKit::StEditDialogKit(const char* t) {
    SetText(t);
}

void StEditDialogKit::SetText(const char* t) {
    const char* source = t ? t : "";
    // Leaves room for the terminator: a text of 300 characters keeps its first 259. The bounded
    // scan also stops there, however long the source is.
    const size_t length = strnlen(source, kTextCapacity - 1);
    std::memcpy(text, source, length);
    text[length] = '\0';
}

int16_t StEditDialogKit::Run(long x, long y, int16_t minimumWidth, const char* sample) {
    // Capped before narrowing: a sample of 40000 characters would otherwise turn into a negative
    // int16_t and lose to minimumWidth.
    const int16_t sampleLength = int16_t(std::min<size_t>(sample ? std::strlen(sample) : 0, 0x7fff));
    return RunAt(x, y, std::max(minimumWidth, sampleLength));
}

// Only the rectangle's left and top are used; its size does not affect the width, which is the
// full 63 characters.
int16_t StEditDialogKit::RunInRect(CRect area) {
    return RunAt(area.left, area.top, kMaxWidth);
}

int16_t StEditDialogKit::RunAt(long x, long y, int16_t width) {
    // Refuses a second run on the same object while ShowBox is still busy with the first.
    if (running) return 0;
    width = std::clamp<int16_t>(width, 3, kMaxWidth);
    running = true;
    // The box starts with what the field can take of the text.
    std::string field(text, strnlen(text, size_t(kMaxWidth)));
    const int16_t result = ShowBox(field, width, CPoint(x, y));
    running = false;
    // Any other result leaves the stored text as it was, since the user edited only the local
    // copy.
    if (result == 1) {
        SetText(GPFEditBoxResultText(field).c_str());
        return 1;
    }
    return result;
}

// Needs a parent frame, so SetParentWindow has to come before a run; without a frame, a platform
// frame or an entry service it answers 0 and leaves field untouched. Otherwise the service edits
// field in place.
int16_t StEditDialogKit::ShowBox(std::string& field, int16_t width, const CPoint& where) {
    IPlatformFrame* platform = parent ? parent->getPlatform() : nullptr;
    IValueEntryBox* box = platform ? platform->getValueEntryBox() : nullptr;
    if (!box) return 0;
    CValueEntryRequest request;
    request.centre = where;
    request.control = beside;
    request.widthInChars = width;
    request.maxLength = size_t(kMaxWidth);
    return int16_t(box->run(request, field));
}

// With create zero the object starts empty, and its forwarding methods do nothing or return 0 or
// null until an implementation is made or handed in. The virtual call resolves to this class's own
// CreateImplementation here, even when a derived class overrides it.
GPFEditDialog::GPFEditDialog(long create) {
    if (create) CreateImplementation();
}

// Keeps an implementation that already exists, along with its text and settings. A failed
// allocation leaves the pointer null and shows up as a return of 0, not as an exception.
long GPFEditDialog::CreateImplementation() {
    if (!implementation) implementation.reset(new (std::nothrow) StEditDialogKit(""));
    return HasImplementation();
}

void GPFEditDialog::SetText(const char* text) {
    if (implementation) implementation->SetText(text);
}

// Without an implementation this is a null pointer, not an empty string, so callers must check it.
const char* GPFEditDialog::GetText() {
    return implementation ? implementation->GetText() : nullptr;
}

int16_t GPFEditDialog::Run(long x, long y, int16_t minimumWidth, const char* sample) {
    return implementation ? implementation->Run(x, y, minimumWidth, sample) : 0;
}

int16_t GPFEditDialog::RunInRect(CRect area) {
    return implementation ? implementation->RunInRect(area) : 0;
}

void GPFEditDialog::SetParentWindow(CFrame* frame) {
    if (implementation) implementation->SetParentWindow(frame);
}

void GPFEditDialog::SetControlRect(const CRect& control) {
    if (implementation) implementation->SetControlRect(control);
}

long GPFEditDialog::GetOption() {
    return implementation ? implementation->GetOption() : 0;
}

void GPFEditDialog::SetOption(long option) {
    if (implementation) implementation->SetOption(option);
}

// ---------------------------------------------------------------------------------------------
// Message boxes

CommonResult GPFMessageBoxImp::GetText(ICommonString* out) {
    if (!out) return CommonCode::InvalidArgument;
    return out->SetString(&text);
}

CommonResult GPFMessageBoxImp::SetTextAndType(const ICommonString* t, int32_t ty) {
    // Stored before the text is checked: a null text returns InvalidArgument and keeps the old
    // text, but the new type still takes effect.
    type = ty;
    if (!t) return CommonCode::InvalidArgument;
    text = CommonString(t);
    return 0;
}

int32_t GPFMessageBoxAnswerOf(int32_t type, int buttonId) {
    // Warnings and errors have one button: whatever closed them counts as OK.
    if (type != 3) return 1;
    // A question is answered yes only by the Yes button: a box that could not be shown or was
    // closed is a cancel, never consent.
    if (buttonId == platform::os::kMessageBoxIdYes || buttonId == platform::os::kMessageBoxIdOk) return 1;
    if (buttonId == platform::os::kMessageBoxIdNo) return 2;
    return 3;
}

void MessageBoxOs::Show(GPFMessageBoxAnswer answered) {
    const char* caption = "";
    unsigned style = platform::os::kMessageBoxTaskModal;
    switch (type) {
        case 1:
            caption = "Warning";
            style = 0x2030;
            break;
        case 2:
            caption = "Error";
            style = 0x2010;
            break;
        case 3:
            caption = "Question";
            style = 0x2003;
            break;
        default:
            break;
    }
    // Stays empty when the caller wants no answer, so the platform call then receives an empty
    // function.
    platform::os::MessageBoxAnswer buttonHeard;
    if (answered) {
        // Captures the callback and the type by value rather than this: a question may be answered
        // after the box object has been destroyed, and the type is still needed to translate the
        // button.
        buttonHeard = [answered = std::move(answered), boxType = type](int buttonId) {
            answered(GPFMessageBoxAnswerOf(boxType, buttonId));
        };
    }
    platform::os::ShowMessageBox(nullptr, text.GetText() ? text.GetText() : "", caption, style, buttonHeard);
}

// Throws when the allocation fails, which is why the forwarding methods can use imp unchecked. A
// null text is swapped for an empty one because SetTextAndType would reject it.
GPFMessageBox::GPFMessageBox(const ICommonString* text, int32_t type) {
    imp.reset(new (std::nothrow) MessageBoxOs());
    if (!imp) CommonThrow(CommonCode::AttachFailed);
    const CommonString empty("");
    imp->SetTextAndType(text ? text : &empty, type);
}

// The box starts as an empty warning and becomes an error through SetTextAndType before it is
// shown. A null text shows an empty message.
void GPFShowError(const char* text) {
    GPFMessageBox box(nullptr, 1);
    const CommonString message(text ? text : "");
    box.SetTextAndType(&message, 2);
    box.Show();
}

// ---------------------------------------------------------------------------------------------
// File dialogs

std::string GPFProposedFileName(const std::string& path) {
    std::string name = path;
    // Each find stops at its first hit, so "a?b?" becomes "a b?". Blanks replace characters one
    // for one, so the length changes only through the cut below.
    for (char c : std::string("|/\":?*<>")) {
        const size_t at = name.find(c);
        if (at != std::string::npos) name[at] = ' ';
    }
    if (name.size() > 1023) name.resize(1023);
    return name;
}

// A null folder or type list leaves that member default-constructed, which Run treats as no
// starting folder or no filter. The owner is kept as a bare pointer and is not owned.
GPFFileDialogImp::GPFFileDialogImp(const CommonFileSpec* f, const CommonFileTypeList* t, CFrame* o,
                                   int32_t fl)
    : flags(fl), owner(o) {
    if (f) folder = *f;
    if (t) types = *t;
}

CommonResult FileDialogKit::Run(GPFFileSpecList* files, int32_t open, const ICommonString* title,
                                GPFFileDialogDone done) {
    return CommonBoundary(
        [&]() -> CommonResult {
            if (!files) return CommonCode::OutOfMemory;
            CFileDialogRequest request;
            request.kind = open ? CFileDialogRequest::kLoadFile : CFileDialogRequest::kSaveFile;
            request.title = (title && title->GetText()) ? title->GetText() : "";

            std::string proposed;
            if (files->GetCount() > 0) {
                const char* path = files->GetAt(0)->GetPath().GetText();
                proposed = GPFProposedFileName(path ? path : "");
                // Emptied only after the name was copied into proposed, since the path text may
                // belong to the list's entry. The list is input only: the chosen file reaches the
                // caller through the separate list passed to done.
                files->RemoveAll();
            }

            // One filter entry: every type's pattern as its description, the last type's pattern
            // (and so its extension) as what it matches and adds to a saved name.
            std::string description;
            std::string extension;
            for (int32_t i = 0; i < types.GetCount(); ++i) {
                CommonString ext;
                CommonFileTypeToExtension(ext, types.GetAt(i));
                extension = ext.GetText() ? ext.GetText() : "";
                // Patterns are joined without a separator: types with the extensions wav and aif
                // give the description "*.wav*.aif" and leave aif in extension.
                description += "*." + extension;
            }
            if (types.GetCount() > 0) request.types.push_back({description, extension});

            std::string start;
            if (const char* folderText = folder.GetPath().GetText(); folderText && *folderText) {
                // A folder that has no native path leaves start empty, so the dialog gets just the
                // proposed name.
                if (auto native = platform::os::nativePath(folderText)) start = *native;
            }
            // The folder ends in "/" so that the dialog opens inside it rather than in its parent
            // with the folder's own name offered as the file name.
            if (!start.empty() && start.back() != '/') start += '/';
            request.initialPath = start + proposed;

            // The selector adds the extension to a saved name (else the file would not be found
            // again) and asks before an existing file is replaced; `done` hears the final name.
            auto chosen = [done = std::move(done)](std::vector<std::string> paths) {
                // Run has usually returned by now, so the callback builds its own list and
                // captures only done, nothing of this object or of Run's locals.
                GPFFileSpecList list;
                const CommonResult result = CommonBoundary(
                    [&]() -> CommonResult {
                        // No path, or an empty one, means nothing was chosen and is reported as a
                        // failure.
                        if (paths.empty() || paths.front().empty()) return CommonCode::Fail;
                        const auto windows = platform::os::windowsPath(paths.front());
                        if (!windows) return CommonCode::Fail;
                        CommonFileSpec file(CommonString(windows->c_str()), 0, 0);
                        if (list.Append(file) == 0) return CommonCode::OutOfMemory;
                        return 0;
                    },
                    CommonCode::Refused);
                // Keeps the promise that done sees an empty list with every non-zero result,
                // whichever step failed.
                if (result != 0) list.RemoveAll();
                if (done) done(result, list);
            };
            return CFileSelector(nullptr, owner).start(request, std::move(chosen)) ? 0 : CommonCode::Fail;
        },
        CommonCode::Refused);
}

// Throws rather than leave imp null, so Open and Save can forward without a check.
GPFFileDialog::GPFFileDialog(const CommonFileSpec* folder, const CommonFileTypeList* types, CFrame* owner,
                             int32_t flags) {
    imp.reset(new (std::nothrow) FileDialogKit(folder, types, owner, flags));
    if (!imp) CommonThrow(CommonCode::OutOfMemory);
}

CommonResult GPFFileDialog::Open(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done) {
    return imp->Open(files, title, std::move(done));
}

CommonResult GPFFileDialog::Save(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done) {
    return imp->Save(files, title, std::move(done));
}

}  // namespace GenericPluginFramework
