// Resource ids of the skin bitmaps and of the string-table entries that have no fixed id
// of their own elsewhere. Bitmap ids and string ids are separate name spaces, as in any
// resource file: bitmap 185 (the MIC picture) and string 185 (the window title) coexist.
#pragma once

namespace Calyxon::Res {

// Main window.
inline constexpr int kBitmapBackground = 129;  // 703x678, pure green outside the panel
inline constexpr int kBitmapCloseButton = 130;
inline constexpr int kBitmapMinimiseButton = 131;

// View backgrounds: header strip and the five page backgrounds.
inline constexpr int kBitmapHeader = 132;
inline constexpr int kBitmapInputPage = 133;
inline constexpr int kBitmapOutputPage = 134;
inline constexpr int kBitmapMixPage = 135;
inline constexpr int kBitmapAdatPage = 136;
inline constexpr int kBitmapDiagramPage = 215;

// Fixed-id strings of the string table.
inline constexpr int kStrOleInitFailed = 100;
inline constexpr int kStrAboutMenu = 101;
inline constexpr int kStrWindowTitle = 185;
inline constexpr int kStrCannotConnect = 195;
inline constexpr int kStrAlwaysOnTop = 198;

// String-table entries that the widgets and the shell look up by name: selector item
// texts, the bit-depth descriptions, messages and dialog texts. They sit above the
// tooltip range so that they never collide with a control's tooltip id.
inline constexpr int kStrHelpNotFound = 1000;
inline constexpr int kStrUnitTooltip = 1001;  // "%s, Hardware version: %d.%02x"
inline constexpr int kStrAboutTitle = 1002;
inline constexpr int kStrAboutVersion = 1003;
inline constexpr int kStrAboutCopyright = 1004;
inline constexpr int kStrXmlFilter = 1005;
inline constexpr int kStrLedBrightness = 1006;
inline constexpr int kStrLedMax = 1007;
inline constexpr int kStrLedHigh = 1008;
inline constexpr int kStrLedLow = 1009;
inline constexpr int kStrLedMin = 1010;

inline constexpr int kStrItemInput = 1100;
inline constexpr int kStrItemOutput = 1101;
inline constexpr int kStrItemFollowGlobal = 1102;
inline constexpr int kStrItemSlave = 1103;
inline constexpr int kStrItemPcDaw = 1104;
inline constexpr int kStrItemLocal = 1105;
inline constexpr int kStrItemDi = 1106;
inline constexpr int kStrItemWck = 1107;
inline constexpr int kStrItemCsp = 1108;
inline constexpr int kStrItemAdat = 1109;
inline constexpr int kStrItemOff = 1110;
inline constexpr int kStrItemDo = 1111;
inline constexpr int kStrItemFsWordclock = 1112;
inline constexpr int kStrItemBaseClock = 1113;
inline constexpr int kStrItem256xClock = 1114;
inline constexpr int kStrItemSpdif = 1115;
inline constexpr int kStrItemToslink = 1116;
inline constexpr int kStrItemAes3 = 1117;
inline constexpr int kStrItemFlat = 1118;
inline constexpr int kStrItem80Hz = 1119;
inline constexpr int kStrItemRiaa = 1120;
inline constexpr int kStrItemBus = 1121;
inline constexpr int kStrItemDaw = 1122;
inline constexpr int kStrItemMixer = 1123;
inline constexpr int kStrItem24Bit = 1124;
inline constexpr int kStrItem16Bit = 1125;
inline constexpr int kStrItemKrv1 = 1126;  // KRV2..KRV4 follow at 1127..1129
inline constexpr int kStrItemKrv4 = 1129;

// Bit-depth descriptions (the bit-depth selector's tooltip).
inline constexpr int kStrDescribeKrv1 = 1130;  // KRV2..KRV4 follow at 1131..1133
inline constexpr int kStrDescribeKrv4 = 1133;
inline constexpr int kStrDescribe16Bit = 1134;
inline constexpr int kStrDescribe24Bit = 1135;

}  // namespace Calyxon::Res
