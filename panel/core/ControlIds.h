/*
 * Gives the dialog's controls, menus and icons the compile-time integers that the handlers pass to
 * the host to read text, test toggles and enable or disable controls, so a number has to match the
 * dialog template for a handler to reach its control.
 */
#pragma once
// Numeric identifiers of the main dialog's controls (template 102), menus and icons.
namespace panel::core::idc {

// Announcement lines and configurations
inline constexpr int kPostLine = 1182;
inline constexpr int kNoticeLine = 1183;
inline constexpr int kConfigFrame = 1141;
inline constexpr int kConfig1 = 1145;
inline constexpr int kConfig2 = 1147;
inline constexpr int kConfig3 = 1148;
inline constexpr int kConfig4 = 1149;
inline constexpr int kSoftwareReset = 1165;
inline constexpr int kHardwareReset = 1150;
// A switch, not a level: the driver gets 0xFF when it is checked and 0x00 when it is not.
inline constexpr int kStereoMix = 1098;

// Working modes 0..5
inline constexpr int kModeFrame = 1130;
// The ids do not rise in list order, so a mode cannot be computed from its id: the second entry is
// 1117, and 1117 - 1114 gives 3, not 1.
inline constexpr int kModeMusic = 1114;
inline constexpr int kModeChat = 1117;
inline constexpr int kModeListenWet = 1115;
inline constexpr int kModeSinging = 1116;
inline constexpr int kModeShouting = 1118;
inline constexpr int kModeSoftware = 1119;

// Mutes and the three common volumes
inline constexpr int kMicMute = 1132;
// While checked, the driver is sent volume 0 whatever the music field holds; the field keeps its
// number for unmuting.
inline constexpr int kMusicMute = 1133;
inline constexpr int kRecordMute = 1134;
inline constexpr int kMonitorField = 1102;
// Clamped to 0..15 and copied into both halves of the driver's byte, so 9 is sent as 0x99.
inline constexpr int kMusicField = 1103;
inline constexpr int kRecordField = 1104;
inline constexpr int kMonitorSpin = 1086;
inline constexpr int kMusicSpin = 1087;
inline constexpr int kRecordSpin = 1090;
inline constexpr int kMonitorLabel = 1121;
inline constexpr int kMusicLabel = 1122;
inline constexpr int kRecordLabel = 1123;

// Hardware group
inline constexpr int kHardwareFrame = 1131;
inline constexpr int kEffectTypeField = 1105;
inline constexpr int kEffectStrengthField = 1106;
inline constexpr int kEffectVolumeField = 1107;
// Stepped within 1..8: a typed 12 is first clamped to 8, so a down click gives 7 and an up click
// leaves 8.
inline constexpr int kDuckThresholdField = 1108;
inline constexpr int kDuckSpeedField = 1109;
inline constexpr int kDuckLevelField = 1110;
inline constexpr int kEffectTypeSpin = 1092;
inline constexpr int kEffectStrengthSpin = 1093;
inline constexpr int kEffectVolumeSpin = 1094;
inline constexpr int kDuckThresholdSpin = 1095;
inline constexpr int kDuckSpeedSpin = 1096;
inline constexpr int kDuckLevelSpin = 1097;
inline constexpr int kEffectTypeLabel = 1124;
inline constexpr int kEffectStrengthLabel = 1125;
inline constexpr int kEffectVolumeLabel = 1126;
inline constexpr int kDuckThresholdLabel = 1127;
inline constexpr int kDuckSpeedLabel = 1128;
inline constexpr int kDuckLevelLabel = 1129;

// Software group (never shown)
inline constexpr int kSoftwareFrame = 1151;
inline constexpr int kDryField = 1153;
inline constexpr int kWetField = 1155;
inline constexpr int kAuxField = 1157;
inline constexpr int kDrySpin = 1159;
inline constexpr int kWetSpin = 1160;
inline constexpr int kAuxSpin = 1161;
inline constexpr int kDryMute = 1162;
inline constexpr int kWetMute = 1163;
inline constexpr int kAuxMix = 1164;
// Shares the music field and driver code with kMusicMute, so the driver holds whichever of the two
// was sent last.
inline constexpr int kSoftMusicMute = 1173;
inline constexpr int kMicOff = 1174;
inline constexpr int kAuxMute = 1175;
inline constexpr int kDryLabel = 1154;
inline constexpr int kWetLabel = 1156;
inline constexpr int kAuxLabel = 1158;

// Virtual-driver endpoint labels and the model label
inline constexpr int kEndpointDry = 1186;
inline constexpr int kEndpointPlay = 1185;
inline constexpr int kEndpointWet = 1188;
inline constexpr int kEndpointPlay2 = 1189;
inline constexpr int kEndpointMix = 1191;
inline constexpr int kEndpointMix2 = 1190;
inline constexpr int kEndpointRecord = 1187;
// Enabled at the end of opening even when reading the settings failed, as long as the device is
// still open.
inline constexpr int kModelLabel = 1192;

// Debugging area
inline constexpr int kLogList = 1002;
inline constexpr int kVendorField = 1049;
inline constexpr int kProductField = 1050;
inline constexpr int kOpenDevice = 1022;
inline constexpr int kCloseDevice = 1023;
inline constexpr int kCommandField = 1112;
inline constexpr int kSendButton = 1111;
inline constexpr int kGet4102Button = 1113;
inline constexpr int kSendB = 1;
inline constexpr int kWebBrowser = 1135;

// Resources
inline constexpr int kMainIcon = 128;
inline constexpr unsigned kTrayIconId = 143;  // also the tray menu's resource number
// Above 32767, so it would turn negative in a signed 16-bit variable.
inline constexpr unsigned kExitCommand = 32771;

}  // namespace panel::core::idc
