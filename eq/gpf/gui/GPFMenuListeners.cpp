/*
 * Carries out what the user picks in the parameter menus and the preset menu, and refreshes item
 * texts and check marks before a menu shows. A parameter listener finds its parameter through the
 * control that showed the menu, notes the host value, writes the new one and hands both to SendOn,
 * which passes the change to the control. The builder functions pair each new menu item or submenu
 * with the listener that serves it. The preset half fills a menu from a folder tree, and its
 * listeners load or save through the effect alone.
 */
#include "eq/gpf/gui/GPFMenuListeners.h"

#include "eq/common/CommonFileTypes.h"
#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/gui/GPFControl.h"
#include "eq/gpf/gui/GPFDialogs.h"
#include "eq/gpf/gui/GPFVstEditor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace GenericPluginFramework {

// The block is copied byte by byte, so the caller's buffer may go once the item exists. A null
// block or a size of 0 leaves the data empty.
GPFMenuAttachmentListener::GPFMenuAttachmentListener(long message, const void* block, size_t size)
    : GPFPopupItemListener(message), CommonAttachmentWrapper(0, 0) {
    if (block != nullptr && size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(block);
        data.assign(bytes, bytes + size);
    }
}

long GPFMenuAttachmentListener::OnCommand(GPFControl*, CDrawContext*) {
    // The size travels as a signed 32-bit number, so it is capped first; a larger block would
    // otherwise come out of the cast with a wrong or negative size.
    const size_t size = std::min<size_t>(data.size(), size_t(INT32_MAX));
    Broadcast(int32_t(value), int32_t(size), 0);
    return 0;
}

// A broadcast hands its listeners the nested wrapper object, not the menu item, so the way back
// goes through the wrapper's owner. The pointer form of dynamic_cast yields null on a mismatch and
// on null input, so a foreign attachment ends as null without a separate check.
const std::vector<uint8_t>* GPFMenuAttachmentListener::DataOf(ICommonAttachment* attachment) {
    auto* nested = dynamic_cast<CommonAttachmentWrapper::CAWrapper*>(attachment);
    auto* item = nested != nullptr ? dynamic_cast<GPFMenuAttachmentListener*>(nested->GetOwner()) : nullptr;
    return item != nullptr ? &item->data : nullptr;
}

GPFParameterBase* GPFCommandItemListener::Parameter(GPFControl* control) const {
    return control ? control->GetParameter(int32_t(value)) : nullptr;
}

// The index is an argument rather than the listener's own value, so that one listener can send
// several parameters, as the reset of a whole list does.
long GPFCommandItemListener::SendOn(GPFControl* control, CDrawContext* context, long index,
                                    float before) const {
    if (!control) return 1;
    control->ParameterFromControl(context, nullptr, int32_t(index), before);
    return 0;
}

long GPFCommandItemListener::OnCommand(GPFControl* control, CDrawContext* context) {
    // Nothing is written here, so no earlier value is known and the default, unknown value goes
    // along.
    return SendOn(control, context, value);
}

// The box starts with the parameter's present text and opens at the middle of the control: a
// control with left 100 and width 40 gives x 120. A cancelled box, or text that SetFromDisplay
// answers with 0, ends with result 0 and nothing is sent; 1 is kept for a missing parameter or
// control.
long GPFEditCommandListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter || !control->GetControl()) return 1;
    char text[kGPFTextSize] = {};
    parameter->GetDisplay(text);
    const CRect& r = control->GetControl()->getViewSize();
    GPFEditDialog box(1);
    box.SetParentWindow(control->GetKitFrame());
    box.SetControlRect(r);
    box.SetText(text);
    box.SetOption(1);
    if (box.Run(r.left + r.width() / 2, r.top + r.height() / 2, 1, "-000.0") != 1 || !box.GetText()) return 0;
    // Read after the box has returned and right before the write, so it is the value the edit
    // really replaces and not the one shown when the box opened.
    const float before = parameter->GetVstValue();
    if (parameter->SetFromDisplay(box.GetText()) == 0) return 0;
    return SendOn(control, context, value, before);
}

long GPFResetCommandListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter) return 1;
    // Must be read before SetValue: afterwards the old value is gone, and old and new would look
    // equal to the receiver.
    const float before = parameter->GetVstValue();
    parameter->SetValue(0.f);
    return SendOn(control, context, value, before);
}

// The base class gets 0 as its command value only because it needs one; OnCommand goes by the
// copied list. A null list or a count of 0 or less makes an item that resets nothing.
GPFResetAllCommandListener::GPFResetAllCommandListener(long count, const long* list)
    : GPFCommandItemListener(0) {
    if (list && count > 0) indices.assign(list, list + count);
}

