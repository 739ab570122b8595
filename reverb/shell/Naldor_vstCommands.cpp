// The editor command interface and the effect's FXP file operations.
#include <string>

#include "reverb/engine/ReverbBase.h"
#include "reverb/shell/FxpFile.h"
#include "reverb/shell/Naldor_vst.h"
#include "reverb/shell/UserMessage.h"

using namespace Kelmora;
namespace fs = boost::filesystem;

namespace {

// Payload sizes: the reflection record, one pointer, two floats.
constexpr int kReflectionsSize = static_cast<int>(sizeof(EarlyReflectionList));
// The size sent with the rename, load and save commands. It is the size of a pointer, yet data
// itself already points at the string or path, so it is cast once and not dereferenced twice.
constexpr int kPointerSize = static_cast<int>(sizeof(void*));
constexpr int kCutFrequenciesSize = static_cast<int>(2 * sizeof(float));

}  // namespace

// Callers hold the parameter lock. engineReady is left as it was, so an engine built here before
// the first resume answers the editor while blocks still pass through.
bool Naldor_vst::BuildEngineOnDemand() {
    if (engine != nullptr) return true;
    // Processing is kept out while the engine pointer changes, so that the audio thread
    // never sees it half-built, even after a failed precision switch left none.
    {
        CScopedLock processing(processLock);
        // The engine starts with bit depth 0 whatever the program says. If kBitDepth is on,
        // PushAllParameters below finds Is64Bit() at 0 against a wanted 1 and, off the audio
        // thread, calls RebuildEngine with 1.
        const bool built = CreateEngine(&engine, getSampleRate(), getBlockSize(),
                                        currentPreset->GetValue(kQuality).ToInt(), 0);
        audioEngine.store(engine);
        if (!built) return false;
    }
    PushAllParameters();
    // Tested again because that rebuild can fail and leave no engine, even though the first build
    // worked.
    return engine != nullptr;
}

// The size is compared before data is cast, as it is the only check on what the untyped pointer
// refers to.
int Naldor_vst::EditorCommand(int type, void* data, int size) {
    switch (type) {
        case kCommandGetReflections: {
            if (size != kReflectionsSize || data == nullptr) return 0;
            // Held from the build through the read, so that no other thread can replace and delete
            // the engine in between.
            ParameterSection lock(*this);
            if (!BuildEngineOnDemand()) return 0;
            engine->GetEarlyReflections(static_cast<EarlyReflectionList*>(data));
            return 1;
        }
        case kCommandGetCutFrequencies: {
            if (size != kCutFrequenciesSize || data == nullptr) return 0;
            ParameterSection lock(*this);
            if (!BuildEngineOnDemand()) return 0;
            float* cuts = static_cast<float*>(data);
            engine->GetCutFrequencies(&cuts[0], &cuts[1]);
            return 1;
        }
        case kCommandRenamePreset:
            if (size == kPointerSize && data != nullptr) {
                {
                    ParameterSection lock(*this);
                    currentPreset->SetName(*static_cast<const std::string*>(data));
                }
                // Called once the lock is released, so the display update does not run with the
                // parameters held.
                updateDisplay();
            }
            return 1;
        case kCommandLoadPreset:
        case kCommandAutoloadPreset: {
            if (size != kPointerSize || data == nullptr) return 0;
            const fs::path& file = *static_cast<const fs::path*>(data);
            std::vector<char> chunk;
            if (!ReadFxpFile(&chunk, file)) return 0;  // the reader said why
            // An empty chunk skips ReadChunk and falls through to the message. The last argument
            // is true for a load and false for an autoload.
            if (!chunk.empty() && ReadChunk(chunk.data(), static_cast<int>(chunk.size()), true,
                                            type == kCommandLoadPreset) != 0) {
                return 1;
            }
            // A sound file whose program document is broken: say so rather than load nothing quietly.
            ShowTableMessage(MessageOwner(), kMsgPresetNotApplied, kMsgPresetReadCaption,
                             file.filename().string());
            return 0;
        }
        case kCommandSavePreset: {
            if (size != kPointerSize || data == nullptr) return 0;
            void* text = nullptr;
            const int length = WriteChunk(&text, true);
            // With no program data the target file is not touched.
            if (length <= 0) return 0;
            const char* bytes = static_cast<const char*>(text);
            const std::vector<char> chunk(bytes, bytes + length);
            return WriteFxpFile(&chunk, *static_cast<const fs::path*>(data)) ? 1 : 0;
        }
        default:
            return 0;
    }
}

bool Naldor_vst::ReadFxpFile(std::vector<char>* chunk, const fs::path& file) {
    return fxp::ReadProgramFile(chunk, file, MessageOwner());
}

bool Naldor_vst::WriteFxpFile(const std::vector<char>* chunk, const fs::path& file) {
    fxp::ProgramInfo info;
    info.formatVersion = static_cast<std::uint32_t>(cEffect.version);
    info.pluginVersion = static_cast<std::uint32_t>(getVendorVersion());
    info.parameterCount = static_cast<std::uint32_t>(numParams);
    {
        // The lock covers only the copy of the name, so a slow disk or an open message does not
        // hold up parameter changes.
        ParameterSection lock(*this);
        info.programName = currentPreset->GetName();
    }
    return fxp::WriteProgramFile(chunk, file, info, MessageOwner());
}
