#pragma once

#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/sync/CriticalSection.h"

// The reverb engine as the plug-in shell drives it. Two implementations exist,
// CReverb_32 (single precision) and CReverb_64 (double precision inside, float audio in
// and out); the shell obtains one from CreateReverbEngine and never names either.
//
// Threads: Process runs on the audio thread. The parameter setters (SetRevType included),
// SetDryOn, SetWetOn and the readers for the editor may run on any thread, the audio thread
// between two blocks included, as long as the caller serialises them among themselves: they
// never wait, never allocate and only hand their values over (a sequence-locked slot per
// setter); the engine applies them at the start of the next block, or at once when a
// configuration operation needs the settled state. A setter whose value equals the one in
// force changes nothing at all, and a change reruns only the stages that read it. The readers
// (GetEarlyReflections, GetCutFrequencies) answer with the values last set and take no lock.
// SetQuality, SetSampleRate, SetBlockSize and Reset allocate or take the engine lock: they
// belong to control threads, never to the audio thread. Process only tries that lock and
// passes the block through while one of them runs, so the audio thread never waits. After
// Reset every state depends on the settings alone, never on the order in which they were
// made.
class CReverbBase {
public:
    CReverbBase() = default;
    virtual ~CReverbBase() = default;
    CReverbBase(const CReverbBase&) = delete;
    CReverbBase& operator=(const CReverbBase&) = delete;

    // One block. inputs[0] left, inputs[1] right (null: the left feeds both channels);
    // both outputs must be valid. Buffers may be shared between inputs and outputs, also
    // crossed. replacing: outputs are overwritten, otherwise the result is added. A block
    // longer than the block size is processed in pieces of the block size, with the same
    // result as that many calls. No block size set: returns without touching the outputs.
    // Non-finite input is kept out of the reverb's state (that block's wet part treats it
    // as silence), and state that overflowed is cleared at the end of its block.
    virtual void Process(float** inputs, float** outputs, int frames, bool replacing) = 0;

    virtual void SetDecay(float seconds) = 0;  // at least 0.01 s
    virtual void SetDryLevel(float gain) = 0;  // linear gain
    virtual void SetWetLevel(float gain) = 0;  // linear gain
    virtual void SetRevType(int type) = 0;     // 0..9; resets the engine on change
                                               // (at the start of the next block)
    virtual void SetBands(float crossLoMidHz, float crossMidHiHz, float hiRatio, float midRatio,
                          float loRatio) = 0;
    virtual void SetRoomSize(float position) = 0;             // 0..0.99
    virtual void SetAttack(float position) = 0;               // 0..1
    virtual void SetSpread(float position) = 0;               // 0..1
    virtual void SetDiffusion(float position) = 0;            // 0..1
    virtual void SetDensity(float position) = 0;              // 0..1
    virtual void SetEcho(float intensity, float sizeMs) = 0;  // 0..1, 50..750 ms
    virtual void SetPredelay(float ms) = 0;
    virtual void SetRoomWidth(float position) = 0;   // 0 mono .. 1 full width
    virtual void SetModulation(float fraction) = 0;  // 0..1, stored as 0.1 + 0.9 x
    virtual void SetCutFrequencies(float loCutHz, float hiCutHz) = 0;
    virtual void GetCutFrequencies(float* loCutHz, float* hiCutHz) = 0;  // needs both pointers
    virtual void SetCutEnable(bool loCutOn, bool hiCutOn) = 0;
    virtual void SetQuality(int quality) = 0;  // internal rate 44100 (non-zero) or 22050
    virtual void SetDryOn(bool on) = 0;
    virtual void SetWetOn(bool on) = 0;
    virtual void SetSampleRate(float hostRate) = 0;  // rebuilds buffers and resets
    virtual void SetBlockSize(int maxFrames) = 0;    // 0 or less: no block size
    virtual float GetSampleRate() = 0;               // 44100 after construction
    virtual int GetBlockSize() = 0;                  // 0 while none is allocated
    virtual int GetQuality() = 0;                    // -1 after construction
    virtual void Reset() = 0;                        // silences every line and filter
    virtual int Is64Bit() = 0;                       // 0: CReverb_32, 1: CReverb_64
    // Appends the current early reflections after list->count (the caller sets it to 0).
    virtual void GetEarlyReflections(EarlyReflectionList* list) = 0;
    virtual bool IsConstructed() = 0;
    virtual void Reserved(int) = 0;  // does nothing

protected:
    // Recursive: the configuration operations enter it again through SetBlockSize.
    CCriticalSection engineLock_;
};

// Replaces *engine (deleting the old one) by a new engine: bitDepth 0 single precision,
// 1 double precision, configured with host rate, quality and block size. On false *engine
// is null. Runs under a FloatingPointGuard. The caller makes sure no other thread is
// inside the engine it replaces.
bool CreateReverbEngine(CReverbBase** engine, float sampleRate, int blockSize, int quality, int bitDepth);

// Replaces an existing engine by one of the other precision with the same host rate, block
// size and quality. False (nothing changed) when there is no engine or it already has that
// precision; when building the new one fails the old one is gone and *engine is null. The
// new engine holds only its construction defaults: the caller applies its parameters again.
bool SetEngineBitDepth(CReverbBase** engine, int bitDepth);
