// The control handlers: up-down steps and bounds, modes, mutes and the driver bytes.
#include "PanelTestSupport.h"

namespace panel::test {
namespace {

namespace ioctl = platform::vaudio::ioctl;
using Request = platform::vaudio::SimulatedDriver::Request;

// Simulated driver "Zelvo-PLAY" is added before start() so that start-up can find it. Both logs
// are emptied afterwards, so each test counts the requests and commands of its own clicks and not
// those of start-up.
class PanelHandlers : public PanelFixture {
protected:
    void SetUp() override {
        driver.add("Zelvo-PLAY");
        start();
        sim.clearOutputs();
        driver.log.clear();
    }
};

// The commands member is the number of settings commands that one click must send; 0 means that
// the click changed nothing.
struct SpinCase {
    const char* name;
    int spin;
    int field;
    const char* before;
    bool up;
    const char* after;
    size_t commands;
};

// The results fit one order of work: the text is read as a number, brought into the field's range,
// stepped, then held at the bound. Type "7" down gives 6 and then 5; threshold "0" up gives 1 and
// then 2; record "40" down gives 15 and then 14. A command goes out when the result differs from
// the number read, so "7" up sends 6 although the step itself had no room, while an empty monitor,
// read as 0, stays empty and sends nothing.
TEST_F(PanelHandlers, UpDownStepsAndBoundsFollowTheHandlersTable) {
    const SpinCase cases[] = {
        {"type at its top", idc::kEffectTypeSpin, idc::kEffectTypeField, "6", true, "6", 0},
        {"type down from the top", idc::kEffectTypeSpin, idc::kEffectTypeField, "6", false, "5", 1},
        {"type 7 from the device, up", idc::kEffectTypeSpin, idc::kEffectTypeField, "7", true, "6", 1},
        {"type 7 from the device, down", idc::kEffectTypeSpin, idc::kEffectTypeField, "7", false, "5", 1},
        {"threshold typed 0, up", idc::kDuckThresholdSpin, idc::kDuckThresholdField, "0", true, "2", 1},
        {"threshold typed 0, down", idc::kDuckThresholdSpin, idc::kDuckThresholdField, "0", false, "1", 1},
        {"effect volume past the control's range", idc::kEffectVolumeSpin, idc::kEffectVolumeField, "8", true,
         "9", 1},
        {"effect volume to 15", idc::kEffectVolumeSpin, idc::kEffectVolumeField, "14", true, "15", 1},
        {"empty monitor, down", idc::kMonitorSpin, idc::kMonitorField, "", false, "", 0},
        {"empty monitor, up", idc::kMonitorSpin, idc::kMonitorField, "", true, "1", 1},
        {"empty strength, down", idc::kEffectStrengthSpin, idc::kEffectStrengthField, "", false, "1", 1},
        {"empty strength, up", idc::kEffectStrengthSpin, idc::kEffectStrengthField, "", true, "2", 1},
        {"level at its top", idc::kDuckLevelSpin, idc::kDuckLevelField, "8", true, "8", 0},
        {"speed at its bottom", idc::kDuckSpeedSpin, idc::kDuckSpeedField, "1", false, "1", 0},
        {"record volume typed 40", idc::kRecordSpin, idc::kRecordField, "40", false, "14", 1},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        host->setText(c.field, c.before);
        // Cleared after the text is set, so the count covers the click alone. The dialog is shared
        // by all rows.
        sim.clearOutputs();
        spin(c.spin, c.up);
        EXPECT_EQ(text(c.field), c.after);
        EXPECT_EQ(sim.commands().size(), c.commands);
    }
}

// The driver byte holds the volume in both halves: 10 is 0xAA and 9 is 0x99. While muted, the step
// down to 9 still makes a request, but with 0x00; releasing the mute then sends the stepped value,
// not the one from before the mute.
TEST_F(PanelHandlers, MusicVolumeAndItsMuteReachTheDriver) {
    host->setText(idc::kMusicField, "9");
    spin(idc::kMusicSpin, true);
    EXPECT_EQ(text(idc::kMusicField), "10");
    EXPECT_EQ(sim.commands().size(), 1u);
    click(idc::kMusicMute);  // on
    spin(idc::kMusicSpin, false);
    click(idc::kMusicMute);  // off again
    const std::vector<Request> expected = {{"/dev/zelvo/Zelvo-PLAY", ioctl::kMusicVolume, {0xAA}},
                                           {"/dev/zelvo/Zelvo-PLAY", ioctl::kMusicVolume, {0x00}},
                                           {"/dev/zelvo/Zelvo-PLAY", ioctl::kMusicVolume, {0x00}},
                                           {"/dev/zelvo/Zelvo-PLAY", ioctl::kMusicVolume, {0x99}}};
    EXPECT_EQ(driver.log, expected);
}

TEST_F(PanelHandlers, RecordVolumeRequestCarriesFifteenOrSilence) {
    host->setText(idc::kRecordField, "15");
    dlg->OnCHECKjingyinluyin();
    host->setText(idc::kRecordField, "0");
    dlg->OnCHECKjingyinluyin();
    host->setText(idc::kRecordField, "16");  // typed beyond the range: clamped, not wrapped to 0x10
    dlg->OnCHECKjingyinluyin();
    // The three calls add to one log, so the size must be certain before the entries are indexed.
    ASSERT_EQ(driver.log.size(), 3u);
    EXPECT_EQ(driver.log[0].data, std::vector<uint8_t>{0xFF});
    EXPECT_EQ(driver.log[0].code, ioctl::kRecordVolume);
    EXPECT_EQ(driver.log[1].data, std::vector<uint8_t>{0x00});
    EXPECT_EQ(driver.log[2].data, std::vector<uint8_t>{0xFF});
}

// The order of the six requests is part of the expectation. The values follow from the settings
// read at start-up: music 14 doubles to 0xEE, while the volumes of 15 and the switches that are on
// give 0xFF.
TEST_F(PanelHandlers, IniSysVolPushesSixRequestsAndNoSettings) {
    dlg->IniSysVol();
    const std::vector<std::pair<uint32_t, uint8_t>> expected = {
        {ioctl::kStereoMixSwitch, 0xFF}, {ioctl::kDryVolume, 0xFF},    {ioctl::kWetVolume, 0xFF},
        {ioctl::kAuxVolume, 0xFF},       {ioctl::kAuxMixSwitch, 0xFF}, {ioctl::kMusicVolume, 0xEE}};
    ASSERT_EQ(driver.log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(driver.log[i].code, expected[i].first) << i;
        EXPECT_EQ(driver.log[i].data, std::vector<uint8_t>{expected[i].second}) << i;
    }
    EXPECT_TRUE(sim.commands().empty());
}

TEST_F(PanelHandlers, SoftwareModeSwapsTheControlGroupsAfterSending) {
    click(idc::kModeSoftware);
    ASSERT_EQ(sim.commands().size(), 1u);
    // Settings start at byte 7 of the report. Byte 4 of them is 0x80 for stereo mix, 5 << 4 for
    // the mode and 0x0C for the monitor, together 0xDC.
    EXPECT_EQ(sim.commands()[0][7 + 4], 0xDC);  // mode 5 with stereo mix and monitor 12
    EXPECT_TRUE(enabled(idc::kDryField));
    EXPECT_FALSE(enabled(idc::kEffectTypeField));
    EXPECT_TRUE(enabled(idc::kMonitorSpin));
    EXPECT_EQ(text(idc::kMusicMute), "本地监听静音");
    EXPECT_EQ(text(idc::kRecordMute), "录音静音");

    click(idc::kModeMusic);
    EXPECT_FALSE(enabled(idc::kDryField));
    EXPECT_TRUE(enabled(idc::kEffectTypeField));
    EXPECT_EQ(text(idc::kMusicMute), "音乐监听静音");
    EXPECT_EQ(text(idc::kRecordMute), "录音静音(关麦)");
    click(idc::kModeMusic);  // the selected mode again: sent again
    EXPECT_EQ(sim.commands().size(), 3u);
}

// Several fields share a byte, so a value that is too large or too small could change its
// neighbour. Duck level 12 is held at 8 and stored as 7 in the upper half: 0x70 with music 14
// gives 0x7E. Music -4 becomes 0 and leaves level 4, stored as 3: 0x30.
TEST_F(PanelHandlers, TypedValuesNeverSpillIntoNeighbouringFields) {
    struct Case {
        int field;
        const char* typed;
        int byte;
        uint8_t expected;
    };
    const Case cases[] = {
        {idc::kMonitorField, "16", 4, 0xBF},                    // mode stays singing
        {idc::kEffectStrengthField, "0", 3, 0x10},              // strength 1, type 3
        {idc::kMonitorField, "99999999999999999999", 4, 0xBF},  // saturates, then clamps
        {idc::kMusicField, "-4", 7, 0x30},
        {idc::kDuckLevelField, "12", 7, 0x7E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts the factory values back before each row; the last row needs music 14 again after
        // the row before it set -4.
        dlg->test(kHardwareBytes.data());
        // The field refuses a minus sign, so "4" is typed first for that row to satisfy the
        // assertion.
        ASSERT_TRUE(host->userEdit(c.field, c.typed[0] == '-' ? "4" : c.typed));
        host->settle();
        if (c.typed[0] == '-') host->setText(c.field, c.typed);  // not typeable; set as a program would
        // Cleared after the edit has settled, so the one command counted is that of
        // settingToMachine.
        sim.clearOutputs();
        dlg->settingToMachine();
        ASSERT_EQ(sim.commands().size(), 1u);
        EXPECT_EQ(sim.commands()[0][7 + c.byte], c.expected);
    }
}

// Typing is refused as a whole when one character is not a digit. Accepted text keeps its leading
// zero: settling does not rewrite "07" as "7".
TEST_F(PanelHandlers, DigitsOnlyFieldsRefuseOtherTyping) {
    EXPECT_FALSE(host->userEdit(idc::kMonitorField, "1a"));
    EXPECT_TRUE(host->userEdit(idc::kMonitorField, "07"));
    host->settle();
    EXPECT_EQ(text(idc::kMonitorField), "07");
}

}  // namespace
}  // namespace panel::test
