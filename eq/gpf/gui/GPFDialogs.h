// The framework's boxes, each a platform-neutral front end over one implementation: the
// value-entry box (GPFEditDialog), message boxes (GPFMessageBox) and the file open and save
// dialog (GPFFileDialog). The implementations here show them through the GUI kit and
// platform/os, so they work in a host's window and headless in tests.
//
// Message boxes and file dialogs run beside the host: they are started without waiting and their
// answer continues the action in a callback, on the editor's thread (from its idle), or at once
// when the answer is known at once (scripted dialogs, a box that cannot be asked). A callback is
// dropped uncalled when the editor's frame closes first, so it may hold only what outlives the
// frame (the effect, values), never a control or a menu listener.
#pragma once

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonFileTypes.h"
#include "eq/common/CommonList.h"
#include "eq/common/CommonResult.h"
#include "eq/common/CommonString.h"
#include "platform/vstgui/CGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFrame;

namespace GenericPluginFramework {

// ---------------------------------------------------------------------------------------------
// Value entry

// Results of a run: 1 confirmed with Return, 2 cancelled (Escape, a click outside, focus lost),
// 0 not shown (a run in progress, no implementation), -1 the platform could not show the box.
class StEditDialog {
public:
    virtual ~StEditDialog() = default;
    virtual void SetText(const char* text) = 0;
    virtual const char* GetText() = 0;
    // x, y: the box's centre in the parent frame's coordinates; the width in characters is the
    // larger of minimumWidth and the sample's length, kept within 3..63.
    virtual int16_t Run(long x, long y, int16_t minimumWidth, const char* sample) = 0;
    virtual int16_t RunInRect(CRect area) = 0;
    virtual void SetParentWindow(CFrame* frame) {}
    // The control the value belongs to (parent frame coordinates): the box opens next to it
    // rather than over it; an empty rectangle (the default) centres the box at Run's point.
    virtual void SetControlRect(const CRect& control) {}
    virtual long GetOption() = 0;
    virtual void SetOption(long option) = 0;
};

// The implementation on the kit's modal value-entry service.
class StEditDialogKit : public StEditDialog {
public:
    static constexpr size_t kTextCapacity = 260;  // what the box keeps of a text (259 characters)
    static constexpr int16_t kMaxWidth = 63;      // characters the field shows and accepts

    explicit StEditDialogKit(const char* text = "");
    ~StEditDialogKit() override = default;

    void SetText(const char* text) override;
    const char* GetText() override { return text; }
    int16_t Run(long x, long y, int16_t minimumWidth, const char* sample) override;
    int16_t RunInRect(CRect area) override;
    void SetParentWindow(CFrame* frame) override { parent = frame; }
    void SetControlRect(const CRect& control) override { beside = control; }
    long GetOption() override { return option; }
    void SetOption(long o) override { option = o; }

    int16_t RunAt(long x, long y, int16_t width);

protected:
    // Shows the box (width characters, centred at where in the parent frame) with text and
    // lets the user edit text; answers 1 (Return), 2 (cancel), 0 or -1 as Run does.
    virtual int16_t ShowBox(std::string& text, int16_t width, const CPoint& where);

private:
    char text[kTextCapacity] = {};
    long option = 0;
    bool running = false;
    CFrame* parent = nullptr;
    CRect beside;
};

// What the box does with the field's text when it closes: at most 63 characters are read, as
// typed; the parameter's reader takes a decimal comma (platform/os typed_number).
std::string GPFEditBoxResultText(const std::string& field);

class GPFEditDialog : public StEditDialog {
public:
    // create non-zero makes the implementation at once (every caller passes 1).
    explicit GPFEditDialog(long create = 1);
    ~GPFEditDialog() override = default;

    void SetText(const char* text) override;
    const char* GetText() override;
    int16_t Run(long x, long y, int16_t minimumWidth, const char* sample) override;
    int16_t RunInRect(CRect area) override;
    void SetParentWindow(CFrame* frame) override;
    void SetControlRect(const CRect& control) override;
    long GetOption() override;
    void SetOption(long option) override;
    virtual long CreateImplementation();
    virtual long HasImplementation() { return implementation ? 1 : 0; }

