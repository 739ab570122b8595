// The binary interface between a VST 2 host and a plug-in on Linux x86-64: the effect record,
// the four function types that cross it, the core opcodes in both directions and the effect flags.
// Written from the published numbers and layouts; every field that crosses the interface has a
// fixed width, and value/return slots are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int16_t VstInt16;
typedef int32_t VstInt32;
typedef int64_t VstInt64;
typedef intptr_t VstIntPtr;

struct AEffect;

// Host -> plug-in and plug-in -> host calls share one shape: opcode, index, a pointer-sized value,
// a pointer and a float; the answer is pointer-sized.
typedef VstIntPtr (*audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                         void* ptr, float opt);
typedef VstIntPtr (*AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt);
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         VstInt32 sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float (*AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// Four characters packed with the first one in the top byte ('VstP', unique IDs, canDo codes).
constexpr VstInt32 vstFourCC(char a, char b, char c, char d) {
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr VstInt32 kEffectMagic = vstFourCC('V', 's', 't', 'P');

// The record a plug-in hands its host. 192 bytes on x86-64.
struct AEffect {
    VstInt32 magic;                    // kEffectMagic
    AEffectDispatcherProc dispatcher;  // host -> plug-in opcodes
    AEffectProcessProc process;        // accumulating process (older hosts)
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;          // VstAEffectFlags
    VstIntPtr resvd1;        // reserved for the host
    VstIntPtr resvd2;        // reserved for the host
    VstInt32 initialDelay;   // latency in samples
    VstInt32 realQualities;  // unused
    VstInt32 offQualities;   // unused
    float ioRatio;           // unused
    void* object;            // the plug-in's own object (AudioEffect*)
    void* user;              // free for the host
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstAEffectFlags {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,  // older interface
    effFlagsHasVu = 1 << 2,    // older interface
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,    // older interface
    effFlagsExtHasBuffer = 1 << 11,  // older interface
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Core host -> plug-in opcodes (dispatcher).
enum AEffectOpcodes {
    effOpen = 0,
    effClose,            // 1: the plug-in deletes itself
    effSetProgram,       // 2: value = program
    effGetProgram,       // 3
    effSetProgramName,   // 4: ptr = char[kVstMaxProgNameLen]
    effGetProgramName,   // 5
    effGetParamLabel,    // 6: ptr = char[kVstMaxParamStrLen]
    effGetParamDisplay,  // 7
    effGetParamName,     // 8
    effGetVu,            // 9: older interface
    effSetSampleRate,    // 10: opt = rate
    effSetBlockSize,     // 11: value = frames
    effMainsChanged,     // 12: value 0 = suspend, 1 = resume
    effEditGetRect,      // 13: ptr = ERect**
    effEditOpen,         // 14: ptr = parent window (X11 window id on Linux)
    effEditClose,        // 15
    effEditDraw,         // 16: older interface
    effEditMouse,        // 17: older interface
    effEditKey,          // 18: older interface
    effEditIdle,         // 19
    effEditTop,          // 20: older interface
    effEditSleep,        // 21: older interface
    effIdentify,         // 22: older interface, answers 'NvEf'
    effGetChunk,         // 23: ptr = void**, index 1 = one program, 0 = bank; returns size
    effSetChunk,         // 24: ptr = data, value = size, index as above
    effNumOpcodes
};

// Core plug-in -> host opcodes (audioMasterCallback).
enum AudioMasterOpcodes {
    audioMasterAutomate = 0,  // index = parameter, opt = value
    audioMasterVersion,       // 1: answers e.g. 2400
    audioMasterCurrentId,     // 2
    audioMasterIdle,          // 3
    audioMasterPinConnected,  // 4: older interface; index = pin, value 1 = output; 0 means connected
};

// Text lengths in characters, the NUL not counted. A text handed over through a host's buffer
// (program, parameter, effect, vendor and product texts) may fill this many characters and its NUL,
// so such a buffer holds at least one byte more; record fields declared with these sizes hold their
// NUL within.
enum VstStringConstants {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

// Copies at most maxLen - 1 bytes and always terminates: maxLen is the buffer's size, NUL included
// (a constant above + 1 for a host's text buffer, sizeof for a record field).
inline char* vst_strncpy(char* dst, const char* src, size_t maxLen) {
    if (dst == nullptr || maxLen == 0) return dst;
    size_t i = 0;
    if (src != nullptr) {
        for (; i + 1 < maxLen && src[i] != '\0'; ++i) dst[i] = src[i];
    }
    dst[i] = '\0';
    return dst;
}

// Appends src to dst so that the result, NUL included, fits maxLen bytes.
inline char* vst_strncat(char* dst, const char* src, size_t maxLen) {
    if (dst == nullptr || maxLen == 0) return dst;
    size_t n = 0;
    while (n < maxLen && dst[n] != '\0') ++n;
    if (n == maxLen) {
        dst[maxLen - 1] = '\0';
        return dst;
    }
    vst_strncpy(dst + n, src, maxLen - n);
    return dst;
}

static_assert(sizeof(void*) == 8, "this interface layer targets 64-bit hosts");
static_assert(sizeof(AEffect) == 192, "AEffect must match the hosts' layout");
static_assert(offsetof(AEffect, numPrograms) == 40 && offsetof(AEffect, flags) == 56 &&
                  offsetof(AEffect, object) == 96 && offsetof(AEffect, uniqueID) == 112 &&
                  offsetof(AEffect, processReplacing) == 120 && offsetof(AEffect, future) == 136,
              "AEffect field offsets must match the hosts' layout");
