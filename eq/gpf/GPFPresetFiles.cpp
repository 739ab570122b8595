// Preset files and the preset menu's content.
#include "eq/gpf/GPFPresetFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "eq/common/CommonFileTypes.h"
#include "eq/common/CommonFolderIterator.h"
#include "eq/common/CommonString.h"
#include "eq/common/REGFolderAccess.h"
#include "eq/common/TrevkaRegistryWin.h"
#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFFileBytes.h"
#include "platform/os/message_box.h"
#include "platform/os/utf8_text.h"

namespace GenericPluginFramework {
namespace {

// 16777216 also fits an int32_t, so a size within this limit survives the cast in
// GPFLoadPresetFile.
constexpr int64_t kMaxFileBytes = 16 * 1024 * 1024;  // far above any program body

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which bytes above 127 would give where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Turns a null path text into an empty string, since a std::string must not be built from a null
// pointer.
std::string PathOf(const CommonFileSpec& file) {
    return file.GetPath().GetText() ? file.GetPath().GetText() : "";
}

// The last element of a file's Windows-form path: its file name.
std::string FileNameOf(const CommonFileSpec& file) {
    const std::string path = PathOf(file);
    const size_t cut = path.rfind('\\');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// "Warm.gpf" gives "Warm"; a name without the extension comes back unchanged. Menu entries and the
// program name taken on saving both come from here, so they agree.
std::string GPFPresetNameOfFile(std::string fileName) {
    const size_t ext = fileName.find(".gpf");
    if (ext != std::string::npos) fileName.erase(ext, 4);
    return fileName;
}

// The type is kept byte-swapped, the form in which ScanFolder filters and compares the types of
// entries.
GPFPresetHandling::GPFPresetHandling(const char* /*vendorName*/, const char* storeName, int32_t fileType)
    : storeName_(storeName), fileType_(CommonByteSwap32(static_cast<uint32_t>(fileType))) {}

// Reads the string "Presets/" plus the effect's name from the store, makes it the path of out and
// creates that folder. The result of the lookup is returned, so a caller can tell a missing entry
// from success.
CommonResult GPFPresetHandling::GetPresetsFolder(CommonFileSpec* out, GPFAudioEffectX* effect) {
    if (out == nullptr || effect == nullptr) return CommonCode::OutOfMemory;
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        char effectName[kVstMaxEffectNameLen + 1] = {};
        effect->getEffectName(effectName);
        void* raw = nullptr;
        CommonThrowIfFailed(TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID, &raw));
        auto* access = static_cast<ITrevkaRegistryAccess*>(raw);
        // From here on failure codes are carried in result instead of thrown, so the Release calls
        // below are still reached.
        CommonResult result = access->Init();
        CommonString text;
        if (result >= 0 && storeName_ != nullptr) result = access->Load(storeName_, 0);
        if (result == 0) {
            void* registry = nullptr;
            result = access->QueryInterface(ITrevkaRegistry::kIID, &registry);
            if (result >= 0) {
                auto* store = static_cast<ITrevkaRegistry*>(registry);
                {
                    // The inner block ends the life of folder, which was built on store, before
                    // store is released.
                    REGFolderAccess folder(store);
                    const std::string name = std::string("Presets/") + effectName;
                    result = folder.GetString(name.c_str(), &text);
                }
                store->Release();
            }
        }
        access->Release();
        // The path is set even after a failed lookup, where it becomes empty. An error from
        // setting it is reported just when nothing failed earlier, so the first cause is kept.
        const CommonResult set = out->SetPath(text.GetText() != nullptr ? text.GetText() : "");
        if (result >= 0 && set < 0) result = set;
        if (result >= 0) out->CreateFolder(true, 0755);
        return result;
    });
    // A missing entry or an empty path is a normal state, for example before a folder was chosen,
    // so these codes are returned without a message box.
    if (rc < 0 && rc != CommonCode::RegNotFound && rc != CommonCode::RegNoValue &&
        rc != CommonCode::EmptySpec)
        platform::os::ShowMessageBox(nullptr, kGPFRegistryReadError, "", 0x30);
    return rc;
}

CommonResult GPFPresetHandling::ScanPresetFolder(const CommonFileSpec& folder) {
    return ScanFolder(folder, 0);
}

