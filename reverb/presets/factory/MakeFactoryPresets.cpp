// Writes the reverb's factory programs as preset files, one folder per kind of sound:
//   make_reverb_factory_presets <output folder>
// Each program starts from the plug-in's defaults, takes the settings below (plain values in
// the parameters' own units) and is saved locked, so that Quick Save asks for a file of its own.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/Naldor_vst.h"

namespace fs = boost::filesystem;
using namespace Kelmora;

namespace {

// The name serves as both the stored program name and the file name's stem. It goes into the path
// unchanged, so it must be free of characters that a file name cannot hold, "/" above all.
struct Program {
    const char* folder;
    const char* name;
    std::vector<std::pair<int, float>> settings;
};

// Turns decibels into the linear amplitude factor used as the plain value of the two level
// parameters: 0 dB gives 1.0, -6 dB about 0.50 and +6 dB about 2.0.
float Gain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

// Room types: 0 smooth, 1 small, 2 large, 3 medium, 4 strong, 5 fast, 6 open, 7 wide,
// 8 slap back, 9 dense.
const std::vector<Program>& Programs() {
    // Built at the first call and kept for the life of the process, so the returned reference
    // stays valid. Each program lists the same twenty parameters, and the two echo programs add
    // kEchoSize. A new program should list them too, since whatever it leaves out keeps the value
    // found after setProgram(0). The factory test also expects exactly the four folder names used
    // here and different parameter values in each program.
    static const std::vector<Program> programs = {
        {"Rooms",
         "Vocal Booth",
         {{kRevType, 1},       {kDecay, 0.45f},   {kRoomSize, 5.0f},    {kDiffusion, 55},
          {kDensity, 70},      {kAttack, 0},      {kSpread, 5},         {kPredelay, 2},
          {kHiRatio, 0.5f},    {kMidRatio, 1.0f}, {kLoRatio, 1.1f},     {kCrossLoMid, 500},
          {kCrossMidHi, 5000}, {kRoomWidth, 110}, {kModulation, 5},     {kEchoInt, 0},
          {kLoCut, 90},        {kHiCut, 9000},    {kDryLevel, Gain(0)}, {kWetLevel, Gain(-9)}}},
        {"Rooms",
         "Drum Room",
         {{kRevType, 4},       {kDecay, 0.9f},    {kRoomSize, 14},      {kDiffusion, 75},
          {kDensity, 95},      {kAttack, 10},     {kSpread, 15},        {kPredelay, 4},
          {kHiRatio, 0.7f},    {kMidRatio, 1.0f}, {kLoRatio, 0.8f},     {kCrossLoMid, 400},
          {kCrossMidHi, 4500}, {kRoomWidth, 160}, {kModulation, 0},     {kEchoInt, 0},
          {kLoCut, 120},       {kHiCut, 12000},   {kDryLevel, Gain(0)}, {kWetLevel, Gain(-6)}}},
        {"Rooms",
         "Living Room",
         {{kRevType, 3},       {kDecay, 1.1f},    {kRoomSize, 9},       {kDiffusion, 65},
          {kDensity, 75},      {kAttack, 5},      {kSpread, 10},        {kPredelay, 6},
          {kHiRatio, 0.45f},   {kMidRatio, 1.0f}, {kLoRatio, 1.0f},     {kCrossLoMid, 600},
          {kCrossMidHi, 3500}, {kRoomWidth, 140}, {kModulation, 10},    {kEchoInt, 0},
          {kLoCut, 60},        {kHiCut, 8000},    {kDryLevel, Gain(0)}, {kWetLevel, Gain(-8)}}},
        {"Halls",
         "Concert Hall",
         {{kRevType, 2},       {kDecay, 2.6f},    {kRoomSize, 45},      {kDiffusion, 80},
          {kDensity, 85},      {kAttack, 20},     {kSpread, 30},        {kPredelay, 25},
          {kHiRatio, 0.6f},    {kMidRatio, 1.0f}, {kLoRatio, 1.25f},    {kCrossLoMid, 700},
          {kCrossMidHi, 4000}, {kRoomWidth, 170}, {kModulation, 15},    {kEchoInt, 0},
          {kLoCut, 40},        {kHiCut, 10000},   {kDryLevel, Gain(0)}, {kWetLevel, Gain(-5)}}},
        {"Halls",
         "Cathedral",
         {{kRevType, 9},       {kDecay, 7.5f},    {kRoomSize, 62},      {kDiffusion, 90},
          {kDensity, 100},     {kAttack, 35},     {kSpread, 50},        {kPredelay, 45},
          {kHiRatio, 0.45f},   {kMidRatio, 1.0f}, {kLoRatio, 1.4f},     {kCrossLoMid, 500},
          {kCrossMidHi, 3000}, {kRoomWidth, 180}, {kModulation, 20},    {kEchoInt, 0},
          {kLoCut, 30},        {kHiCut, 7000},    {kDryLevel, Gain(0)}, {kWetLevel, Gain(-4)}}},
        {"Halls",
         "Smooth Hall",
         {{kRevType, 0},       {kDecay, 3.4f},    {kRoomSize, 55},      {kDiffusion, 85},
          {kDensity, 90},      {kAttack, 15},     {kSpread, 25},        {kPredelay, 30},
          {kHiRatio, 0.55f},   {kMidRatio, 1.0f}, {kLoRatio, 1.1f},     {kCrossLoMid, 800},
          {kCrossMidHi, 5000}, {kRoomWidth, 175}, {kModulation, 25},    {kEchoInt, 0},
          {kLoCut, 50},        {kHiCut, 11000},   {kDryLevel, Gain(0)}, {kWetLevel, Gain(-6)}}},
        {"Plates",
         "Bright Plate",
         {{kRevType, 5},       {kDecay, 1.6f},    {kRoomSize, 20},      {kDiffusion, 100},
          {kDensity, 100},     {kAttack, 0},      {kSpread, 0},         {kPredelay, 10},
          {kHiRatio, 1.2f},    {kMidRatio, 1.0f}, {kLoRatio, 0.7f},     {kCrossLoMid, 400},
          {kCrossMidHi, 6000}, {kRoomWidth, 180}, {kModulation, 30},    {kEchoInt, 0},
          {kLoCut, 150},       {kHiCut, 16000},   {kDryLevel, Gain(0)}, {kWetLevel, Gain(-7)}}},
        {"Plates",
         "Vocal Plate",
         {{kRevType, 7},       {kDecay, 2.2f},    {kRoomSize, 25},      {kDiffusion, 95},
          {kDensity, 90},      {kAttack, 5},      {kSpread, 20},        {kPredelay, 35},
          {kHiRatio, 0.8f},    {kMidRatio, 1.0f}, {kLoRatio, 0.6f},     {kCrossLoMid, 300},
          {kCrossMidHi, 5000}, {kRoomWidth, 170}, {kModulation, 35},    {kEchoInt, 0},
          {kLoCut, 200},       {kHiCut, 13000},   {kDryLevel, Gain(0)}, {kWetLevel, Gain(-6)}}},
        // The echoes feed the late network only: a small, sparse room and full echo keep each
        // repeat a short burst well above the tail between repeats.
        {"Echo", "Slap Back", {{kRevType, 8},       {kDecay, 1.0f},    {kRoomSize, 2},   {kDiffusion, 60},
                               {kDensity, 0},       {kAttack, 0},      {kSpread, 0},     {kPredelay, 0},
                               {kHiRatio, 0.7f},    {kMidRatio, 1.0f}, {kLoRatio, 0.9f}, {kCrossLoMid, 500},
                               {kCrossMidHi, 4000}, {kRoomWidth, 120}, {kModulation, 0}, {kEchoInt, 100},
                               {kEchoSize, 110},    {kLoCut, 100},     {kHiCut, 9000},   {kDryLevel, Gain(0)},
                               {kWetLevel, Gain(3)}}},
        {"Echo", "Canyon Echo", {{kRevType, 6},       {kDecay, 3.5f},       {kRoomSize, 5},
                                 {kDiffusion, 80},    {kDensity, 0},        {kAttack, 10},
                                 {kSpread, 0},        {kPredelay, 20},      {kHiRatio, 0.5f},
                                 {kMidRatio, 1.0f},   {kLoRatio, 1.0f},     {kCrossLoMid, 600},
                                 {kCrossMidHi, 3500}, {kRoomWidth, 180},    {kModulation, 10},
                                 {kEchoInt, 100},     {kEchoSize, 480},     {kLoCut, 60},
                                 {kHiCut, 8000},      {kDryLevel, Gain(0)}, {kWetLevel, Gain(6)}}},
    };
    return programs;
}

// The smallest host the effect can be created with: it reports VST version 2.4 as 2400 and answers
// 0, the usual "not supported", to every other request.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

// Exit codes: 2 for a wrong argument count, 1 when a preset cannot be written, 0 when all are
// written. The first failed write ends the run, and files written before it stay in the output
// folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Made absolute at once, so the messages name the full location even when the argument was
    // relative.
    const fs::path output = fs::absolute(argv[1]);
    // The effect reads and writes its preferences; keep them away from the user's own.
    const fs::path scratch = fs::temp_directory_path() / fs::unique_path("kelmora-factory-%%%%-%%%%");
    fs::create_directories(scratch / "Kelmora/Reverb");
    // Both variables have to be set before the effect is constructed, because it may look up its
    // preference folder from then on. The final 1 replaces a value already present in the
    // environment.
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_DIRS", scratch.c_str(), 1);

