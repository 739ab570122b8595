// The extended VST 2 interface (2.x): the remaining opcodes in both directions and the records they
// carry (events, pins, parameter properties, time info, keys, file selection, speakers).
#pragma once

#include "platform/vst2/aeffect.h"

constexpr VstInt32 kVstVersion = 2400;

// Extended host -> plug-in opcodes, continuing AEffectOpcodes.
enum AEffectXOpcodes {
    effProcessEvents = effSetChunk + 1,  // 25: ptr = VstEvents*
    effCanBeAutomated,                   // 26: index
    effString2Parameter,                 // 27: index, ptr = text (null: capability query)
    effGetNumProgramCategories,          // 28: older interface
    effGetProgramNameIndexed,      // 29: index = program, value = category, ptr = char[kVstMaxProgNameLen]
    effCopyProgram,                // 30: older interface; index = destination
    effConnectInput,               // 31: older interface
    effConnectOutput,              // 32: older interface
    effGetInputProperties,         // 33: index, ptr = VstPinProperties*
    effGetOutputProperties,        // 34
    effGetPlugCategory,            // 35
    effGetCurrentPosition,         // 36: older interface
    effGetDestinationBuffer,       // 37: older interface
    effOfflineNotify,              // 38
    effOfflinePrepare,             // 39
    effOfflineRun,                 // 40
    effProcessVarIo,               // 41
    effSetSpeakerArrangement,      // 42: value = input VstSpeakerArrangement*, ptr = output
    effSetBlockSizeAndSampleRate,  // 43: older interface; value = block size, opt = rate
    effSetBypass,                  // 44: value = on/off
    effGetEffectName,              // 45: ptr = char[kVstMaxEffectNameLen]
    effGetErrorText,               // 46: older interface
    effGetVendorString,            // 47: ptr = char[kVstMaxVendorStrLen]
    effGetProductString,           // 48: ptr = char[kVstMaxProductStrLen]
    effGetVendorVersion,           // 49
    effVendorSpecific,             // 50
    effCanDo,                      // 51: ptr = text; answers 1 yes, -1 no, 0 don't know
    effGetTailSize,                // 52
    effIdle,                       // 53: older interface
    effGetIcon,                    // 54: older interface
    effSetViewPosition,            // 55: older interface
    effGetParameterProperties,     // 56: index, ptr = VstParameterProperties*
    effKeysRequired,               // 57: older interface; answers 0 when the plug-in wants keys, 1 when not
    effGetVstVersion,              // 58
    effEditKeyDown,                // 59: index = character, value = virtual key, opt = modifiers
    effEditKeyUp,                  // 60
    effSetEditKnobMode,            // 61: value = knob mode
    effGetMidiProgramName,         // 62
    effGetCurrentMidiProgram,      // 63
    effGetMidiProgramCategory,     // 64
    effHasMidiProgramsChanged,     // 65
    effGetMidiKeyName,             // 66
    effBeginSetProgram,            // 67
    effEndSetProgram,              // 68
    effGetSpeakerArrangement,      // 69
    effShellGetNextPlugin,         // 70
    effStartProcess,               // 71
    effStopProcess,                // 72
    effSetTotalSampleToProcess,    // 73
    effSetPanLaw,                  // 74
    effBeginLoadBank,              // 75
    effBeginLoadProgram,           // 76
    effSetProcessPrecision,        // 77
    effGetNumMidiInputChannels,    // 78
    effGetNumMidiOutputChannels,   // 79
};

// Extended plug-in -> host opcodes, continuing AudioMasterOpcodes.
enum AudioMasterOpcodesX {
    audioMasterWantMidi = audioMasterPinConnected + 2,  // 6: older interface
    audioMasterGetTime,                      // 7: value = VstTimeInfoFlags filter; answers VstTimeInfo*
    audioMasterProcessEvents,                // 8: ptr = VstEvents*
    audioMasterSetTime,                      // 9: older interface
    audioMasterTempoAt,                      // 10: older interface
    audioMasterGetNumAutomatableParameters,  // 11: older interface
    audioMasterGetParameterQuantization,     // 12: older interface
    audioMasterIOChanged,                    // 13
    audioMasterNeedIdle,                     // 14: older interface
    audioMasterSizeWindow,                   // 15: index = width, value = height
    audioMasterGetSampleRate,                // 16
    audioMasterGetBlockSize,                 // 17
    audioMasterGetInputLatency,              // 18
    audioMasterGetOutputLatency,             // 19
    audioMasterGetPreviousPlug,              // 20: older interface
    audioMasterGetNextPlug,                  // 21: older interface
    audioMasterWillReplaceOrAccumulate,      // 22: older interface
    audioMasterGetCurrentProcessLevel,       // 23
    audioMasterGetAutomationState,           // 24
    audioMasterOfflineStart,                 // 25
    audioMasterOfflineRead,                  // 26
    audioMasterOfflineWrite,                 // 27
    audioMasterOfflineGetCurrentPass,        // 28
    audioMasterOfflineGetCurrentMetaPass,    // 29
    audioMasterSetOutputSampleRate,          // 30: older interface
    audioMasterGetOutputSpeakerArrangement,  // 31: older interface
    audioMasterGetVendorString,              // 32: ptr = char[kVstMaxVendorStrLen]
    audioMasterGetProductString,             // 33: ptr = char[kVstMaxProductStrLen]
    audioMasterGetVendorVersion,             // 34
    audioMasterVendorSpecific,               // 35
    audioMasterSetIcon,                      // 36: older interface
    audioMasterCanDo,                        // 37: ptr = text
    audioMasterGetLanguage,                  // 38
    audioMasterOpenWindow,                   // 39: older interface
    audioMasterCloseWindow,                  // 40: older interface
    audioMasterGetDirectory,                 // 41
    audioMasterUpdateDisplay,                // 42
    audioMasterBeginEdit,                    // 43: index = parameter
    audioMasterEndEdit,                      // 44: index = parameter
    audioMasterOpenFileSelector,             // 45: ptr = VstFileSelect*
    audioMasterCloseFileSelector,            // 46: ptr = VstFileSelect*
    audioMasterEditFile,                     // 47: older interface
    audioMasterGetChunkFile,                 // 48: older interface
    audioMasterGetInputSpeakerArrangement,   // 49: older interface
};

