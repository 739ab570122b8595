// Parameter routing and the editor command interface.
#include <algorithm>

#include <boost/filesystem/operations.hpp>

#include "EffectFixture.h"
#include "reverb/shell/Preference.h"

using namespace shelltest;
using namespace Kelmora;
namespace fs = boost::filesystem;

namespace {

// The constructor resumes the effect and then empties both records, so a test reads just the
// engine calls and editor notifications its own steps cause. Tests that need another starting
// state build a second effect themselves.
class Routing : public EffectTest {
protected:
    Routing() {
        effect.resume();
        effect.engineLog.clear();
        effect.Editor()->Clear();
    }
    bool Logged(const std::string& call) const {
        return std::find(effect.engineLog.begin(), effect.engineLog.end(), call) != effect.engineLog.end();
    }
    // Turns a plain value such as 25 Hz into the position SetParameterValue takes, through the
    // preset's own mapping, so no test repeats the curve.
    float Normalized(int index, float plain) {
        return effect.GetCurrentPreset()->ToNormalized(index, ParameterValue(plain));
    }
    TestEffect effect{true, true};
};

TEST_F(Routing, UnknownIndexAndUnchangedValuesReachNobody) {
    effect.SetParameterValue(30, 0.5f);
    effect.SetParameterValue(kDecay, effect.getParameter(kDecay));
    EXPECT_TRUE(effect.engineLog.empty());
    EXPECT_TRUE(effect.Editor()->Notified().empty());
}

TEST_F(Routing, LevelsAtTheirMinimumAreSilence) {
    effect.SetParameterValue(kWetLevel, 0.0f);
    EXPECT_EQ(effect.engineLog, std::vector<std::string>{"SetWetLevel 0"});
    EXPECT_EQ(effect.Editor()->Notified(), std::vector<int>{kWetLevel});
}

TEST_F(Routing, CutSwitchesFollowTheCutFrequencies) {
    effect.SetParameterValue(kLoCut, Normalized(kLoCut, 25.0f));
    EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kLoCutOnOff).ToInt(), 1);
    EXPECT_EQ(effect.Editor()->Notified(), (std::vector<int>{kLoCutOnOff, kLoCut}));
    // The engine gets both switches in one call, low cut first: leaving 20 Hz gives 1 1, and going
    // back gives 0 1 while the high cut stays on.
    EXPECT_TRUE(Logged("SetCutEnable 1 1"));
    effect.Editor()->Clear();
    effect.SetParameterValue(kLoCut, 0.0f);  // 20 Hz: off
    EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kLoCutOnOff).ToInt(), 0);
    EXPECT_EQ(effect.Editor()->Notified(), (std::vector<int>{kLoCutOnOff, kLoCut}));
    EXPECT_TRUE(Logged("SetCutEnable 0 1"));

    effect.SetParameterValue(kHiCut, 1.0f);  // 20000 Hz: off
    EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kHiCutOnOff).ToInt(), 0);
    effect.SetParameterValue(kHiCut, Normalized(kHiCut, 19999.0f));
    EXPECT_EQ(effect.GetCurrentPreset()->GetValue(kHiCutOnOff).ToInt(), 1);

    float cuts[2] = {0, 0};
    EXPECT_EQ(effect.EditorCommand(kCommandGetCutFrequencies, cuts, sizeof cuts), 1);
    EXPECT_FLOAT_EQ(cuts[0], 20.0f);
    EXPECT_NEAR(cuts[1], 19999.0f, 0.5f);
}

TEST_F(Routing, CrossoversStayApartUnlessTheEditorDragsThem) {
    CPreset* p = effect.GetCurrentPreset();
    effect.SetParameterValue(kCrossLoMid, 1.0f);  // 5500 Hz, past the 4000 Hz mid-high crossover
    // `b` is the mid-high crossover's place on the display scale. The low-mid one asks for 5500 Hz
    // but is held 0.1 below `b`; its display value and its frequency must agree on that place.
    const float b = p->ToNormalized(kCrossDisp2, p->GetValue(kCrossMidHi));
    EXPECT_NEAR(p->GetNormalized(kCrossDisp1), b - 0.1f, 1e-5f);
    EXPECT_NEAR(p->ToNormalized(kCrossDisp1, p->GetValue(kCrossLoMid)), b - 0.1f, 1e-4f);
    EXPECT_LT(p->GetValue(kCrossLoMid).ToFloat(), 4000.0f);

    TestEffect dragged(true, true);
    // While the editor reports a drag the limit is not applied: the full 5500 Hz is stored, and
    // the display value keeps its 20 instead of following.
    dragged.Editor()->dragging = true;
    dragged.SetParameterValue(kCrossLoMid, 1.0f);
    EXPECT_FLOAT_EQ(dragged.GetCurrentPreset()->GetValue(kCrossLoMid).ToFloat(), 5500.0f);
    EXPECT_FLOAT_EQ(dragged.GetCurrentPreset()->GetValue(kCrossDisp1).ToFloat(), 20.0f);
}

