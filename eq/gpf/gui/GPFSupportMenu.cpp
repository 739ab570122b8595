/*
 * Builds a popup of six commands and carries the chosen one through a file dialog to an action on
 * the effect. Run fills the root item and shows it; an item's listener calls OnCommand with its
 * number, OnCommand opens the dialog through ChooseFile, and the answer lands in RunAction. That
 * number is the thread through all these steps, so the rows of kEntries, the loop in BuildItems
 * and the cases in RunAction have to stay in step.
 */
#include "eq/gpf/gui/GPFSupportMenu.h"

#include "eq/common/CommonFileTypes.h"
#include "eq/common/CommonStream.h"
#include "eq/gpf/GPFSupportExports.h"
#include "eq/gpf/gui/GPFVstEditor.h"
#include "platform/os/drive_map.h"
#include "platform/vstgui/CFileSelector.h"

#include <cstring>
#include <vector>

namespace GenericPluginFramework {

namespace {

constexpr uint32_t kTextType = CommonFourCC("TEXT");

struct Entry {
    const char* text;
    const char* title;
    bool save;
    const char* typeName;
    const char* extension;
};

// A row's position is its command value: value 3 is "Import Bank...", a load dialog for "gpb". A
// new row also needs the loop bound in BuildItems, the upper limit in OnCommand and a case in
// RunAction.
const Entry kEntries[] = {
    {"Export Preset...", "Save preset file", true, "GPF Preset Chunks", "gpp"},
    {"Import Preset...", "Select preset file", false, "GPF Preset Chunks", "gpp"},
    {"Export Bank...", "Save bank file", true, "GPF Bank Chunks", "gpb"},
    {"Import Bank...", "Select bank file", false, "GPF Bank Chunks", "gpb"},
    {"Save 'Preset Definitions'...", "Save 'Preset Definitions'", true, "C Header Files", "h"},
    {"Save 'Default Bank Chunk'...", "Save 'Default Bank Chunk'", true, "C Header Files", "h"},
};

// The old registration goes before the new one is made, so the order of the two calls matters.
void registerTextExtension(const char* extension) {
    CommonUnregisterFileType(kTextType);
    CommonRegisterFileType(kTextType, CommonString(extension));
}

}  // namespace

GPFSupportMenu::GPFSupportMenu(GPFFrame* f) : frame(f) {
    GPFVstEditor* editor = f ? f->GetGPFEditor() : nullptr;
    effect = editor ? editor->GetFrameworkEffect() : nullptr;
    // Thrown before the file type is touched: a failed constructor runs no destructor, so nothing
    // would put the extension back to "txt".
    if (!effect) CommonThrow(CommonCode::OutOfMemory);
    root.SetOwnerFrame(f);
    registerTextExtension("h");
}

GPFSupportMenu::~GPFSupportMenu() {
    registerTextExtension("txt");
}

CommonResult GPFSupportMenu::Run(CDrawContext* context, const CPoint& where) {
    if (!effect->TestFlags(kGPFSupportMenu)) return CommonCode::Fail;
    const CommonResult built = BuildItems(&root);
    // A negative answer from an override of BuildItems stops the menu before it is shown.
    if (built < 0) return built;
    root.Popup(context, where, nullptr);
    return 0;
}

CommonResult GPFSupportMenu::BuildItems(GPFPopupButtonItem* item) {
    for (long value = 0; value < 6; ++value) {
        // Separators before values 2 and 4 split the list into preset, bank and source text pairs.
        if (value == 2 || value == 4) item->AddSeparatorItem();
        item->AddListenerItem(kEntries[value].text, new GPFSupportMenuListener(value, this));
    }
    return 0;
}

long GPFSupportMenu::OnCommand(long value) {
    if (value < 0 || value > 5) return 0;
    const Entry& entry = kEntries[value];
    // The answer comes after this menu was deleted: it holds the effect (which outlives the
    // frame whose closing drops the answer) and the entry's value only.
    ChooseFile(entry.title, entry.save, "TEXT", entry.extension, entry.typeName,
               [target = effect, value](CommonResult result, const CommonFileSpec& file) {
                   if (result == 0) RunAction(target, value, file);
               });
    return 1;
}

void GPFSupportMenu::RunAction(GPFAudioEffectX* effect, long value, const CommonFileSpec& file) {
    if (!effect) return;
    // The destructor of the menu may already have set "txt" by the time the answer comes, so the
    // action sets "h" again for its own duration.
    registerTextExtension("h");
    switch (value) {
        case kGPFExportPreset:
            GPFExportChunk(effect, file, false);
            break;
        case kGPFImportPreset:
            // A negative import result means failure; the lambda turns it into the bool that
            // GPFLoadAsUserEdit expects.
            GPFLoadAsUserEdit(effect, [&] { return GPFImportChunk(effect, file, false) >= 0; });
            break;
        case kGPFExportBank:
            GPFExportChunk(effect, file, true);
            break;
        case kGPFImportBank:
            GPFLoadAsUserEdit(effect, [&] { return GPFImportChunk(effect, file, true) >= 0; });
            break;
        case kGPFSavePresetDefinitions:
            GPFWritePresetDefinitions(effect, file);
            break;
        case kGPFSaveDefaultBankChunk:
            GPFWriteDefaultBankHeader(effect, file);
            break;
        default:
            break;
    }
    registerTextExtension("txt");
}

CommonResult GPFSupportMenu::ChooseFile(const char* title, bool save, const char* macType,
                                        const char* extension, const char* typeName, FileChosen chosen) {
    // Null strings become empty, and text too long for its field is cut but still terminated.
    VstFileType type{};
    std::snprintf(type.name, sizeof type.name, "%s", typeName ? typeName : "");
    std::snprintf(type.macType, sizeof type.macType, "%s", macType ? macType : "");
    std::snprintf(type.dosType, sizeof type.dosType, "%s", extension ? extension : "");

    VstFileSelect select{};
    select.command = save ? kVstFileSave : kVstFileLoad;
    select.type = kVstFileType;
    select.nbFileTypes = 1;
    select.fileTypes = &type;
    std::snprintf(select.title, sizeof select.title, "%s", title ? title : "");

    // A path longer than the 1024-byte buffer the selection record asks for is no choice.
    constexpr size_t kReturnPathSize = 1024;
    // The answer may come after this function has returned, so the lambda owns `chosen` and uses
    // neither `select` nor `type`, which are locals.
    auto answered = [chosen = std::move(chosen)](std::vector<std::string> paths) {
        CommonFileSpec file;
        // Stays NoFileName unless all the steps below succeed: a first path that is not empty, at
        // most 1023 bytes long, has a Windows form and is accepted by SetPath.
        CommonResult result = CommonCode::NoFileName;
        if (!paths.empty() && !paths.front().empty() && paths.front().size() < kReturnPathSize) {
            if (const auto windows = platform::os::windowsPath(paths.front()))
                result = file.SetPath(windows->c_str()) < 0 ? CommonCode::NoFileName : 0;
        }
        if (chosen) chosen(result, file);
    };
    return CFileSelector(effect, frame).start(CFileSelector::requestFrom(select), std::move(answered))
               ? 0
               : CommonCode::Fail;
}

}  // namespace GenericPluginFramework
