/*
 * A stereo gain plug-in with a mute switch, which also makes the host calls that vsthost's tests
 * record. Its state lives twice: programs_ holds the stored programs, values_ the live parameters
 * that the audio methods read through linearGain. setParameter writes both, so the current program
 * keeps up with edits, and setProgram copies a stored program into the live values. getChunk
 * serialises programs_, and setChunk checks such a block, replaces the programs and ends in
 * setProgram to make them audible.
 */
#include "tools/testplugin/TestGain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

#include "platform/vst2/PluginEntry.h"

namespace testplugin {
namespace {

// Chunk layout, little-endian: "TGCK", version, kind (0 program, 1 bank), count, current program,
// then count records of a 24-byte name and one 32-bit float per parameter.
constexpr char kChunkMagic[4] = {'T', 'G', 'C', 'K'};
constexpr uint32_t kChunkVersion = 1;
// Five 4-byte fields: the magic at offset 0, version at 4, kind at 8, count at 12 and current
// program at 16. setChunk reads at these offsets, so a change to the layout must be made there and
// in getChunk together.
constexpr size_t kHeaderSize = 20;
constexpr size_t kRecordSize = kVstMaxProgNameLen + 4 * kNumParams;

// Shifting puts the lowest byte first whatever the machine's byte order: 20 becomes 14 00 00 00 in
// hex.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void putRecord(std::vector<uint8_t>& out, const Program& program) {
    out.insert(out.end(), program.name, program.name + kVstMaxProgNameLen);
    for (float v : program.values) {
        // The float travels as its bit pattern, so a value comes back from a chunk exactly as it
        // was saved.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putU32(out, bits);
    }
}

// False for a record whose values are not numbers in 0..1.
bool getRecord(const uint8_t* p, Program& program) {
    // Filled locally and copied out only at the end, so a rejected record leaves the caller's
    // program unchanged.
    Program read;
    std::memcpy(read.name, p, kVstMaxProgNameLen);
    // The name may fill its whole field in a foreign chunk; later string copies need the
    // terminator.
    read.name[kVstMaxProgNameLen - 1] = '\0';
    for (int i = 0; i < kNumParams; ++i) {
        uint32_t bits = getU32(p + kVstMaxProgNameLen + 4 * i);
        std::memcpy(&read.values[i], &bits, 4);
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected too.
        if (!(read.values[i] >= 0.0f && read.values[i] <= 1.0f)) return false;
    }
    program = read;
    return true;
}

const char* const kNames[kNumParams] = {"Gain", "Mute"};

// Both pins of a side form one stereo pair.
bool describePin(VstInt32 index, const char* side, VstPinProperties* properties) {
    if (index < 0 || index >= 2) return false;
    std::memset(properties, 0, sizeof *properties);
    // Pins count from 0 but are labelled from 1: input pin 0 reads "Test Gain In 1", or "In1" in
    // short.
    std::snprintf(properties->label, kVstMaxLabelLen, "Test Gain %s %d", side, index + 1);
    std::snprintf(properties->shortLabel, kVstMaxShortLabelLen, "%s%d", side, index + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    properties->arrangementType = kSpeakerArrStereo;
    return true;
}

}  // namespace

TestGain::TestGain(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
    vst_strncpy(programs_[0].name, "Unity", kVstMaxProgNameLen);
    // The gain parameter covers 0 to 2 in linear terms, so 0.5 is unity and the 0.25 of "Half"
    // gives a factor of 0.5.
    programs_[0].values[kGain] = 0.5f;
    vst_strncpy(programs_[1].name, "Half", kVstMaxProgNameLen);
    programs_[1].values[kGain] = 0.25f;
    // The live values must match the starting program before the first audio block or parameter
    // query.
    for (int i = 0; i < kNumParams; ++i) values_[i].store(programs_[0].values[i]);
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    canProcessReplacing();
    canDoubleReplacing();
    canMono();
    programsAreChunks();
    setEditor(new TestGainEditor(this));
}

// Mute counts as on from 0.5 upwards and wins over the gain, which is doubled: 0.5 gives 1.0 and
// 1.0 gives 2.0.
float TestGain::linearGain() const {
    return values_[kMute].load() >= 0.5f ? 0.0f : 2.0f * values_[kGain].load();
}

void TestGain::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    // Read once per block, so both channels and all samples of a block get the same factor; a
    // parameter change is heard from the next block.
    const float gain = linearGain();
    for (int c = 0; c < 2; ++c) {
        const float* in = inputs[c];
        float* out = outputs[c];
        for (VstInt32 i = 0; i < sampleFrames; ++i) out[i] = gain * in[i];
    }
}

