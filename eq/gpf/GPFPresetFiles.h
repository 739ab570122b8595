// Preset files (".gpf": one bare program body) and the preset menu's content: the presets folder named
// in a preference store, the recursive scan, and the menu tree (submenus before files at every level,
// folder names merged without regard to case). The GUI turns the tree into popup-menu items.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonResult.h"
#include "platform/os/atomic_file.h"

namespace GenericPluginFramework {

class GPFAudioEffectX;

// Texts shown by the preset handling.
inline constexpr const char* kGPFCannotReadPreset = "Cannot read Preset. Maybe it is not for this Plug-In?";
inline constexpr const char* kGPFRegistryReadError = "Error while reading Registry !";

// Deepest folder level the scan descends to (links to folders are never followed).
inline constexpr int32_t kGPFMaxPresetFolderDepth = 16;

// One level of the preset menu: submenus first, then the files, each in the order of the folder walk.
struct GPFPresetMenuNode {
    std::string text;                      // submenu title or entry text (name without ".gpf")
    const CommonFileSpec* file = nullptr;  // the file of an entry (into the handling's list); null: submenu
    std::vector<GPFPresetMenuNode> children;  // entries of a submenu
    bool IsSubmenu() const { return file == nullptr; }
};

class GPFPresetHandling {
public:
    // fileType: the four-character code with its first character in the high byte ('GPFp').
    GPFPresetHandling(const char* vendorName, const char* storeName, int32_t fileType);
    virtual ~GPFPresetHandling() = default;

    // The presets folder: the store's string "Presets/<effect name>"; the folder is created.
    CommonResult GetPresetsFolder(CommonFileSpec* out, GPFAudioEffectX* effect);
    // Appends every preset file below folder (depth first, links to folders not followed).
    CommonResult ScanPresetFolder(const CommonFileSpec& folder);
    // Rescans the presets folder and rebuilds the tree. A negative result leaves the old tree.
    CommonResult Refresh(GPFAudioEffectX* effect);
    // Builds the tree of the files found by the last scan below folderPath (upper-cased, no trailing "\").
    void BuildTree(const std::string& folderPath);

    const GPFPresetMenuNode& GetTree() const { return tree_; }
    const std::list<CommonFileSpec>& GetFiles() const { return files_; }
    const CommonFileSpec& GetFolder() const { return folder_; }
    uint32_t GetFileType() const { return fileType_; }
    const char* GetStoreName() const { return storeName_; }

    // Finds (by upper-cased title) or creates the submenu for a relative folder path ("\A\B").
    static GPFPresetMenuNode* FindOrCreateSubmenu(GPFPresetMenuNode* node, std::string path);

private:
    CommonResult ScanFolder(const CommonFileSpec& folder, int32_t depth);

    std::list<CommonFileSpec> files_;
    const char* storeName_;
    uint32_t fileType_;  // byte order of the file-type map
    CommonFileSpec folder_;
    GPFPresetMenuNode tree_;
};

// Reads a preset file into the current program. The values are read into a copy and taken only when
// the whole file was read; then every parameter goes to the algorithm. 0 or the failure code. The
// host is not told: a load the user makes in the editor goes through GPFLoadAsUserEdit.
CommonResult GPFLoadPresetFile(GPFAudioEffectX* effect, const CommonFileSpec& file);
// The name a preset file shows in the menu and gives the program saved into it: the file name
// without its first ".gpf" ("My EQ.gpf" is "My EQ"; "My EQ.GPF" keeps its whole name).
std::string GPFPresetNameOfFile(std::string fileName);

// Names the current program after the file (GPFPresetNameOfFile, cut to a program name's size) and
// writes it (without global parameters) to a temporary file beside file, renamed over file; a
// changed name is announced with updateDisplay. 0 or the failure code; on failure the old file is
// left as it was and the program keeps its old name, and *why (when given) says why the file
// system refused it (kNone when the failure came before the file).
CommonResult GPFSavePresetFile(GPFAudioEffectX* effect, const CommonFileSpec& file,
                               platform::os::SaveResult* why = nullptr);
// The message of a failed save into `file`: "Cannot write the preset file "My EQ.gpf"." with the
// reason the file system gave ("...: it is read-only.", "...: the folder "..." cannot be written.").
std::string GPFCannotWritePresetText(const CommonFileSpec& file, const platform::os::SaveResult& why);
// Reads a program body from bytes into the current program the same way (fuzzing, tests).
CommonResult GPFLoadPresetBytes(GPFAudioEffectX* effect, const void* data, int32_t size);

}  // namespace GenericPluginFramework
