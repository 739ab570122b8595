// The records that cross the interface must match what existing hosts compiled elsewhere expect.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/vst2/aeffectx.h"

// Pins sizes, field offsets and opcode numbers to literal values, then checks the bounded string
// helpers. Each test stands alone and shares no state, so order does not matter. The offsets
// assume 8-byte pointers: a 4-byte magic is padded so that dispatcher lands at 8, and flags at 56
// is followed by 4 bytes of padding before resvd1 at 64.
TEST(Vst2Abi, EffectRecordLayout) {
    EXPECT_EQ(sizeof(AEffect), 192u);
    EXPECT_EQ(kEffectMagic, 0x56737450);  // 'VstP'
    EXPECT_EQ(offsetof(AEffect, dispatcher), 8u);
    EXPECT_EQ(offsetof(AEffect, process), 16u);
    EXPECT_EQ(offsetof(AEffect, setParameter), 24u);
    EXPECT_EQ(offsetof(AEffect, getParameter), 32u);
    EXPECT_EQ(offsetof(AEffect, numPrograms), 40u);
    EXPECT_EQ(offsetof(AEffect, numParams), 44u);
    EXPECT_EQ(offsetof(AEffect, numInputs), 48u);
    EXPECT_EQ(offsetof(AEffect, numOutputs), 52u);
    EXPECT_EQ(offsetof(AEffect, flags), 56u);
    EXPECT_EQ(offsetof(AEffect, resvd1), 64u);
    EXPECT_EQ(offsetof(AEffect, initialDelay), 80u);
    EXPECT_EQ(offsetof(AEffect, ioRatio), 92u);
    EXPECT_EQ(offsetof(AEffect, object), 96u);
    EXPECT_EQ(offsetof(AEffect, user), 104u);
    EXPECT_EQ(offsetof(AEffect, uniqueID), 112u);
    EXPECT_EQ(offsetof(AEffect, version), 116u);
    EXPECT_EQ(offsetof(AEffect, processReplacing), 120u);
    EXPECT_EQ(offsetof(AEffect, processDoubleReplacing), 128u);
}

// Most enumerators take their number from the one before, so a name added or dropped shifts all
// that follow. Checks spread along the lists, up to the last effect opcode at 79, show roughly
// where a shift began.
TEST(Vst2Abi, OpcodeAndFlagNumbers) {
    EXPECT_EQ(effGetChunk, 23);
    EXPECT_EQ(effProcessEvents, 25);
    EXPECT_EQ(effGetPlugCategory, 35);
    EXPECT_EQ(effSetBypass, 44);
    EXPECT_EQ(effVendorSpecific, 50);
    EXPECT_EQ(effCanDo, 51);
    EXPECT_EQ(effGetVstVersion, 58);
    EXPECT_EQ(effSetEditKnobMode, 61);
    EXPECT_EQ(effBeginSetProgram, 67);
    EXPECT_EQ(effEndSetProgram, 68);
    EXPECT_EQ(effGetNumMidiOutputChannels, 79);
    EXPECT_EQ(audioMasterGetTime, 7);
    EXPECT_EQ(audioMasterIOChanged, 13);
    EXPECT_EQ(audioMasterNeedIdle, 14);
    EXPECT_EQ(audioMasterSizeWindow, 15);
    EXPECT_EQ(audioMasterGetVendorString, 32);
    EXPECT_EQ(audioMasterCanDo, 37);
    EXPECT_EQ(audioMasterUpdateDisplay, 42);
    EXPECT_EQ(audioMasterBeginEdit, 43);
    EXPECT_EQ(audioMasterCloseFileSelector, 46);
    // Four separate bits: 1 + 8 + 16 + 32 = 57 = 0x39.
    EXPECT_EQ(effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks, 0x39);
    EXPECT_EQ(effFlagsIsSynth, 0x100);
    EXPECT_EQ(kPlugCategRoomFx, 6);
    EXPECT_EQ(VKEY_EQUALS, 57);
}

TEST(Vst2Abi, ExtendedRecordLayouts) {
    EXPECT_EQ(sizeof(VstMidiEvent), 32u);
    EXPECT_EQ(offsetof(VstMidiEvent, midiData), 24u);
    EXPECT_EQ(offsetof(VstEvents, events), 16u);
    EXPECT_EQ(sizeof(VstPinProperties), 128u);
    EXPECT_EQ(sizeof(VstParameterProperties), 152u);
    // Three floats (12 bytes) and the 64-byte label come first: 12 + 64 = 76.
    EXPECT_EQ(offsetof(VstParameterProperties, flags), 76u);
    EXPECT_EQ(sizeof(VstTimeInfo), 88u);
    EXPECT_EQ(offsetof(VstTimeInfo, flags), 84u);
    EXPECT_EQ(sizeof(ERect), 8u);
    // 4 + 1 + 1 = 6 bytes, padded to 8 by the alignment of the 32-bit character.
    EXPECT_EQ(sizeof(VstKeyCode), 8u);
    EXPECT_EQ(sizeof(VstFileType), 408u);
    EXPECT_EQ(offsetof(VstFileSelect, fileTypes), 16u);
    // 16 for the four integers, 8 for the fileTypes pointer, 1024 for title.
    EXPECT_EQ(offsetof(VstFileSelect, initialPath), 1048u);
    EXPECT_EQ(offsetof(VstFileSelect, sizeReturnPath), 1064u);
    EXPECT_EQ(sizeof(VstFileSelect), 1216u);
    EXPECT_EQ(sizeof(VstSpeakerProperties), 112u);
}

TEST(Vst2Abi, BoundedStringCopies) {
    char buffer[8] = "xxxxxxx";
    // The size is that of the whole buffer, terminator included: 8 leaves 7 characters.
    vst_strncpy(buffer, "a long parameter name", sizeof buffer);
    EXPECT_STREQ(buffer, "a long ");
    vst_strncpy(buffer, "ab", sizeof buffer);
    // Here too the size is the whole buffer, not the room left: after "ab" five more characters
    // fit.
    vst_strncat(buffer, "cdefghij", sizeof buffer);
    EXPECT_STREQ(buffer, "abcdefg");
    // A null source empties the buffer.
    vst_strncpy(buffer, nullptr, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}
