// The support menu's actions: program and bank chunk files (".gpp", ".gpb": exactly the bytes the host
// gets from getChunk) and the two source texts "Preset Definitions" and "DefaultBankChunk.h".
#pragma once

#include <string>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonResult.h"

namespace GenericPluginFramework {

class GPFAudioEffectX;

// Commands of the support menu, in menu order.
enum GPFSupportCommand : int32_t {
    kGPFExportPreset = 0,
    kGPFImportPreset = 1,
    kGPFExportBank = 2,
    kGPFImportBank = 3,
    kGPFSavePresetDefinitions = 4,
    kGPFSaveDefaultBankChunk = 5,
};

// The texts, LF line ends.
std::string GPFPresetDefinitionsText(GPFAudioEffectX* effect);
std::string GPFDefaultBankHeaderText(const unsigned char* chunk, int32_t size);

// File actions; files are written to a temporary file and renamed into place. 0 or the failure code.
// An import tells the host nothing: the support menu runs it through GPFLoadAsUserEdit.
CommonResult GPFExportChunk(GPFAudioEffectX* effect, const CommonFileSpec& file, bool isBank);
CommonResult GPFImportChunk(GPFAudioEffectX* effect, const CommonFileSpec& file, bool isBank);
CommonResult GPFWritePresetDefinitions(GPFAudioEffectX* effect, const CommonFileSpec& file);
CommonResult GPFWriteDefaultBankHeader(GPFAudioEffectX* effect, const CommonFileSpec& file);

}  // namespace GenericPluginFramework
