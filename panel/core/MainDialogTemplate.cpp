/*
 * Builds the main window's dialog template in code: a list of controls with ids, captions,
 * rectangles in dialog units and state flags, then the window's own caption, size and font. Each
 * control goes through Builder, whose add appends it to one vector and hands back a reference, so
 * that flags can be adjusted on the spot. The order of the calls matters, since neighbours in that
 * list form the radio group. Hidden controls stay in the template, where CPembriHid_CtlDlg still
 * addresses many of them by id. At the end the vector is moved into the returned template.
 */
#include "panel/core/MainDialogTemplate.h"

#include "panel/core/ControlIds.h"

namespace panel::core {

using host::Control;
using host::ControlKind;
using host::DuRect;

namespace {

// Collects the controls in creation order. The helpers all end in add, so the grouping default is
// set in one place, and they return the stored element, not a copy.
struct Builder {
    std::vector<Control> controls;

    Control& add(int id, ControlKind kind, const char* text, DuRect rect) {
        Control c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        c.rect = rect;
        // Any control but a radio button opens a new group; a radio button joins the group before
        // it unless the caller sets groupStart itself.
        c.groupStart = kind != ControlKind::RadioButton;
        controls.push_back(c);
        // The reference points into the vector and holds only until the next add, which may
        // reallocate. Change the control at once and do not keep the reference across another
        // call.
        return controls.back();
    }
    Control& label(int id, const char* text, DuRect r) { return add(id, ControlKind::Static, text, r); }
    Control& frame(int id, const char* text, DuRect r) { return add(id, ControlKind::GroupBox, text, r); }
    Control& button(int id, const char* text, DuRect r) { return add(id, ControlKind::PushButton, text, r); }
    // A check box drawn as a button that stays down while checked, so its state is still read and
    // set as a check mark.
    Control& toggle(int id, const char* text, DuRect r) {
        Control& c = add(id, ControlKind::CheckBox, text, r);
        c.pushLike = true;
        return c;
    }
    Control& radio(int id, const char* text, DuRect r) { return add(id, ControlKind::RadioButton, text, r); }
    Control& number(int id, DuRect r) {
        Control& c = add(id, ControlKind::Edit, "", r);
        c.digitsOnly = true;
        return c;
    }
    Control& upDown(int id, DuRect r) { return add(id, ControlKind::UpDown, "", r); }
};

// Takes and returns the same reference, so it can wrap a builder call and its result can still be
// adjusted. Visibility and enabling are separate flags: enabling such a control later does not
// show it.
Control& hiddenDisabled(Control& c) {
    c.visible = false;
    c.enabled = false;
    return c;
}

}  // namespace

host::DialogTemplate mainDialogTemplate() {
    namespace id = idc;
    Builder b;
    b.label(id::kPostLine, "公告：", {13, 11, 270, 20});
    b.label(id::kNoticeLine, "通知：", {13, 37, 267, 8});
    b.frame(id::kConfigFrame, "常用设置组", {136, 60, 151, 40});
    b.toggle(id::kConfig1, "1", {142, 76, 13, 13});
    b.toggle(id::kConfig2, "2", {154, 76, 13, 13});
    b.toggle(id::kConfig3, "3", {167, 76, 13, 13});
    b.toggle(id::kConfig4, "4", {179, 76, 13, 13});
    b.button(id::kSoftwareReset, "软件出厂设置", {210, 67, 70, 14});
    b.button(id::kHardwareReset, "硬件出厂设置", {210, 85, 70, 14});
    b.toggle(id::kStereoMix, "立体声混音开关", {7, 73, 126, 22});
    b.frame(id::kModeFrame, "工作模式", {7, 99, 279, 67});
    // The first radio button has to open the group by hand, because add leaves the flag off for
    // this kind. The five after it join, and the mute toggle that follows ends the group, so the
    // six modes exclude one another.
    b.radio(id::kModeMusic, "音乐模式", {16, 114, 72, 17}).groupStart = true;
    b.radio(id::kModeChat, "聊天模式", {107, 114, 75, 19});
    b.radio(id::kModeListenWet, "听湿录干模式", {197, 114, 84, 22});
    b.radio(id::kModeSinging, "唱歌模式", {16, 137, 80, 23});
    b.radio(id::kModeShouting, "喊麦模式", {107, 137, 65, 20});
    b.radio(id::kModeSoftware, "软件效果模式", {197, 137, 84, 20});
    b.toggle(id::kMicMute, "话筒静音", {24, 173, 65, 14});
    b.toggle(id::kMusicMute, "音乐静音", {112, 173, 67, 14});
    b.toggle(id::kRecordMute, "录音静音", {202, 173, 72, 14});
    b.label(id::kMonitorLabel, "监听音量:", {13, 199, 50, 15});
    b.label(id::kMusicLabel, "音乐音量:", {107, 199, 51, 20});
    b.label(id::kRecordLabel, "录音音量:", {198, 199, 49, 21});
    b.number(id::kMonitorField, {67, 195, 21, 20});
    b.number(id::kMusicField, {159, 195, 21, 20});
    b.number(id::kRecordField, {250, 195, 21, 20});
    // Rectangles are left, top, width, height. The monitor field starts at 67 and is 21 wide, so
    // it ends at 88 and its arrows at 89 leave a gap of one unit.
    b.upDown(id::kMonitorSpin, {89, 195, 11, 20});
    b.upDown(id::kMusicSpin, {181, 195, 12, 19});
    b.upDown(id::kRecordSpin, {272, 195, 11, 20});
    b.frame(id::kHardwareFrame, "仅限硬件模式", {7, 223, 283, 85});
    b.label(id::kEffectTypeLabel, "效果种类:", {13, 244, 49, 16});
    b.label(id::kEffectStrengthLabel, "效果强度:", {107, 243, 52, 19});
    b.label(id::kEffectVolumeLabel, "效果音量:", {198, 244, 48, 18});
    b.number(id::kEffectTypeField, {67, 240, 22, 22});
    b.number(id::kEffectStrengthField, {159, 240, 21, 22});
    b.number(id::kEffectVolumeField, {250, 240, 20, 21});
    b.upDown(id::kEffectTypeSpin, {89, 241, 11, 20});
    b.upDown(id::kEffectStrengthSpin, {181, 241, 11, 20});
    b.upDown(id::kEffectVolumeSpin, {272, 241, 11, 20});
    b.label(id::kDuckThresholdLabel, "闪避门限:", {13, 277, 48, 16});
    b.label(id::kDuckSpeedLabel, "闪避速度:", {107, 277, 49, 20});
    b.label(id::kDuckLevelLabel, "闪避等级:", {198, 277, 49, 20});
    b.number(id::kDuckThresholdField, {67, 273, 21, 21});
    b.number(id::kDuckSpeedField, {159, 273, 21, 20});
    b.number(id::kDuckLevelField, {250, 273, 21, 20});
    b.upDown(id::kDuckThresholdSpin, {89, 274, 11, 20});
    b.upDown(id::kDuckSpeedSpin, {181, 274, 11, 20});
    b.upDown(id::kDuckLevelSpin, {272, 274, 11, 20});
    b.label(id::kEndpointPlay, "Zelvo-PLAY", {15, 316, 33, 8}).enabled = false;
    b.label(id::kEndpointRecord, "Zelvo-RECORD", {125, 318, 41, 8}).enabled = false;
    b.label(id::kModelLabel, "TM-6", {253, 319, 17, 8}).enabled = false;

    // The software group lies below the user area and is never shown.
    hiddenDisabled(b.frame(id::kSoftwareFrame, "仅限软件模式", {0, 488, 285, 97}));
    hiddenDisabled(b.label(id::kDryLabel, "干声音量:", {6, 504, 49, 16}));
    hiddenDisabled(b.label(id::kWetLabel, "湿声音量:", {100, 504, 49, 16}));
    hiddenDisabled(b.label(id::kAuxLabel, "辅助音量:", {192, 504, 49, 16}));
    hiddenDisabled(b.number(id::kDryField, {58, 500, 21, 20}));
    hiddenDisabled(b.number(id::kWetField, {151, 500, 21, 20}));
    hiddenDisabled(b.number(id::kAuxField, {244, 500, 21, 20}));
    hiddenDisabled(b.upDown(id::kDrySpin, {80, 500, 11, 20}));
    hiddenDisabled(b.upDown(id::kWetSpin, {173, 500, 11, 20}));
    hiddenDisabled(b.upDown(id::kAuxSpin, {266, 500, 11, 20}));
    hiddenDisabled(b.toggle(id::kDryMute, "干声静音", {6, 530, 80, 14}));
    hiddenDisabled(b.toggle(id::kWetMute, "湿声静音(听湿录干)", {100, 530, 90, 14}));
    hiddenDisabled(b.toggle(id::kAuxMute, "辅助静音", {196, 530, 80, 14}));
    hiddenDisabled(b.toggle(id::kSoftMusicMute, "音乐静音", {6, 552, 80, 14}));
    hiddenDisabled(b.toggle(id::kMicOff, "关麦", {100, 552, 80, 14}));
    hiddenDisabled(b.toggle(id::kAuxMix, "辅助混音开关", {196, 552, 80, 14}));
    // Unlike the software group, these five lie inside the user area, at rows 316 and 328, above
    // the crop at row 368. Only the visible flag keeps them off the window.
    hiddenDisabled(b.label(id::kEndpointDry, "Zelvo-DRY", {60, 316, 33, 8}));
    hiddenDisabled(b.label(id::kEndpointWet, "Zelvo-WET", {170, 316, 33, 8}));
    hiddenDisabled(b.label(id::kEndpointPlay2, "Zelvo-PLAY2", {15, 328, 40, 8}));
    hiddenDisabled(b.label(id::kEndpointMix2, "Zelvo-MIX2", {125, 328, 40, 8}));
    hiddenDisabled(b.label(id::kEndpointMix, "Zelvo-MIX", {200, 328, 40, 8}));

    // Debugging area right of the user area; the crop cuts it off.
    b.add(id::kLogList, ControlKind::ListBox, "", {307, 39, 265, 227});
    // Captions that no code needs to address share the id -1, so they cannot be told apart by id.
    b.label(-1, "VID:", {307, 11, 20, 8});
    b.add(id::kVendorField, ControlKind::Edit, "", {330, 9, 40, 14});
    b.label(-1, "PID:", {380, 11, 20, 8});
    b.add(id::kProductField, ControlKind::Edit, "", {403, 9, 40, 14});
    // Hidden but still enabled: at start-up postOpenClick posts a mouse press and release to this
    // button to open the device.
    b.button(id::kOpenDevice, "打开设备", {455, 9, 50, 14}).visible = false;
    hiddenDisabled(b.button(id::kCloseDevice, "关闭设备", {512, 9, 50, 14}));
    static const char* const kColumns[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"};
    // Column heads 18 units apart: the first at 313, the last at 313 + 18 * 9 = 475, ending at
    // 487, within the command field's span of 313 to 500.
    for (int i = 0; i < 10; ++i) b.label(-1, kColumns[i], {313 + 18 * i, 270, 12, 8});
    b.add(id::kCommandField, ControlKind::Edit, "", {313, 280, 187, 23});
    b.button(id::kSendButton, "发送", {505, 280, 40, 23}).enabled = false;
    hiddenDisabled(b.button(id::kGet4102Button, "Get 4102", {505, 310, 50, 14}));
    // This reference is used before the next add, so it is still valid on the following line.
    Control& sendB = hiddenDisabled(b.button(id::kSendB, "SEND B", {450, 310, 50, 14}));
    sendB.defaultButton = true;
    // Sets enabled back to true after the helper cleared it, so the browser control is hidden but
    // not disabled.
    hiddenDisabled(b.add(id::kWebBrowser, ControlKind::ActiveX, "", {307, 340, 265, 200})).enabled = true;

    host::DialogTemplate t;
    t.caption = "Zelvo TM-9";
    // The full size covers the debugging area, which ends at column 307 + 265 = 572, and the
    // software frame, which ends at row 488 + 97 = 585. OnInitDialog later shrinks the window.
    t.cxDu = 586;
    t.cyDu = 615;
    t.fontFace = "MS Sans Serif";
    t.fontPoints = 8;
    t.controls = std::move(b.controls);
    return t;
}

}  // namespace panel::core