    int written = 0;
    {
        // The enclosing block ends the effect's life before the scratch folder is removed, so
        // anything it still reads or writes on destruction finds its folder. One effect serves all
        // programs in turn.
        Naldor_vst effect(&Host);
        for (const Program& program : Programs()) {
            // Selected anew for every program, before its settings, because the same effect has
            // just held the previous program's values.
            effect.setProgram(0);
            CPreset* preset = effect.GetCurrentPreset();
            for (const auto& [index, plain] : program.settings) {
                // The table holds plain values, but setParameter takes the host's 0 to 1 range, so
                // the preset converts each one by its parameter's own scale.
                effect.setParameter(index, preset->ToNormalized(index, ParameterValue(plain)));
            }
            // The save below goes straight to the effect and not through
            // CPresetBrowser::SavePresetFile, which would set the mark for a factory file, so it
            // is set here. It must precede the save to end up in the file.
            effect.SetParameterValue(kIsLocked, 1.0f);
            effect.SetPresetName(program.name);
            // Does nothing when the folder is already there, as for the second and third program
            // of "Rooms".
            fs::create_directories(output / program.folder);
            // The extension is appended to the name as text, giving for instance "Rooms/Vocal
            // Booth.fxp" below the output folder.
            fs::path file = output / program.folder / (std::string(program.name) + ".fxp");
            // The command receives the address of the path object, and the size passed with it is
            // that of a pointer, not of the path. A result of 0 means the file was not written.
            if (effect.EditorCommand(kCommandSavePreset, &file, static_cast<int>(sizeof(void*))) == 0) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
            // Reached only after a successful save, so the closing message counts files written; a
            // full run of the present table reports 10.
            ++written;
        }
    }
    // With an error code the removal does not throw, so a leftover scratch folder cannot turn a
    // finished run into a failure.
    boost::system::error_code ignored;
    fs::remove_all(scratch, ignored);
    std::printf("%d factory programs in %s\n", written, output.c_str());
    return 0;
}
