/*
 * Builds an engine of the requested precision in the caller's pointer; a precision switch reads
 * the old engine's configuration and goes through the same build.
 */
#include "reverb/engine/FloatingPointGuard.h"
#include "reverb/engine/Reverb.h"

bool CreateReverbEngine(CReverbBase** engine, float sampleRate, int blockSize, int quality, int bitDepth) {
    FloatingPointGuard guard;
    if (!engine) return false;
    // The old engine goes before bitDepth is checked, so a depth of 2 leaves null.
    delete *engine;
    *engine = nullptr;
    CReverbBase* created = nullptr;
    if (bitDepth == 0)
        created = new CReverb_32();
    else if (bitDepth == 1)
        created = new CReverb_64();
    else
        return false;
    *engine = created;
    if (!created->IsConstructed()) {
        delete created;
        *engine = nullptr;
        return false;
    }
    created->SetSampleRate(sampleRate);
    created->SetQuality(quality);
    created->SetBlockSize(blockSize);
    created->Reserved(0);
    return true;
}

bool SetEngineBitDepth(CReverbBase** engine, int bitDepth) {
    if (!engine || !*engine) return false;
    if ((*engine)->Is64Bit() == bitDepth) return false;
    CReverbBase* current = *engine;
    // The getters are evaluated as arguments, before the callee deletes the engine current points
    // to.
    return CreateReverbEngine(engine, current->GetSampleRate(), current->GetBlockSize(),
                              current->GetQuality(), bitDepth);
}