long GPFResetAllCommandListener::OnCommand(GPFControl* control, CDrawContext* context) {
    if (!control) return 1;
    // Each parameter is sent on its own with its own earlier value. An index without a parameter
    // is skipped and the rest are still reset, so the result is 0 even then.
    for (long index : indices) {
        if (GPFParameterBase* parameter = control->GetParameter(int32_t(index))) {
            const float before = parameter->GetVstValue();
            parameter->SetValue(0.f);
            SendOn(control, context, index, before);
        }
    }
    return 0;
}

long GPFMultiCommandListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter || !item) return 1;
    // The choice number is compared with the parameter's rounded plain value: at 1.8, rounded to
    // 2, the item with number 2 is checked.
    item->SetFlag(GPFPopupMenuItem::kChecked, parameter->GetValueRounded() == extra);
    return 0;
}

long GPFMultiCommandListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter) return 1;
    const float before = parameter->GetVstValue();
    // The choice number is itself the plain value written, so the parameter's plain range has to
    // count its choices from 0 in menu order.
    parameter->SetValue(float(extra));
    return SendOn(control, context, value, before);
}

long GPFOnOffParameterListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter || !item) return 1;
    // Exactly 0.5 counts as on. Both items of the pair use this test, one of them negated, so one
    // is checked and the other is not.
    const bool on = parameter->GetNormalized() >= 0.5f;
    item->SetFlag(GPFPopupMenuItem::kChecked, extra ? on : !on);
    return 0;
}

long GPFOnOffParameterListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter) return 1;
    const float before = parameter->GetVstValue();
    // Writes an end of the normalized range, 1 or 0, which lies clearly on its own side of the 0.5
    // that OnSelect tests.
    parameter->SetNormalized(extra ? 1.f : 0.f);
    return SendOn(control, context, value, before);
}

long GPFRangeParameterListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter || !item) return 1;
    char formatted[kGPFTextSize] = {};
    parameter->FormatValue(formatted, plain);
    char text[32];
    // The buffer holds 31 characters and the closing zero, leading space included; snprintf cuts a
    // longer text short instead of running over.
    std::snprintf(text, sizeof text, " %s", formatted);
    item->SetText(text);
    // The value cut down to hundredths: 0.499 does not count as 0.5, and -6 stays -600 (cutting
    // towards zero made it -599, so no negative value was ever checked).
    const long hundredths = long(std::floor(double(parameter->GetValue()) * 100.0 + 1e-4));
    // The small amount added before the floor catches floats stored just under their decimal
    // value: 0.7 is held as about 0.69999999, or 69.999999 hundredths, which the addition lifts
    // past 70 and the floor turns into 70. The listed value is rounded to the nearest hundredth,
    // also 70, so the item is checked.
    item->SetFlag(GPFPopupMenuItem::kChecked, hundredths == std::lround(double(plain) * 100.0));
    return 0;
}

long GPFRangeParameterListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter) return 1;
    const float before = parameter->GetVstValue();
    parameter->SetValue(plain);
    return SendOn(control, context, value, before);
}

GPFRangeDisplayListener::GPFRangeDisplayListener(long index, const char* n) : GPFCommandItemListener(index) {
    if (n) name.assign(n, strnlen(n, 64));
}

// A name given to the constructor wins; a null or empty one leaves the choice to the parameter.
// The parameter must not be null here, which the callers check first.
std::string GPFRangeDisplayListener::TitleName(GPFParameterBase* parameter) const {
    if (!name.empty()) return name;
    char text[kGPFTextSize] = {};
    parameter->GetName(text);
    return text;
}

long GPFRangeDisplayListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter || !item) return 1;
    char shown[kGPFTextSize] = {};
    parameter->GetDisplay(shown);
    // Built anew each time the menu is about to show, so the title follows the parameter: the name
    // Gain and the display text 3.0 give "Gain = 3.0".
    const std::string title = TitleName(parameter) + " = " + shown;
    item->SetText(title.c_str());
    return 0;
}

long GPFOnOffDisplayListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFParameterBase* parameter = Parameter(control);
    if (!parameter || !item) return 1;
    const std::string title =
        TitleName(parameter) + " = " + (parameter->GetNormalized() >= 0.5f ? "ON " : "OFF");
    item->SetText(title.c_str());
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The builders of GPFPopupButtonItem that attach these listeners.

long GPFPopupButtonItem::AddCommandItem(const char* t, long commandValue) {
    return AddListenerItem(t, new (std::nothrow) GPFCommandItemListener(commandValue));
}

