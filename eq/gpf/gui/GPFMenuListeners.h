// The listeners of the framework's parameter menus (built by GPFPopupButtonItem's "Add"
// operations) and of the preset menu. Before a menu shows, OnSelect lets each listener set its
// item's text and check mark; after a choice, OnCommand carries it out, usually by changing a
// parameter and sending it on the way a control does (the editor's HandleControlChange first,
// then the effect, through host automation when the parameter is automatable).
#pragma once

#include "eq/common/CommonAttachment.h"
#include "eq/common/CommonFileSpec.h"
#include "eq/gpf/gui/GPFControl.h"
#include "eq/gpf/gui/GPFPopupMenu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GenericPluginFramework {

class GPFAudioEffectX;
class GPFParameterBase;
class GPFPresetHandling;

// Sends the parameter of the command value on, through the control that showed the menu.
class GPFCommandItemListener : public GPFPopupItemListener {
public:
    explicit GPFCommandItemListener(long value, long extra = 0) : GPFPopupItemListener(value, extra) {}
    long OnCommand(GPFControl* control, CDrawContext* context) override;

protected:
    GPFParameterBase* Parameter(GPFControl* control) const;
    // `before`: the parameter's host value before the command changed it (a command that changes
    // nothing sends nothing); NaN when unknown.
    long SendOn(GPFControl* control, CDrawContext* context, long index,
                float before = kGPFUnknownValue) const;
};

// Opens the value-entry box for the parameter.
class GPFEditCommandListener : public GPFCommandItemListener {
public:
    using GPFCommandItemListener::GPFCommandItemListener;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

// Sets the parameter's plain value to 0 (not to its default).
class GPFResetCommandListener : public GPFCommandItemListener {
public:
    using GPFCommandItemListener::GPFCommandItemListener;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

class GPFResetAllCommandListener : public GPFCommandItemListener {
public:
    GPFResetAllCommandListener(long count, const long* indices);
    long OnCommand(GPFControl* control, CDrawContext* context) override;

private:
    std::vector<long> indices;
};

// One choice of a list of named choices (extra: the choice number).
class GPFMultiCommandListener : public GPFCommandItemListener {
public:
    using GPFCommandItemListener::GPFCommandItemListener;
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

// The " OFF" (extra 0) or " ON" (extra 1) item of an on/off submenu.
class GPFOnOffParameterListener : public GPFCommandItemListener {
public:
    using GPFCommandItemListener::GPFCommandItemListener;
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

// One value of a list of values: its text is the parameter's text of the value.
class GPFRangeParameterListener : public GPFCommandItemListener {
public:
    GPFRangeParameterListener(long index, float plain) : GPFCommandItemListener(index), plain(plain) {}
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl* control, CDrawContext* context) override;

private:
    float plain;
};

// Submenu titles "name = value text" and "name = ON " / "name = OFF".
class GPFRangeDisplayListener : public GPFCommandItemListener {
public:
    // name: the item's text when it is not empty (64 characters at most); else the parameter's.
    GPFRangeDisplayListener(long index, const char* name);
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl*, CDrawContext*) override { return 0; }

protected:
    std::string TitleName(GPFParameterBase* parameter) const;
    std::string name;
};

class GPFOnOffDisplayListener : public GPFRangeDisplayListener {
public:
    using GPFRangeDisplayListener::GPFRangeDisplayListener;
    long OnSelect(GPFControl* control, CDrawContext* context) override;
};

// A menu item that broadcasts its message through its attachment when chosen to the attached
// listeners, with filter 0. The item owns a copy of its data block. A broadcast parameter is 32
// bits wide, too narrow for a pointer on a 64-bit system, so the parameter carries the block's
// size and a listener reaches the block through the attachment it was called with (DataOf).
class GPFMenuAttachmentListener : public GPFPopupItemListener, public CommonAttachmentWrapper {
public:
    GPFMenuAttachmentListener(long message, const void* data, size_t size);

    long OnCommand(GPFControl* control, CDrawContext* context) override;

    const std::vector<uint8_t>& GetData() const { return data; }
    // The data block of the menu item whose attachment is broadcasting; null for any other
    // attachment.
    static const std::vector<uint8_t>* DataOf(ICommonAttachment* attachment);

private:
    std::vector<uint8_t> data;
};

// Preset menu: loads one preset file.
class FileHandlingListener : public GPFPopupItemListener {
public:
    FileHandlingListener(const CommonFileSpec* file, GPFAudioEffectX* effect) : file(file), effect(effect) {}
    long OnCommand(GPFControl* control, CDrawContext* context) override;

private:
    const CommonFileSpec* file;
    GPFAudioEffectX* effect;
};

// The file name Save Preset offers for the current program: its name with every character a
// file name cannot hold made '_', then the file type's extension ("" without a program or name).
std::string OfferedPresetFileName(GPFAudioEffectX* effect, uint32_t fileType);

// Preset menu: "Load Preset" (mode 1) and "Save Preset" (mode 2) through the file dialog, both
// opened in the presets folder; Save offers the current program's name, adds the extension to a
// name typed without it and asks before replacing a file under the name that makes. The command
// only starts the dialog (0; 1 when none could be opened): the file is written or loaded when the
// dialog answers, through the effect alone, since the menu and this listener may be gone by then.
class DialogHandlingListener : public GPFPopupItemListener {
public:
    DialogHandlingListener(long mode, const CommonFileSpec& folder, GPFAudioEffectX* effect,
                           uint32_t fileType)
        : GPFPopupItemListener(mode), folder(folder), effect(effect), fileType(fileType) {}
    long OnCommand(GPFControl* control, CDrawContext* context) override;
    // What the chosen file is used for: saved (mode 2) or loaded; a failure is shown as an error.
    static void FinishPresetDialog(GPFAudioEffectX* effect, long mode, const CommonFileSpec& file);

private:
    CommonFileSpec folder;
    GPFAudioEffectX* effect;
    uint32_t fileType;
};

// Rebuilds a preset menu from the presets folder: "Load Preset", "Save Preset", then (when files
// were found) a separator and the folder tree, submenus before files at every level. A negative
// result (no presets folder) leaves the menu as it was.
CommonResult GPFFillPresetMenu(GPFPresetHandling& handling, GPFPopupButtonItem* menu,
                               GPFAudioEffectX* effect);

}  // namespace GenericPluginFramework