// Goes depth first and appends matching files to files_. A failure in a subfolder is thrown on
// through the levels above and ends the whole scan, but the files found so far stay in the list.
CommonResult GPFPresetHandling::ScanFolder(const CommonFileSpec& folder, int32_t depth) {
    if (depth > kGPFMaxPresetFolderDepth) return 0;  // deeper levels are not listed
    return CommonBoundary([&]() -> CommonResult {
        CommonFileTypeList types;
        types.Add(fileType_);
        StCommonFolderIterator it(folder, 3, &types);
        // AtEnd is asked once, for an empty folder; after that the end shows as NoMoreEntries from
        // Next, which must be tested before the code is treated as a failure.
        for (bool more = !it.AtEnd(); more;) {
            CommonFileSpec entry;
            CommonThrowIfFailed(it.GetCurrent(&entry));
            if (it.IsFolder()) {
                // A link to a folder is never followed: no loops, nothing outside the presets folder.
                if (!it.IsLink()) CommonThrowIfFailed(ScanFolder(entry, depth + 1));
            } else if (entry.GetFileType() == fileType_) {
                files_.push_back(entry);
            }
            const CommonResult next = it.Next();
            if (next == CommonCode::NoMoreEntries) break;
            CommonThrowIfFailed(next);
        }
        return 0;
    });
}

// Walks down one path component per round and makes the submenus that do not exist yet. For
// "\Drums\Loud" the first round finds or adds "Drums", the second "Loud", which is returned. An
// empty path returns the node passed in, so files directly in the presets folder land at the top
// level.
GPFPresetMenuNode* GPFPresetHandling::FindOrCreateSubmenu(GPFPresetMenuNode* node, std::string path) {
    for (int guard = 0; node != nullptr && guard < 1024; ++guard) {
        if (!path.empty() && path[0] == '\\') path.erase(0, 1);
        const size_t slash = path.find('\\');
        const std::string component = slash == std::string::npos ? path : path.substr(0, slash);
        const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        if (component.empty()) return node;
        GPFPresetMenuNode* match = nullptr;
        // Case is ignored, so "Drums" and "DRUMS" share one submenu, which shows the spelling met
        // first.
        for (GPFPresetMenuNode& child : node->children)
            if (child.IsSubmenu() && Upper(child.text) == Upper(component)) {
                match = &child;
                break;
            }
        if (match == nullptr) {
            // Submenus come before the file entries of their level.
            auto firstFile = std::find_if(node->children.begin(), node->children.end(),
                                          [](const GPFPresetMenuNode& n) { return !n.IsSubmenu(); });
            GPFPresetMenuNode fresh;
            fresh.text = component;
            match = &*node->children.insert(firstFile, std::move(fresh));
        }
        if (rest.empty()) return match;
        node = match;
        path = rest;
    }
    return node;
}

// Just the length of folderPath is used, and it must have no trailing backslash. With
// "C:\PRESETS", 10 characters, a file in "C:\Presets\Drums" gives "\Drums", and one directly in
// the folder gives an empty string.
void GPFPresetHandling::BuildTree(const std::string& folderPath) {
    tree_ = GPFPresetMenuNode();
    const size_t n = folderPath.size();
    auto relativeFolder = [&](const CommonFileSpec& file) {
        // The folder part of the file's path, with its drive; then what lies below the presets folder.
        const std::string full = PathOf(file);
        const size_t cut = full.rfind('\\');
        const std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut);
        return folder.size() > n ? folder.substr(n) : std::string();
    };
    // First every submenu, then the entries, so submenus precede files at every level.
    for (const CommonFileSpec& file : files_) FindOrCreateSubmenu(&tree_, relativeFolder(file));
    for (const CommonFileSpec& file : files_) {
        // Looked up again for each file, so no node pointer has to survive the inserts made for
        // other files.
        GPFPresetMenuNode* menu = FindOrCreateSubmenu(&tree_, relativeFolder(file));
        GPFPresetMenuNode entry;
        entry.text = GPFPresetNameOfFile(FileNameOf(file));
        // The entry points at the element inside files_ and owns nothing, so files_ must not
        // change while the tree is in use.
        entry.file = &file;
        menu->children.push_back(std::move(entry));
    }
}

// When the folder cannot be determined, the previous folder, files and tree are kept.
CommonResult GPFPresetHandling::Refresh(GPFAudioEffectX* effect) {
    CommonFileSpec folder;
    const CommonResult rc = GetPresetsFolder(&folder, effect);
    if (rc < 0) return rc;
    folder_ = folder;
    std::string path = Upper(PathOf(folder));
    // Dropped so that BuildTree's length matches the folder part of a file path, which has no
    // backslash at its end.
    if (!path.empty() && path.back() == '\\') path.pop_back();
    // The old tree's entries point into this list, so the tree must not be read again until
    // BuildTree has replaced it.
    files_.clear();
    ScanPresetFolder(folder);  // a failure keeps what was found
    BuildTree(path);
    return 0;
}