void TestGain::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {
    const double gain = linearGain();
    for (int c = 0; c < 2; ++c)
        for (VstInt32 i = 0; i < sampleFrames; ++i) outputs[c][i] = gain * inputs[c][i];
}

void TestGain::setParameter(VstInt32 index, float value) {
    // NaN is the one value unequal to itself. It must be stopped here because std::clamp would let
    // it through into the audio and the chunks.
    if (index < 0 || index >= kNumParams || !(value == value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    values_[index].store(value);
    // Edits go straight into the current program, which is why setProgram can switch away without
    // saving anything first.
    programs_[curProgram].values[index] = value;
    if (editor != nullptr) editor->postUpdate();
}

float TestGain::getParameter(VstInt32 index) {
    return index >= 0 && index < kNumParams ? values_[index].load() : 0.0f;
}

void TestGain::getParameterName(VstInt32 index, char* text) {
    vst_strncpy(text, index >= 0 && index < kNumParams ? kNames[index] : "", kVstMaxParamStrLen);
}

void TestGain::getParameterDisplay(VstInt32 index, char* text) {
    // Shows the linear factor rather than the raw parameter, so 0.5 is displayed as the level of
    // 1.0, which is 0 dB.
    if (index == kGain)
        dB2string(2.0f * values_[kGain].load(), text, kVstMaxParamStrLen);
    else if (index == kMute)
        vst_strncpy(text, values_[kMute].load() >= 0.5f ? "On" : "Off", kVstMaxParamStrLen);
    else
        text[0] = '\0';
}

void TestGain::getParameterLabel(VstInt32 index, char* text) {
    vst_strncpy(text, index == kGain ? "dB" : "", kVstMaxParamStrLen);
}

bool TestGain::getParameterProperties(VstInt32 index, VstParameterProperties* p) {
    if (index != kMute) return false;
    std::memset(p, 0, sizeof *p);
    p->flags = kVstParameterIsSwitch;
    vst_strncpy(p->label, "Mute", kVstMaxLabelLen);
    vst_strncpy(p->shortLabel, "Mute", kVstMaxShortLabelLen);
    return true;
}

bool TestGain::string2parameter(VstInt32 index, char* text) {
    if (text == nullptr) return true;  // yes, texts can be parsed
    if (index != kGain) return false;
    // Decibels in the classic "C" format; "-oo" is silence.
    if (std::strcmp(text, "-oo") == 0) {
        setParameter(kGain, 0.0f);
        return true;
    }
    std::istringstream in(text);
    // Without this the stream would follow the global locale, and one with a decimal comma would
    // read "-6.5" as -6.
    in.imbue(std::locale::classic());
    double dB = 0.0;
    if (!(in >> dB)) return false;
    // The inverse of the display: 0 dB gives 0.5 and -20 dB gives 0.05. Anything above about 6.02
    // dB exceeds 1 and is clamped by setParameter.
    setParameter(kGain, static_cast<float>(std::pow(10.0, dB / 20.0) / 2.0));
    return true;
}

// An index out of range changes nothing. Choosing the current program again still reloads the live
// values, which setChunk depends on.
void TestGain::setProgram(VstInt32 program) {
    if (program < 0 || program >= kNumPrograms) return;
    curProgram = program;
    for (int i = 0; i < kNumParams; ++i) values_[i].store(programs_[program].values[i]);
}

void TestGain::setProgramName(char* name) {
    vst_strncpy(programs_[curProgram].name, name, kVstMaxProgNameLen);
}

void TestGain::getProgramName(char* name) {
    vst_strncpy(name, programs_[curProgram].name, kVstMaxProgNameLen);
}

bool TestGain::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    vst_strncpy(text, programs_[index].name, kVstMaxProgNameLen);
    return true;
}

VstInt32 TestGain::getChunk(void** data, bool isPreset) {
    // The block stays owned by the plug-in; the pointer handed out holds only until the next call
    // rebuilds chunk_.
    chunk_.clear();
    for (char c : kChunkMagic) chunk_.push_back(static_cast<uint8_t>(c));
    putU32(chunk_, kChunkVersion);
    putU32(chunk_, isPreset ? 0 : 1);
    putU32(chunk_, isPreset ? 1 : kNumPrograms);
    putU32(chunk_, isPreset ? 0 : static_cast<uint32_t>(curProgram));  // which program a bank selects
    if (isPreset) {
        putRecord(chunk_, programs_[curProgram]);
    } else {
        for (const Program& program : programs_) putRecord(chunk_, program);
    }
    *data = chunk_.data();
    return static_cast<VstInt32>(chunk_.size());
}

VstInt32 TestGain::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    // Everything is checked before anything changes: a bad chunk leaves the plug-in as it was.
    if (data == nullptr || byteSize < static_cast<VstInt32>(kHeaderSize)) return 0;
    // The minimum size was checked first because these reads reach up to byte 19. The signed
    // comparison there also turns away negative sizes.
    const auto* p = static_cast<const uint8_t*>(data);
    const uint32_t count = getU32(p + 12);
    const uint32_t current = getU32(p + 16);
    const uint32_t wantCount = isPreset ? 1 : kNumPrograms;
    // The count is compared with the expected one before it enters the size formula, so the
    // records below fit both the input and the read array. The size must match exactly; trailing
    // bytes are refused.
    if (std::memcmp(p, kChunkMagic, 4) != 0 || getU32(p + 4) != kChunkVersion ||
        getU32(p + 8) != (isPreset ? 0u : 1u) || count != wantCount ||
        static_cast<size_t>(byteSize) != kHeaderSize + count * kRecordSize ||
        current >= static_cast<uint32_t>(kNumPrograms))
        return 0;
    Program read[kNumPrograms];
    for (uint32_t i = 0; i < count; ++i)
        if (!getRecord(p + kHeaderSize + i * kRecordSize, read[i])) return 0;
    // A program chunk overwrites the current program, whichever it is, while a bank replaces them
    // all and also selects one.
    if (isPreset) {
        programs_[curProgram] = read[0];
    } else {
        std::copy(read, read + kNumPrograms, programs_);
        curProgram = static_cast<VstInt32>(current);
    }
    // Brings the live values in line with the programs just loaded; until then the audio would
    // still use the old ones.
    setProgram(curProgram);
    return byteSize;
}