long GPFPopupButtonItem::AddEditItem(const char* t, long parameterIndex) {
    return AddListenerItem(t, new (std::nothrow) GPFEditCommandListener(parameterIndex));
}

long GPFPopupButtonItem::AddResetItem(const char* t, long parameterIndex) {
    return AddListenerItem(t, new (std::nothrow) GPFResetCommandListener(parameterIndex));
}

long GPFPopupButtonItem::AddResetAllItem(const char* t, long count, const long* indices) {
    return AddListenerItem(t, new (std::nothrow) GPFResetAllCommandListener(count, indices));
}

long GPFPopupButtonItem::AddOnOffItems(const char* t, long parameterIndex) {
    GPFPopupButtonItem* sub = nullptr;
    const long id = AddSubMenu(t, &sub);
    if (!id || !sub) return 0;
    // This listener belongs to the submenu and keeps its title current, while the two added next
    // belong to the items in it. They differ only in their extra number, 0 for off and 1 for on,
    // which decides both the check mark and the value written.
    if (sub->SetListener(new (std::nothrow) GPFOnOffDisplayListener(parameterIndex, t)) < 0) return 0;
    if (!sub->AddListenerItem(" OFF", new (std::nothrow) GPFOnOffParameterListener(parameterIndex, 0)))
        return 0;
    if (!sub->AddListenerItem(" ON", new (std::nothrow) GPFOnOffParameterListener(parameterIndex, 1)))
        return 0;
    return id;
}

long GPFPopupButtonItem::AddRangeItems(const char* t, long parameterIndex, long count, const float* values) {
    GPFPopupButtonItem* sub = nullptr;
    const long id = AddSubMenu(t, &sub);
    if (!id || !sub) return 0;
    if (sub->SetListener(new (std::nothrow) GPFRangeDisplayListener(parameterIndex, t)) < 0) return 0;
    // The items start with an empty text because the range listener writes the real one in
    // OnSelect. Each value is copied into its listener, so the array need not outlive this call; a
    // null array gives a submenu with a title and no values.
    for (long i = 0; values && i < count; ++i)
        if (!sub->AddListenerItem("",
                                  new (std::nothrow) GPFRangeParameterListener(parameterIndex, values[i])))
            return 0;
    return id;
}

long GPFPopupButtonItem::AddParameterMenu(const char* t, long parameterIndex, long count,
                                          const float* values) {
    const long id = AddRangeItems(t, parameterIndex, count, values);
    // The id is the one AddSubMenu gave the new submenu, whose item is a GPFPopupButtonItem, and
    // this is what the static_cast relies on. An id of 0 means the submenu was not completed and
    // the search is skipped.
    auto* sub = static_cast<GPFPopupButtonItem*>(id ? FindItem(id) : nullptr);
    if (!sub) return 0;
    sub->AddSeparatorItem();
    sub->AddEditItem("Enter value...", parameterIndex);
    sub->AddSeparator();
    sub->AddResetItem("Reset value", parameterIndex);
    return 0;
}

long GPFPopupButtonItem::AddMultiItems(const char* t, long parameterIndex, long count,
                                       const char* const* texts) {
    GPFPopupButtonItem* sub = nullptr;
    const long id = AddSubMenu(t, &sub);
    if (!id || !sub) return 0;
    // The loop counter becomes the choice number, so the position in the array decides the value
    // written. A null text still takes an item, with an empty text, so that the numbers after it
    // do not shift.
    for (long i = 0; texts && i < count; ++i)
        if (!sub->AddListenerItem(texts[i] ? texts[i] : "",
                                  new (std::nothrow) GPFMultiCommandListener(parameterIndex, i)))
            return 0;
    return id;
}

// ---------------------------------------------------------------------------------------------
// Preset menu

namespace {
// A preset file the user chose, loaded as the user's edit: the host hears what it changed.
CommonResult LoadChosenPreset(GPFAudioEffectX* effect, const CommonFileSpec& file) {
    // Starts as a failure, so a load that is never run is reported as failed and not as done.
    CommonResult result = CommonCode::Fail;
    GPFLoadAsUserEdit(effect, [&] {
        result = GPFLoadPresetFile(effect, file);
        return result >= 0;
    });
    return result;
}
}  // namespace

long FileHandlingListener::OnCommand(GPFControl*, CDrawContext*) {
    // The listener holds a pointer to the file and no copy, so the file's description has to live
    // as long as the menu item.
    if (!file || !effect) return 1;
    if (LoadChosenPreset(effect, *file) != 0) {
        GPFShowError(kGPFCannotReadPreset);
        return 1;
    }
    return 0;
}

