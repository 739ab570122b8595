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

const Entry kEntries[] = {
    {"Export Preset...", "Save preset file", true, "GPF Preset Chunks", "gpp"},
    {"Import Preset...", "Select preset file", false, "GPF Preset Chunks", "gpp"},
    {"Export Bank...", "Save bank file", true, "GPF Bank Chunks", "gpb"},
    {"Import Bank...", "Select bank file", false, "GPF Bank Chunks", "gpb"},
    {"Save 'Preset Definitions'...", "Save 'Preset Definitions'", true, "C Header Files", "h"},
    {"Save 'Default Bank Chunk'...", "Save 'Default Bank Chunk'", true, "C Header Files", "h"},
};

void registerTextExtension(const char* extension) {
    CommonUnregisterFileType(kTextType);
    CommonRegisterFileType(kTextType, CommonString(extension));
}

}  // namespace

GPFSupportMenu::GPFSupportMenu(GPFFrame* f) : frame(f) {
    GPFVstEditor* editor = f ? f->GetGPFEditor() : nullptr;
    effect = editor ? editor->GetFrameworkEffect() : nullptr;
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
    if (built < 0) return built;
    root.Popup(context, where, nullptr);
    return 0;
}

CommonResult GPFSupportMenu::BuildItems(GPFPopupButtonItem* item) {
    for (long value = 0; value < 6; ++value) {
        if (value == 2 || value == 4) item->AddSeparatorItem();
        item->AddListenerItem(kEntries[value].text, new GPFSupportMenuListener(value, this));
    }
    return 0;
}

long GPFSupportMenu::OnCommand(long value) {
    if (value < 0 || value > 5) return 0;
    const Entry& entry = kEntries[value];
    CommonFileSpec file;
    if (ChooseFile(&file, entry.title, entry.save, "TEXT", entry.extension, entry.typeName) != 0) return 1;
    switch (value) {
        case kGPFExportPreset:
            GPFExportChunk(effect, file, false);
            break;
        case kGPFImportPreset:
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
    return 1;
}

CommonResult GPFSupportMenu::ChooseFile(CommonFileSpec* out, const char* title, bool save,
                                        const char* macType, const char* extension, const char* typeName) {
    if (!out) return CommonCode::InvalidArgument;
    VstFileType type{};
    std::snprintf(type.name, sizeof type.name, "%s", typeName ? typeName : "");
    std::snprintf(type.macType, sizeof type.macType, "%s", macType ? macType : "");
    std::snprintf(type.dosType, sizeof type.dosType, "%s", extension ? extension : "");

    std::vector<char> path(1024, '\0');
    VstFileSelect select{};
    select.command = save ? kVstFileSave : kVstFileLoad;
    select.type = kVstFileType;
    select.nbFileTypes = 1;
    select.fileTypes = &type;
    std::snprintf(select.title, sizeof select.title, "%s", title ? title : "");
    select.returnPath = path.data();
    select.sizeReturnPath = VstInt32(path.size());

    CFileSelector selector(effect, frame);
    if (selector.run(&select) <= 0 || path[0] == '\0') return CommonCode::NoFileName;
    const auto windows = platform::os::windowsPath(path.data());
    if (!windows) return CommonCode::NoFileName;
    return out->SetPath(windows->c_str()) < 0 ? CommonCode::NoFileName : 0;
}

}  // namespace GenericPluginFramework