enum VstStringConstantsX {
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLen = 24,
    kVstMaxFileNameLen = 100,
};

// ---- events -------------------------------------------------------------------------------

enum VstEventTypes {
    kVstMidiType = 1,
    kVstAudioType,      // older interface
    kVstVideoType,      // older interface
    kVstParameterType,  // older interface
    kVstTriggerType,    // older interface
    kVstSysExType,      // 6
};

struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;     // size of the event after these first two fields
    VstInt32 deltaFrames;  // offset into the current block
    VstInt32 flags;
    char data[16];
};

// A list of events; the host allocates as many pointers as numEvents needs.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

enum VstMidiEventFlags { kVstMidiEventIsRealtime = 1 << 0 };

struct VstMidiEvent {
    VstInt32 type;  // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];  // 1 to 3 MIDI bytes, the fourth is reserved
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    VstInt32 type;  // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// ---- time ---------------------------------------------------------------------------------

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

enum VstTimeInfoFlags {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

enum VstProcessLevels {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline,
};

enum VstAutomationStates {
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite,
};

enum VstProcessPrecision { kVstProcessPrecision32 = 0, kVstProcessPrecision64 };

// ---- pins, speakers, parameters -----------------------------------------------------------

enum VstPinPropertiesFlags {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;            // VstPinPropertiesFlags
    VstInt32 arrangementType;  // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstSpeakerArrangementType {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;
    char future[28];
};

struct VstSpeakerArrangement {
    VstInt32 type;  // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];  // as many as numChannels; hosts allocate more when needed
};

enum VstParameterFlags {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags;  // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLen];
    char future[16];
};

enum VstPlugCategory {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,  // 6
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    kPlugCategMaxCount
};

// ---- editor -------------------------------------------------------------------------------

struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

enum VstKnobMode { kCircularMode = 0, kRelativCircularMode, kLinearMode };

struct VstKeyCode {
    VstInt32 character;      // ASCII character, 0 for special keys
    unsigned char virt;      // VstVirtualKey
    unsigned char modifier;  // VstModifierKey bits
};

enum VstVirtualKey {
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_HELP,
    VKEY_NUMPAD0,
    VKEY_NUMPAD1,
    VKEY_NUMPAD2,
    VKEY_NUMPAD3,
    VKEY_NUMPAD4,
    VKEY_NUMPAD5,
    VKEY_NUMPAD6,
    VKEY_NUMPAD7,
    VKEY_NUMPAD8,
    VKEY_NUMPAD9,
    VKEY_MULTIPLY,
    VKEY_ADD,
    VKEY_SEPARATOR,
    VKEY_SUBTRACT,
    VKEY_DECIMAL,
    VKEY_DIVIDE,
    VKEY_F1,
    VKEY_F2,
    VKEY_F3,
    VKEY_F4,
    VKEY_F5,
    VKEY_F6,
    VKEY_F7,
    VKEY_F8,
    VKEY_F9,
    VKEY_F10,
    VKEY_F11,
    VKEY_F12,
    VKEY_NUMLOCK,
    VKEY_SCROLL,
    VKEY_SHIFT,
    VKEY_CONTROL,
    VKEY_ALT,
    VKEY_EQUALS  // 57
};

enum VstModifierKey {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};

// ---- file selection -----------------------------------------------------------------------

struct VstFileType {
    char name[128];
    char macType[8];
    char dosType[8];
    char unixType[8];
    char mimeType1[128];
    char mimeType2[128];
};

enum VstFileSelectCommand {
    kVstFileLoad = 0,
    kVstFileSave,
    kVstMultipleFilesLoad,
    kVstDirectorySelect,
};

enum VstFileSelectType { kVstFileType = 0 };

struct VstFileSelect {
    VstInt32 command;  // VstFileSelectCommand
    VstInt32 type;     // VstFileSelectType
    VstInt32 macCreator;
    VstInt32 nbFileTypes;
    VstFileType* fileTypes;
    char title[1024];
    char* initialPath;
    char* returnPath;  // the plug-in's buffer, or null: the host allocates and frees on close
    VstInt32 sizeReturnPath;
    char** returnMultiplePaths;  // host-allocated for kVstMultipleFilesLoad
    VstInt32 nbReturnPath;
    VstIntPtr reserved;
    char future[116];
};

// What the host is about to load with effBeginLoadBank / effBeginLoadProgram.
struct VstPatchChunkInfo {
    VstInt32 version;
    VstInt32 pluginUniqueID;
    VstInt32 pluginVersion;
    VstInt32 numElements;
    char future[48];
};

static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32, "event records must match hosts");
static_assert(offsetof(VstEvents, events) == 16, "VstEvents layout must match hosts");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout must match hosts");
static_assert(sizeof(ERect) == 8, "ERect layout must match hosts");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo layout must match hosts");