// ---- preset files ----------------------------------------------------------------------------------

CommonResult GPFLoadPresetBytes(GPFAudioEffectX* effect, const void* data, int32_t size) {
    if (effect == nullptr || data == nullptr || size < 0) return CommonCode::OutOfMemory;
    return CommonBoundary([&]() -> CommonResult {
        GPFVstPreset* current = effect->GetCurrentPreset();
        if (current == nullptr) return CommonCode::OutOfMemory;
        CommonMemStreamWrapper bytes(1, 2048);
        ICommonStream* stream = bytes.GetMemStream();
        int32_t n = size;
        CommonThrowIfFailed(stream->Write(data, &n));
        // Writing left the position at the end; the reader has to start at the first byte.
        CommonThrowIfFailed(stream->SetPosition(0));
        // Read into a copy; the shown program and the audio change together, only on success.
        GPFVstPreset copy(*current);
        CommonThrowIfFailed(effect->ReadPresetBodyInto(stream, &copy, false));
        char name[kGPFPresetNameSize];
        copy.GetName(name);
        current->SetName(name);
        // The smaller count bounds the loop, so parameters that one side lacks are left alone.
        for (int32_t i = 0; i < std::min(copy.GetParameterCount(), current->GetParameterCount()); ++i) {
            // Values move as raw 32-bit patterns, so nothing is rounded or converted on the way.
            const uint32_t bits = copy.GetParameterAt(i)->GetBits();
            current->GetParameterAt(i)->SetData(&bits, 4);
        }
        // Comes after the loop, so the parameters are pushed when the program already holds the
        // complete preset.
        effect->PushAllParameters();
        return 0;
    });
}

CommonResult GPFLoadPresetFile(GPFAudioEffectX* effect, const CommonFileSpec& file) {
    std::string bytes;
    const CommonResult rc = GPFReadFileBytes(file, &bytes, kMaxFileBytes);
    if (rc < 0) return rc;
    return GPFLoadPresetBytes(effect, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Gives the file name alone, not its folder, and adds the reason after a colon when there is one;
// otherwise the sentence simply ends.
std::string GPFCannotWritePresetText(const CommonFileSpec& file, const platform::os::SaveResult& why) {
    const std::string start = "Cannot write the preset file \"" + FileNameOf(file) + "\"";
    const std::string reason = platform::os::SaveFailureReason(why);
    return reason.empty() ? start + "." : start + ": " + reason + ".";
}

CommonResult GPFSavePresetFile(GPFAudioEffectX* effect, const CommonFileSpec& file,
                               platform::os::SaveResult* why) {
    if (effect == nullptr) return CommonCode::OutOfMemory;
    // The program takes the name the file is saved under, so the file holds it and the host's
    // program list, a reload and the next save all show it. Cut to a program name's size, never
    // inside a character; a file name that leaves nothing keeps the program's name.
    GPFVstPreset* program = effect->GetCurrentPreset();
    char oldName[kGPFPresetNameSize] = {};
    char newName[kGPFPresetNameSize] = {};
    if (program != nullptr) program->GetName(oldName);
    platform::os::CopyUtf8(GPFPresetNameOfFile(FileNameOf(file)), newName, sizeof newName);
    // False for the same name, for a blank one and without a program; then neither the restore nor
    // the display update below happens.
    const bool renamed = program != nullptr && newName[0] != '\0' && std::strcmp(newName, oldName) != 0;
    if (renamed) program->SetName(newName);
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        CommonMemStreamWrapper bytes(1, 2048);
        ICommonStream* stream = bytes.GetMemStream();
        // The body is built in memory first, so a failure here leaves the file untouched, and why
        // as the caller set it. The rename must come before this, or the file would hold the old
        // name.
        CommonThrowIfFailed(effect->WritePresetBody(stream, effect->getProgram(), false));
        return GPFWriteFileBytes(file, bytes.GetBuffer(), static_cast<size_t>(stream->GetSize()), why);
    });
    if (renamed && rc < 0) program->SetName(oldName);  // nothing was saved under the new name
    if (renamed && rc >= 0) effect->updateDisplay();   // hosts read program names again
    return rc;
}

}  // namespace GenericPluginFramework