void TestGain::resume() {
    // Real plug-ins ask these when they start; recorded by vsthost's tests.
    getTimeInfo(kVstTempoValid | kVstPpqPosValid);
    updateSampleRate();
    updateBlockSize();
    needIdle();
}

VstInt32 TestGain::fxIdle() {
    masterIdle();  // tells the host, so that its tests can count the idle calls it gave
    return 1;
}

bool TestGain::getEffectName(char* name) {
    vst_strncpy(name, "Test Gain", kVstMaxEffectNameLen);
    return true;
}

bool TestGain::getVendorString(char* text) {
    vst_strncpy(text, "Karaoke Audio Suite tests", kVstMaxVendorStrLen);
    return true;
}

bool TestGain::getProductString(char* text) {
    vst_strncpy(text, "Test Gain", kVstMaxProductStrLen);
    return true;
}

VstInt32 TestGain::canDo(char* text) {
    static const char* const kYes[] = {"1in1out", "1in2out", "2in2out", "plugAsChannelInsert", "plugAsSend"};
    for (const char* yes : kYes)
        if (std::strcmp(text, yes) == 0) return 1;
    // In VST 2 a negative answer is a definite no, whereas 0 would mean "don't know".
    return -1;
}

bool TestGain::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    return describePin(index, "In", properties);
}

bool TestGain::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    return describePin(index, "Out", properties);
}

VstIntPtr TestGain::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptrArg, float floatArg) {
    // One agreed index makes the plug-in run a complete edit gesture on the gain, with floatArg as
    // the new value, followed by a display update and a resize request. Other indices do nothing
    // and return 0.
    if (lArg != kPokeIndex) return 0;
    beginEdit(kGain);
    setParameterAutomated(kGain, floatArg);
    endEdit(kGain);
    updateDisplay();
    sizeWindow(320, 200);
    return 1;
}

}  // namespace testplugin

// No pointer to the new plug-in is kept here, so its lifetime is the caller's concern.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new testplugin::TestGain(audioMaster);
}

VST2_STANDARD_MAIN()
