#include "reverb/presets/CPresetBrowser.h"

#include <cstring>
#include <vector>

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include "platform/vstgui/CFileSelector.h"
#include "platform/vstgui/CFrame.h"
#include "reverb/presets/CPresetOptionMenu.h"
#include "reverb/presets/PresetPaths.h"
#include "reverb/programs/CPreset.h"
#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/DirectoryIterator.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Naldor_vst.h"
#include "reverb/shell/Preference.h"
#include "reverb/shell/UserMessage.h"

namespace fs = boost::filesystem;
using Kelmora::Persistence::CPreference;

namespace Kelmora::GUI {
namespace {

constexpr int kPathPayloadSize = static_cast<int>(sizeof(void*));

bool ReadPath(int key, std::string* out) {
    fs::path path;
    if (!CPreference::Instance()->Get(key, &path)) return false;
    *out = path.generic_string();
    return true;
}

// The reverb's own preset folder, where the run command puts the factory programs: the stored
// factory folder when it exists, else the Presets folder of the reverb's application data.
std::string OwnPresetFolder() {
    std::string folder;
    boost::system::error_code error;
    if (ReadPath(Persistence::kPresetPath, &folder) && fs::is_directory(fs::path(folder), error))
        return folder;
    folder.clear();
    if (!Persistence::FindInAppData(&folder, "/Kelmora/Reverb/Presets/")) return std::string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A dialog opens in its remembered start folder; before there is one (no user folder chosen yet)
// in the reverb's own preset folder, never wherever the host happened to be started.
std::string DialogFolder(const std::string& startFolder) {
    return startFolder.empty() ? OwnPresetFolder() : startFolder;
}

int ReadFlag(int key) {
    int value = 0;
    CPreference::Instance()->Get(key, &value);
    return value;
}

// The file-type record of both file dialogs.
VstFileType PresetFileType() {
    VstFileType type{};
    std::strncpy(type.name, "Preset File", sizeof type.name - 1);
    std::strncpy(type.macType, ".fxp", sizeof type.macType - 1);
    std::strncpy(type.dosType, "fxp", sizeof type.dosType - 1);
    std::strncpy(type.unixType, "fxp", sizeof type.unixType - 1);
    return type;
}

// The request of a preset file dialog, described as a VST file-selection record.
CFileDialogRequest PresetFileRequest(VstInt32 command, const char* title, const std::string& initialPath) {
    VstFileType type = PresetFileType();
    VstFileSelect record{};
    record.command = command;
    record.type = kVstFileType;
    record.nbFileTypes = 1;
    record.fileTypes = &type;
    std::strncpy(record.title, title, sizeof record.title - 1);
    std::vector<char> initial(initialPath.begin(), initialPath.end());
    initial.push_back('\0');
    record.initialPath = initial.data();
    return CFileSelector::requestFrom(record);
}

}  // namespace

CPresetBrowser::CPresetBrowser(IPresetBrowserOwner& owner)
    : owner(owner), iterator(DirectoryIterator::Create()) {
    if (iterator) {
        iterator->SetExtension(kPresetExtension);
        iterator->SetFilter(&PresetFileFilter);
    }
}

CPresetBrowser::~CPresetBrowser() = default;

void CPresetBrowser::SetFolders(const std::string* factoryFolder, const std::string* userFolder) {
    std::vector<std::string> roots;
    if (factoryFolder != nullptr) roots.push_back(*factoryFolder);
    if (userFolder != nullptr) roots.push_back(*userFolder);
    if (iterator) iterator->AddRoot(roots);
}

bool CPresetBrowser::LoadPresetFile(const std::string& path, bool rememberFolder) {
    Naldor_vst* effect = owner.GetPresetEffect();
    if (effect == nullptr) return false;
    fs::path file(path);
    const bool loaded = owner.LoadAsUserEdit([&] {
        if (effect->EditorCommand(kCommandLoadPreset, &file, kPathPayloadSize) == 0) return false;
        // The program takes the file's name; that rename is part of loading, so the program is
        // unmodified afterwards even when the name stored in the file was another.
        effect->SetPresetName(ProgramNameFromFile(path));
        return true;
    });
    if (!loaded) return false;
    owner.SetPresetModified(false);
    currentPresetPath = path;
    if (rememberFolder) RememberFolder(Persistence::kGlobalLoadCacheFlag, path, &loadFolder);
    return true;
}

bool CPresetBrowser::SavePresetFile(const std::string& path, bool rememberFolder) {
    Naldor_vst* effect = owner.GetPresetEffect();
    if (effect == nullptr) return false;
    const bool wasProtected = owner.IsPresetProtected();
    std::string factoryFolder;
    const bool factoryFile =
        ReadPath(Persistence::kPresetPath, &factoryFolder) && IsInPresetFolder(path, factoryFolder);
    effect->SetParameterValue(kIsLocked, factoryFile ? 1.0f : 0.0f);
    fs::path file(path);
    if (effect->EditorCommand(kCommandSavePreset, &file, kPathPayloadSize) == 0) {
        effect->SetParameterValue(kIsLocked, wasProtected ? 1.0f : 0.0f);
        return false;
    }
    owner.SetPresetModified(false);
    currentPresetPath = path;
    if (rememberFolder) RememberFolder(Persistence::kGlobalSaveCacheFlag, path, &saveFolder);
    return true;
}

void CPresetBrowser::RememberFolder(int flagKey, const std::string& file, std::string* startFolder) {
    if (ReadFlag(flagKey) != 0) {
        *startFolder = ParentFolder(file);
        return;
    }
    std::string userFolder;
    if (ReadPath(Persistence::kUserPath, &userFolder) && IsInPresetFolder(file, userFolder)) {
        *startFolder = ParentFolder(file);
    }
}

void CPresetBrowser::MarkCurrentFile(const std::string& path) {
    if (iterator) iterator->SetCurrent(fs::path(path));
    if (presetMenu != nullptr) presetMenu->SetCurrentFile(path);
}

bool CPresetBrowser::IsDialogOpen() const {
    const CFrame* frame = owner.GetDialogFrame();
    return frame != nullptr && frame->isDialogOpen();
}

bool CPresetBrowser::StartDialog(const CFileDialogRequest& request,
                                 std::function<void(const std::string& chosen)> answered) {
    // The answer may come at once or from a later idle; it continues here only while this
    // browser still waits for it (not after EndDialogs, not after the browser went). The frame
    // refuses a dialog while it has one open.
    auto done = [alive = std::weak_ptr<const bool>(dialogLife),
                 answered = std::move(answered)](std::vector<std::string> paths) {
        if (alive.expired()) return;
        answered(paths.empty() ? std::string() : paths.front());
    };
    CFileSelector selector(owner.GetPresetEffect(), owner.GetDialogFrame());
    return selector.start(request, std::move(done));
}

void CPresetBrowser::EndDialogs() {
    dialogLife = std::make_shared<const bool>(true);
}

void CPresetBrowser::SavePresetDialog(Kelmora::CPreset* current) {
    Naldor_vst* effect = owner.GetPresetEffect();
    // The name is read through the effect (a copy taken under its lock) when there is one.
    const std::string name = effect != nullptr    ? effect->GetPresetName()
                             : current != nullptr ? current->GetName()
                                                  : std::string();
    const std::string proposal = ProposedFileName(name);
    const std::string initial = JoinFolderAndName(DialogFolder(saveFolder), proposal);
    // The selector has added the extension and had a replaced file confirmed before it answers.
    StartDialog(PresetFileRequest(kVstFileSave, "Save Preset", initial),
                [this](const std::string& chosen) { SaveChosenFile(chosen); });
}

void CPresetBrowser::SaveChosenFile(const std::string& chosen) {
    // Read at the answer: the host may have switched or renamed the program meanwhile.
    Naldor_vst* effect = owner.GetPresetEffect();
    if (!chosen.empty() && effect != nullptr) {
        // The program's file before the save: renaming the program for the save lets go of it, and
        // a save that fails gives it back, so that Quick Save still writes the loaded preset.
        const std::string previousPath = currentPresetPath;
        try {
            const std::string path = fs::path(chosen).generic_string();
            const std::string oldName = effect->GetPresetName();
            effect->SetPresetName(ProgramNameFromFile(path));
            if (SavePresetFile(path, true)) {
                if (iterator) iterator->Reset();
                MarkCurrentFile(currentPresetPath);
            } else {
                effect->SetPresetName(oldName);
                currentPresetPath = previousPath;
            }
        } catch (const fs::filesystem_error&) {
            ShowTableMessage(owner.GetMessageOwner(), kMsgSaveDialogError, kMsgPresetSaveCaption);
        }
    }
    owner.InvalidateEditor();
}

void CPresetBrowser::LoadPresetDialog() {
    const std::string folder = DialogFolder(loadFolder);
    const std::string initial = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    StartDialog(PresetFileRequest(kVstFileLoad, "Load Preset", initial), [this](const std::string& chosen) {
        if (!chosen.empty()) {
            try {
                const std::string path = fs::path(chosen).generic_string();
                if (LoadPresetFile(path, true)) MarkCurrentFile(path);
            } catch (const fs::filesystem_error&) {}
        }
        owner.InvalidateEditor();
    });
}

void CPresetBrowser::ChooseUserPath() {
    CFileDialogRequest request;
    request.kind = CFileDialogRequest::kFolder;
    request.title = "Choose User Path:";
    ReadPath(Persistence::kUserPath, &request.initialPath);
    StartDialog(request, [this](const std::string& chosen) {
        if (!chosen.empty()) {
            try {
                const fs::path folder(fs::path(chosen).generic_string());
                boost::system::error_code error;
                if (fs::is_directory(folder, error)) {
                    owner.ApplyUserFolder(folder);
                } else {
                    ShowTableMessage(nullptr, kMsgUserFolderMissing, kMsgPreferenceCaption,
                                     LastElement(NormalisePath(folder.generic_string())));
                }
            } catch (const fs::filesystem_error&) {}
        }
        owner.InvalidateEditor();
    });
}

void CPresetBrowser::QuickSave() {
    if (!currentPresetPath.empty() && !owner.IsPresetProtected()) {
        SavePresetFile(currentPresetPath, false);
        return;
    }
    Naldor_vst* effect = owner.GetPresetEffect();
    SavePresetDialog(effect != nullptr ? effect->GetCurrentPreset() : nullptr);
}

void CPresetBrowser::StepPreset(int direction) {
    if (!iterator) return;
    std::string path;
    const bool found = direction < 0 ? iterator->Previous(&path) : iterator->Next(&path);
    if (!found) return;
    if (!LoadPresetFile(path, false)) return;
    MarkCurrentFile(path);
}

void CPresetBrowser::RunMenuCommand() {
    if (presetMenu == nullptr) return;
    switch (presetMenu->GetCommand()) {
        case kPresetMenuLoad:
            LoadPresetDialog();
            break;
        case kPresetMenuSave: {
            Naldor_vst* effect = owner.GetPresetEffect();
            SavePresetDialog(effect != nullptr ? effect->GetCurrentPreset() : nullptr);
            break;
        }
        case kPresetMenuFile: {
            const std::string path = presetMenu->GetChosenFile();
            if (LoadPresetFile(path, true)) MarkCurrentFile(path);
            owner.InvalidateEditor();
            break;
        }
        case kPresetMenuRefresh:
            if (iterator) iterator->Reset();
            break;
        default:
            break;
    }
}

}  // namespace Kelmora::GUI