std::string OfferedPresetFileName(GPFAudioEffectX* effect, uint32_t fileType) {
    GPFVstPreset* program = effect ? effect->GetCurrentPreset() : nullptr;
    if (!program) return {};
    char name[kGPFPresetNameSize] = {};
    program->GetName(name);
    // The length stops at the first zero byte, so no zero gets into the string. The replacement
    // loop needs this, since strchr also finds the closing zero of its list. A program named
    // "Lead/Bass: 1" becomes "Lead_Bass_ 1".
    std::string file(name, strnlen(name, sizeof name - 1));
    if (file.empty()) return file;
    // A program name is no path: it never leads the dialog into another folder.
    for (char& c : file)
        if (std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
    CommonString extension;
    CommonFileTypeToExtension(extension, fileType);
    // The dot is added together with the extension, so a file type without one leaves the bare
    // name.
    if (extension.GetText() && *extension.GetText()) file += std::string(".") + extension.GetText();
    return file;
}

long DialogHandlingListener::OnCommand(GPFControl* control, CDrawContext*) {
    if (!effect) return 1;
    const CommonFileTypeList types(1, fileType);
    CFrame* owner = control ? control->GetKitFrame() : nullptr;
    GPFFileDialog dialog(&folder, &types, owner, 0);
    GPFFileSpecList files;
    // Mode 2 saves and any other value loads; FinishPresetDialog makes the same split, so the two
    // tests must change together.
    const bool save = value == 2;
    if (save) {
        const std::string offered = OfferedPresetFileName(effect, fileType);
        if (!offered.empty()) files.Append(CommonFileSpec(CommonString(offered.c_str()), 0, 0));
    }
    const CommonString title(save ? "Save Preset" : "Load Preset");
    // The answer holds the effect and the mode only: the effect outlives the editor's frame, whose
    // closing drops an answer not yet given.
    auto chosen = [target = effect, mode = value](CommonResult result, GPFFileSpecList& list) {
        // An answer with a nonzero result or an empty list changes nothing. When several files
        // come back, the first one is used.
        if (result == 0 && list.GetCount() > 0) FinishPresetDialog(target, mode, *list.GetAt(0));
    };
    const CommonResult started =
        save ? dialog.Save(&files, &title, chosen) : dialog.Open(&files, &title, chosen);
    return started == 0 ? 0 : 1;
}

void DialogHandlingListener::FinishPresetDialog(GPFAudioEffectX* effect, long mode,
                                                const CommonFileSpec& file) {
    if (mode == 2) {
        // Filled in by the save and used to word the error message, so the user learns the reason
        // along with the file.
        platform::os::SaveResult why;
        if (GPFSavePresetFile(effect, file, &why) != 0)
            GPFShowError(GPFCannotWritePresetText(file, why).c_str());
        return;
    }
    if (LoadChosenPreset(effect, file) != 0) GPFShowError(kGPFCannotReadPreset);
}

namespace {
// Walks the tree depth first and keeps the order of the children. When a submenu cannot be made,
// its whole branch is left out and the siblings after it are still added.
void addNodes(GPFPopupButtonItem* menu, const GPFPresetMenuNode& node, GPFAudioEffectX* effect) {
    for (const GPFPresetMenuNode& child : node.children) {
        if (child.IsSubmenu()) {
            GPFPopupButtonItem* sub = nullptr;
            if (menu->AddSubMenu(child.text.c_str(), &sub) && sub) addNodes(sub, child, effect);
        } else {
            menu->AddListenerItem(child.text.c_str(),
                                  new (std::nothrow) FileHandlingListener(child.file, effect));
        }
    }
}
}  // namespace

CommonResult GPFFillPresetMenu(GPFPresetHandling& handling, GPFPopupButtonItem* menu,
                               GPFAudioEffectX* effect) {
    if (!menu || !effect) return CommonCode::InvalidArgument;
    // Refreshing comes before RemoveAll, so a failure returns while the old items are still in
    // place.
    const CommonResult refreshed = handling.Refresh(effect);
    if (refreshed < 0) return refreshed;
    menu->RemoveAll();
    const CommonFileSpec& folder = handling.GetFolder();
    // Both dialog listeners take their own copy of the folder, unlike the file items below, which
    // keep pointers.
    menu->AddListenerItem(
        "Load Preset", new (std::nothrow) DialogHandlingListener(1, folder, effect, handling.GetFileType()));
    menu->AddListenerItem(
        "Save Preset", new (std::nothrow) DialogHandlingListener(2, folder, effect, handling.GetFileType()));
    if (!handling.GetFiles().empty()) menu->AddSeparatorItem();
    addNodes(menu, handling.GetTree(), effect);
    return 0;
}

}  // namespace GenericPluginFramework