TEST_F(Routing, PushWithoutEngineStillTellsTheEditorEverything) {
    TestEffect fresh(true, true);
    fresh.Editor()->Clear();
    // This effect was not resumed, yet the push reports 31 entries, starting at index 0 and
    // closing with the preset name.
    fresh.PushAllParameters();
    const std::vector<int> heard = fresh.Editor()->Notified();
    ASSERT_EQ(heard.size(), 31u);
    EXPECT_EQ(heard.front(), 0);
    EXPECT_EQ(heard[24], kBitDepth);
    EXPECT_EQ(heard[25], kCrossDisp1);
    EXPECT_EQ(heard.back(), kPresetNameIndex);
}

TEST_F(Routing, EditorCommandsCheckTheirSizes) {
    EarlyReflectionList list{};
    list.count = 0;
    EXPECT_EQ(effect.EditorCommand(kCommandGetReflections, &list, 320), 0);
    // Sizes 320 and 328 are both refused with `count` left at 0; the full structure size is what
    // gets the list filled.
    EXPECT_EQ(effect.EditorCommand(kCommandGetReflections, &list, 328), 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(effect.EditorCommand(kCommandGetReflections, &list, sizeof list), 1);
    EXPECT_EQ(list.count, 1);
    float cuts[2];
    EXPECT_EQ(effect.EditorCommand(kCommandGetCutFrequencies, cuts, 4), 0);
    fs::path file("x.fxp");
    EXPECT_EQ(effect.EditorCommand(kCommandLoadPreset, &file, 4 + int(sizeof(void*))), 0);
    EXPECT_EQ(effect.EditorCommand(kCommandSavePreset, &file, 1), 0);
    EXPECT_EQ(effect.EditorCommand(7, &file, sizeof(void*)), 0);
    EXPECT_EQ(effect.EditorCommand(-1, &file, sizeof(void*)), 0);
    std::string name = "Renamed";
    EXPECT_EQ(effect.EditorCommand(kCommandRenamePreset, &name, 3), 1);  // 1 whatever the size
    EXPECT_EQ(effect.GetPresetName(), "Init Programm");
    // The result does not tell whether a rename happened: size 3 returned 1 and kept the old name,
    // while the size of a pointer returns 1 and applies the new one.
    EXPECT_EQ(effect.EditorCommand(kCommandRenamePreset, &name, sizeof(void*)), 1);
    EXPECT_EQ(effect.GetPresetName(), "Renamed");
    EXPECT_TRUE(effect.Editor()->Notified().empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EffectTest, ReflectionsBeforeResumeBuildAnEngineButAudioStillPassesThrough) {
    TestEffect effect(false, true);
    EarlyReflectionList list{};
    list.count = 0;
    EXPECT_EQ(effect.EditorCommand(kCommandGetReflections, &list, sizeof list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_TRUE(effect.HasEngine());
    StereoBlock block(16, 0.5f);
    // The request above has made an engine, but until resume the block comes out as it went in.
    // After resume the first sample is 0.25 instead of 0.5, which shows the engine at work.
    effect.setBlockSize(16);
    effect.processReplacing(block.in, block.out, 16);
    EXPECT_EQ(block.outLeft, block.left);
    effect.resume();
    effect.processReplacing(block.in, block.out, 16);
    EXPECT_EQ(block.outLeft[0], 0.25f);
}

TEST_F(EffectTest, PrecisionSwitchReplacesTheEngineAndPushesEverything) {
    TestEffect effect(true, false);
    effect.resume();
    effect.Editor()->Clear();
    effect.SetParameterValue(kBitDepth, 1.0f);
    // Bit depth is heard twice, which fits its own change plus the full push; decay is heard once,
    // from the push alone.
    EXPECT_EQ(effect.Editor()->Count(kBitDepth), 2);
    EXPECT_EQ(effect.Editor()->Count(kDecay), 1);
    EXPECT_EQ(effect.Editor()->Count(kPresetNameIndex), 0);
    StereoBlock block(64, 0.0f);
    block.left[0] = 1.0f;
    effect.processReplacing(block.in, block.out, 64);  // runs on the new engine without trouble
    effect.Editor()->Clear();
    effect.SetParameterValue(kBitDepth, 1.0f);
    EXPECT_TRUE(effect.Editor()->Notified().empty());
}

}  // namespace
