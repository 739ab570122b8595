/*
 * Checks a program as a container of parameters: lookup by index, counts by flags, MIDI routing
 * and copying. Most tests fill a GPFVstPreset with parameters from Param and then ask it for
 * values or pointers. For MIDI, Send packs events into a VST event list, and RecordingAlgorithm
 * notes the index of each parameter that the program reports back.
 */
#include "eq/gpf/GPFVstPreset.h"

#include <gtest/gtest.h>

#include <vector>

#include "eq/gpf/GPFPluginAlgorithm.h"

using namespace GenericPluginFramework;

namespace {
using FloatParam = GPFStdParameter<float>;

FloatParam* Param(int32_t index, int32_t flags, float value = 0.0f) {
    return new FloatParam(index, value, 0.0f, 10.0f, "P", "", "%f", "%f", flags);
}

class RecordingAlgorithm : public GPFPluginAlgorithm {
public:
    // Serves only as the receiver of OnMidiValue; no audio is processed, so neither Init nor a
    // block size is needed.
    RecordingAlgorithm() : GPFPluginAlgorithm(44100.0f, 2, 2) {}
    void OnMidiValue(int32_t index, const VstMidiEvent*, GPFVstPreset*) override {
        received.push_back(index);
    }
    std::vector<int32_t> received;
};

VstMidiEvent Midi(uint8_t status, uint8_t data1) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(e);
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    return e;
}

// Takes at most 8 events, the room in the list. midi is a copy that lives until the call returns,
// which keeps the pointers in the list valid.
void Send(GPFVstPreset& program, RecordingAlgorithm& algorithm, std::vector<VstMidiEvent> midi) {
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[8];
    } list{};
    list.numEvents = static_cast<VstInt32>(midi.size());
    for (size_t i = 0; i < midi.size(); ++i) list.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    program.ProcessMidiEvents(reinterpret_cast<VstEvents*>(&list), &algorithm);
}
}  // namespace

TEST(GPFVstPreset, NamesAndMissingParameters) {
    GPFVstPreset program;
    char name[24];
    program.GetName(name);
    EXPECT_STREQ(name, "untitled");
    program.SetName("A program name of 30 chars!!!!");
    program.GetName(name);
    // 23 characters and the NUL fill the 24 bytes of name exactly; the other 7 of the 30 are
    // dropped.
    EXPECT_STREQ(name, "A program name of 30 ch");
    EXPECT_EQ(program.GetValue(5), -1.0f);
    // The rounded value of a missing parameter is 0, not the -1 that GetValue returns.
    EXPECT_EQ(program.GetValueRounded(5), 0);
    EXPECT_EQ(program.SetFromDisplay(5, "1"), 0);
}

TEST(GPFVstPreset, CountsAndSavedParameters) {
    GPFVstPreset program;
    program.AddParameter(Param(0, 69));
    program.AddParameter(Param(1, 69 | 8));
    program.AddParameter(Param(2, 16 | 8 | 1));
    program.AddParameter(Param(3, 32 | 8 | 1));
    EXPECT_EQ(program.CountSavedParameters(false), 1);
    EXPECT_EQ(program.CountSavedParameters(true), 2);
    // The flags are 69 = 64 + 4 + 1, 77, 25 and 41. All four contain bit 1 and count as public,
    // and parameter 0 is the one without bit 8.
    EXPECT_EQ(program.GetPublicCount(), 4);
    EXPECT_EQ(program.GetStoreCount(), 1);
    EXPECT_EQ(program.AddParameter(nullptr), 0);
}

TEST(GPFVstPreset, IndexTableFirstParameterWins) {
    GPFVstPreset program;
    auto* first = Param(2, 69);
    program.AddParameter(Param(0, 69));
    program.AddParameter(first);
    program.AddParameter(Param(2, 69));
    // Built after the last parameter is added. Index 2 occurs twice and keeps the first; 3 lies
    // beyond the highest index and gives null, as does -1.
    program.BuildIndexTable();
    EXPECT_TRUE(program.HasIndexTable());
    EXPECT_EQ(program.GetParameter(2), first);
    EXPECT_EQ(program.GetParameter(3), nullptr);
    EXPECT_EQ(program.GetParameter(-1), nullptr);
}

TEST(GPFVstPreset, MidiMapRoutesByPosition) {
    GPFVstPreset program;
    program.AddParameter(Param(4, 69));
    program.AddParameter(Param(5, 69));
    // Pairs of parameter index and controller number, ended by -1.
    const int32_t pairs[] = {4, 7, -1, 0};
    program.SetMidiControllers(pairs);
    RecordingAlgorithm algorithm;
    // Only the first event is a control change for controller 7. The others are a note, controller
    // 8 on another channel, and a status byte that is no control change although its data is 7.
    Send(program, algorithm, {Midi(0xB0, 7), Midi(0x90, 60), Midi(0xB3, 8), Midi(0xF8, 7)});
    EXPECT_EQ(algorithm.received, std::vector<int32_t>{4});

    const int32_t all[] = {5, kGPFMidiAll, -1, 0};
    // Replaces the earlier map: controller 7 no longer reaches parameter 4, and parameter 5 gets
    // the note, the controller and the pitch bend alike.
    program.SetMidiControllers(all);
    algorithm.received.clear();
    Send(program, algorithm, {Midi(0x90, 60), Midi(0xB0, 7), Midi(0xE0, 0)});
    EXPECT_EQ(algorithm.received, (std::vector<int32_t>{5, 5, 5}));
}

TEST(GPFVstPreset, ArrayCopiesAreIndependentButShareDefinitions) {
    GPFVstPreset working;
    working.AddParameter(Param(0, 69, 1.0f));
    GPFVstPresetArray array;
    // Add returns the new number of programs and stores a copy, so the same program can be added
    // twice.
    EXPECT_EQ(array.Add(working), 1);
    EXPECT_EQ(array.Add(working), 2);
    GPFVstPreset* a = array.Get(0);
    GPFVstPreset* b = array.Get(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetArray(), &array);
    EXPECT_EQ(array.Get(2), nullptr);
    a->SetValue(0, 4.0f);
    EXPECT_EQ(b->GetValue(0), 1.0f);
    // Values belong to each copy, but the name sits in the shared definition, so renaming through
    // a shows in b.
    a->GetParameter(0)->SetName("Shared");
    char name[24];
    b->GetParameter(0)->GetName(name);
    EXPECT_STREQ(name, "Shared");
    EXPECT_EQ(a->GetParameter(0)->GetOwner(), a);
}

TEST(GPFVstPreset, CopyFromRebuildsAndCopyingOntoItselfChangesNothing) {
    GPFVstPreset a, b;
    a.AddParameter(Param(0, 69, 2.0f));
    a.SetName("A");
    b.AddParameter(Param(0, 69, 5.0f));
    b.AddParameter(Param(1, 69, 6.0f));
    a.CopyFrom(b);
    EXPECT_EQ(a.GetParameterCount(), 2);
    EXPECT_EQ(a.GetValue(1), 6.0f);
    EXPECT_EQ(a.GetPublicCount(), 2);
    GPFParameterBase* before = a.GetParameterAt(0);
    // A copy that cleared its parameters first would destroy its own source here; the unchanged
    // pointer shows that nothing was rebuilt.
    a.CopyFrom(a);
    EXPECT_EQ(a.GetParameterAt(0), before);
}
