// A plug-in that answers its host the way a broken one might, for vsthost's robustness tests only
// (never installed). It is written on the bare effect record, not on AudioEffect, so that it can say
// what the base classes never would:
// - its entry calls the host with its own record while the record's host field still holds rubbish;
// - a negative program count, parameters without parameter entries, a category no list knows and a
//   canDo answer of 7;
// - a program chunk that claims 2 GB behind a 16-byte buffer, a bank chunk with a size and no data;
// - an editor flag with no editor rect, names it never writes, no audio entry at all.
#include <cstring>

#include "platform/vst2/PluginEntry.h"

namespace {

AEffect record;
char tinyChunk[16] = "tiny";
constexpr VstIntPtr kClaimedChunkSize = 0x7fffffff;
constexpr VstIntPtr kRubbish = 0x5eed5eed5eed;

VstIntPtr dispatch(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case effGetChunk:
            if (index != 0) {
                *static_cast<void**>(ptr) = tinyChunk;
                return kClaimedChunkSize;
            }
            *static_cast<void**>(ptr) = nullptr;
            return 4096;
        case effSetChunk:
            return 1;
        case effEditGetRect:    // leaves the host's pointer as it was
        case effGetEffectName:  // "yes" without a word written
        case effGetProgramNameIndexed:
            return 1;
        case effCanDo:
            return 7;
        case effGetPlugCategory:
            return 1234;
        case effGetVstVersion:
            return kVstVersion;
        default:
            return 0;
    }
}

}  // namespace

VST2_PLUGIN_MAIN(audioMaster) {
    if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    std::memset(&record, 0, sizeof record);
    record.magic = kEffectMagic;
    record.dispatcher = dispatch;
    record.numPrograms = -1;
    record.numParams = 2;  // yet no getParameter or setParameter
    record.numInputs = 2;
    record.numOutputs = 2;
    record.flags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks;  // yet no process entry
    record.uniqueID = vstFourCC('H', 's', 't', 'l');
    record.version = 1;
    record.resvd1 = kRubbish;  // the host's field, not yet given to the host
    audioMaster(&record, audioMasterCurrentId, 0, 0, nullptr, 0.0f);
    audioMaster(&record, audioMasterGetVendorString, 0, 0, nullptr, 0.0f);
    audioMaster(&record, audioMasterCanDo, 0, 0, nullptr, 0.0f);
    return &record;
}