    // Replaces the implementation (tests hand in a scripted one).
    void SetImplementation(std::unique_ptr<StEditDialog> imp) { implementation = std::move(imp); }

private:
    std::unique_ptr<StEditDialog> implementation;
};

// ---------------------------------------------------------------------------------------------
// Message boxes: type 1 warning, 2 error, 3 question (Yes, No, Cancel).
// The answer is 1 for OK, Yes and any other answer, 2 for No, 3 for Cancel.

// Hears a box's answer. A warning or error answers 1 at once (a notice needs no answer); a
// question answers when the user has (later, from the editor's idle) or 3 at once when it cannot
// be asked -- never consent.
using GPFMessageBoxAnswer = std::function<void(int32_t answer)>;

class GPFMessageBoxImp {
public:
    virtual ~GPFMessageBoxImp() = default;
    virtual CommonResult GetText(ICommonString* out);
    virtual int32_t GetType() { return type; }
    virtual CommonResult SetTextAndType(const ICommonString* text, int32_t type);
    // Shows the box without waiting; `answered` (may be empty) hears the answer.
    virtual void Show(GPFMessageBoxAnswer answered) = 0;

protected:
    CommonString text;
    int32_t type = 0;
};

// Shows the box through platform/os (modal for the current editor's window, if any).
class MessageBoxOs : public GPFMessageBoxImp {
public:
    void Show(GPFMessageBoxAnswer answered) override;
};

// The framework's answer for a box of `type` closed with the platform's button id.
int32_t GPFMessageBoxAnswerOf(int32_t type, int buttonId);

class GPFMessageBox {
public:
    // A null text gives the empty text.
    GPFMessageBox(const ICommonString* text, int32_t type);
    virtual ~GPFMessageBox() = default;
    virtual CommonResult GetText(ICommonString* out) { return imp->GetText(out); }
    virtual int32_t GetType() { return imp->GetType(); }
    virtual CommonResult SetTextAndType(const ICommonString* text, int32_t type) {
        return imp->SetTextAndType(text, type);
    }
    virtual void Show(GPFMessageBoxAnswer answered = {}) { imp->Show(std::move(answered)); }

private:
    std::unique_ptr<GPFMessageBoxImp> imp;
};

// Shows text as an error box (the way every framework caller reports a failure); never waits.
void GPFShowError(const char* text);

// ---------------------------------------------------------------------------------------------
// File dialogs

using GPFFileSpecList = CommonList<CommonFileSpec>;

// Hears what a file dialog chose: 0 with exactly the chosen file in files, or CommonCode::Fail
// when the user cancelled, refused to replace a file, or the dialog failed (files then empty).
using GPFFileDialogDone = std::function<void(CommonResult result, GPFFileSpecList& files)>;

class GPFFileDialogImp {
public:
    GPFFileDialogImp(const CommonFileSpec* folder, const CommonFileTypeList* types, CFrame* owner,
                     int32_t flags);
    virtual ~GPFFileDialogImp() = default;
    virtual CommonResult Open(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done) = 0;
    virtual CommonResult Save(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done) = 0;

protected:
    CommonFileSpec folder;
    CommonFileTypeList types;
    int32_t flags = 0;
    CFrame* owner = nullptr;
};

// The kit's file dialog (zenity in a desktop, scripted in tests). Paths cross it in Linux form:
// the Windows-form folder goes in through the drive map, the chosen file comes back through its
// reverse.
class FileDialogKit : public GPFFileDialogImp {
public:
    using GPFFileDialogImp::GPFFileDialogImp;
    CommonResult Open(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done) override {
        return Run(files, 1, title, std::move(done));
    }
    CommonResult Save(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done) override {
        return Run(files, 0, title, std::move(done));
    }
    // A save's name gets the type's extension, and replacing an existing file is asked about,
    // before `done` hears it.
    virtual CommonResult Run(GPFFileSpecList* files, int32_t open, const ICommonString* title,
                             GPFFileDialogDone done);
};

// The proposed file name the dialog starts with: the first occurrence of each of | / " : ? * < >
// becomes a blank, then it is cut to 1023 characters.
std::string GPFProposedFileName(const std::string& path);

class GPFFileDialog {
public:
    // owner: the frame whose dialog service shows the dialog (null: the kit's default).
    GPFFileDialog(const CommonFileSpec* folder, const CommonFileTypeList* types, CFrame* owner,
                  int32_t flags);
    virtual ~GPFFileDialog() = default;
    // Opens the dialog without waiting; files holds the proposed name (its first file, if any) and
    // is emptied. 0: the dialog was started and `done` hears the choice, at once or later from the
    // editor's idle (never once the owner frame has closed). CommonCode::OutOfMemory for null
    // files, CommonCode::Fail when no dialog could be opened (one is already open for the frame,
    // or there is no dialog service): `done` is then not called. This dialog object may go as
    // soon as the call returns.
    virtual CommonResult Open(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done);
    virtual CommonResult Save(GPFFileSpecList* files, const ICommonString* title, GPFFileDialogDone done);

private:
    std::unique_ptr<GPFFileDialogImp> imp;
};

}  // namespace GenericPluginFramework
