// Resource ids of the program: the skin bitmaps, the program icon and the string-table
// entries, each with its name. Everything that fetches a bitmap or a string uses these
// names; the numbers are the program's resource ids and appear nowhere else. Bitmap ids
// and string ids are separate name spaces, as in any resource file: bitmap 185 (the MIC
// picture) and string 185 (the window title) coexist.
#pragma once

namespace Calyxon::Res {

// The program icon: main window, About box and desktop entry.
inline constexpr int kIconProgram = 128;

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

// Page tabs (two frames: off, on).
inline constexpr int kBitmapTabInput = 137;
inline constexpr int kBitmapTabOutput = 138;
inline constexpr int kBitmapTabMixAo12 = 139;
inline constexpr int kBitmapTabMixAo34 = 140;
inline constexpr int kBitmapTabMixAo56 = 141;
inline constexpr int kBitmapTabMixAo78 = 142;
inline constexpr int kBitmapTabMixDo12 = 143;
inline constexpr int kBitmapTabMixHeadphones = 144;
inline constexpr int kBitmapTabAdat = 146;
inline constexpr int kBitmapTabDiagram = 147;

// Selector parts, by selector width. A list strip holds two columns (normal row,
// highlighted row) as wide as the selector; a button strip is the selector's face.
inline constexpr int kBitmapUnitSelectorButton = 149;  // 70x16
inline constexpr int kBitmapUnitSelectorList = 150;    // 540x16
inline constexpr int kBitmapUnitSelectorText = 152;    // 200x16, the renamable name field
inline constexpr int kBitmapSelector70List = 151;
inline constexpr int kBitmapSelector70Button = 157;
inline constexpr int kBitmapSelector60Button = 153;
inline constexpr int kBitmapSelector60List = 154;
inline constexpr int kBitmapSelector90Button = 155;
inline constexpr int kBitmapSelector90List = 156;
inline constexpr int kBitmapSelector80Button = 160;
inline constexpr int kBitmapSelector80List = 161;
inline constexpr int kBitmapSelector56List = 177;
inline constexpr int kBitmapSelector56InputButton = 174;   // digital input type
inline constexpr int kBitmapSelector56OutputButton = 176;  // output page selectors
inline constexpr int kBitmapSelector56Disabled = 214;
inline constexpr int kBitmapMixSourceButton = 218;
inline constexpr int kBitmapMixSourceDefeated = 217;
// The input filter selector shows its choice as a picture; the first is also its face.
inline constexpr int kBitmapFilterList = 211;
inline constexpr int kBitmapFilterFlat = 173;
inline constexpr int kBitmapFilter80Hz = 212;
inline constexpr int kBitmapFilterRiaa = 213;

// Header push buttons (one frame).
inline constexpr int kBitmapHelpButton = 159;
inline constexpr int kBitmapSaveButton = 162;
inline constexpr int kBitmapLoadButton = 163;

// Toggle and latch keys (two frames: off, on).
inline constexpr int kBitmapIdentify = 164;
inline constexpr int kBitmapLineUpPlus4 = 165;
inline constexpr int kBitmapLineUpMinus10 = 166;
inline constexpr int kBitmapClipsafe = 167;
inline constexpr int kBitmapPhantom = 168;
inline constexpr int kBitmapPhase = 169;
inline constexpr int kBitmapMidSide = 180;
inline constexpr int kBitmapMasterAssign = 187;
inline constexpr int kBitmapMute = 192;
inline constexpr int kBitmapHeadphoneBus = 193;
inline constexpr int kBitmapSolo = 204;
inline constexpr int kBitmapStereoLink = 205;
inline constexpr int kBitmapAdatSend = 206;
inline constexpr int kBitmapAdatReturn = 207;
inline constexpr int kBitmapVolumeLock = 222;

// Status lamps and meter indicators (two frames: off, on).
inline constexpr int kBitmapDiUnlocked = 178;
inline constexpr int kBitmapDiAsync = 179;
inline constexpr int kBitmapOverload = 182;
inline constexpr int kBitmapClipsafeActivity = 183;

// Number display backgrounds.
inline constexpr int kBitmapNumberWindow = 175;        // gains and pan
inline constexpr int kBitmapVolumeNumberWindow = 194;  // master volume
inline constexpr int kBitmapBufferNumberWindow = 220;  // driver buffer size

// Static pictures: input types and the bus names of the mix pages.
inline constexpr int kBitmapPictureInst = 184;
inline constexpr int kBitmapPictureMic = 185;
inline constexpr int kBitmapPictureLine = 186;
inline constexpr int kBitmapBusAo12 = 195;
inline constexpr int kBitmapBusAo34 = 196;
inline constexpr int kBitmapBusAo56 = 197;
inline constexpr int kBitmapBusAo78 = 198;
inline constexpr int kBitmapBusDo12 = 199;
inline constexpr int kBitmapBusHeadphones = 200;

// Fader track and thumbs.
inline constexpr int kBitmapFaderTrack = 170;
inline constexpr int kBitmapInstThumb = 171;
inline constexpr int kBitmapMicThumb = 172;
inline constexpr int kBitmapMixThumb = 202;

// Meter strip (two columns: unlit, lit).
inline constexpr int kBitmapMeter = 181;

// Knobs: the pan and balance knob, and the master volume knob over four strips.
inline constexpr int kBitmapPanKnob = 203;
inline constexpr int kBitmapVolumeKnob1 = 188;
inline constexpr int kBitmapVolumeKnob2 = 189;
inline constexpr int kBitmapVolumeKnob3 = 190;
inline constexpr int kBitmapVolumeKnob4 = 191;

// Fixed-id strings of the string table.
inline constexpr int kStrOleInitFailed = 100;
inline constexpr int kStrAboutMenu = 101;
inline constexpr int kStrWindowTitle = 185;
inline constexpr int kStrCannotConnect = 195;
inline constexpr int kStrAlwaysOnTop = 198;

// Tooltips of the page tabs.
inline constexpr int kStrTipTabInput = 102;
inline constexpr int kStrTipTabOutput = 103;
inline constexpr int kStrTipTabMixAo12 = 104;
inline constexpr int kStrTipTabMixAo34 = 105;
inline constexpr int kStrTipTabMixAo56 = 106;
inline constexpr int kStrTipTabMixAo78 = 107;
inline constexpr int kStrTipTabMixDo12 = 108;
inline constexpr int kStrTipTabMixHeadphones = 109;
inline constexpr int kStrTipTabAdat = 110;
inline constexpr int kStrTipTabDiagram = 111;

// Tooltips of the header controls.
inline constexpr int kStrTipUnit = 127;
inline constexpr int kStrTipSampleRate = 128;
inline constexpr int kStrTipHelp = 129;
inline constexpr int kStrTipIdentify = 130;
inline constexpr int kStrTipSyncSource = 131;
inline constexpr int kStrTipFpMetersAll = 132;
inline constexpr int kStrTipFpMetersUnit = 133;
inline constexpr int kStrTipLoad = 134;
inline constexpr int kStrTipSave = 135;
inline constexpr int kStrTipBufferSize = 136;
inline constexpr int kStrTipLatency = 137;
inline constexpr int kStrTipAdatMode = 138;
inline constexpr int kStrTipWordclock = 139;
inline constexpr int kStrTipSrc = 140;

// Tooltips of the input page; "%s" is the channel name, "%d" the channel number.
inline constexpr int kStrTipLineUpPlus4 = 143;
inline constexpr int kStrTipLineUpMinus10 = 144;
inline constexpr int kStrTipClipsafe = 145;  // %s
inline constexpr int kStrTipPhantom = 146;   // %s
inline constexpr int kStrTipFilter = 147;    // %s
inline constexpr int kStrTipPhase = 148;     // %s
inline constexpr int kStrTipMicGain = 149;   // %s
inline constexpr int kStrTipInstGain = 150;  // %s
inline constexpr int kStrTipDiType = 151;
inline constexpr int kStrTipDiUnlocked = 152;
inline constexpr int kStrTipDiAsync = 153;
inline constexpr int kStrTipMidSide = 154;
inline constexpr int kStrTipInputMeter = 155;   // %d
inline constexpr int kStrTipDiMeter = 156;      // %d
inline constexpr int kStrTipOutputMeter = 157;  // %d
inline constexpr int kStrTipDoMeter = 158;      // %d
inline constexpr int kStrTipOverload = 159;
inline constexpr int kStrTipClipsafeActivity = 160;  // %d

// Tooltips of the output page.
inline constexpr int kStrTipMasterVolume = 169;
inline constexpr int kStrTipHeadphoneBus = 170;  // %s: the bus name
inline constexpr int kStrTipOutputSource = 171;  // %s: the output pair
inline constexpr int kStrTipHeadphoneSource = 172;
inline constexpr int kStrTipBitDepth = 173;
inline constexpr int kStrTipDoSampleRate = 175;
inline constexpr int kStrTipDoSync = 176;
inline constexpr int kStrTipMasterMute = 177;
inline constexpr int kStrTipHeadphoneMeter = 178;  // %d
inline constexpr int kStrTipPlaybackMeter = 179;   // %d
inline constexpr int kStrTipChannelStatus = 190;
inline constexpr int kStrTipVolumeLock = 196;

// Tooltips of the mix and ADAT pages.
inline constexpr int kStrTipStereoLink = 180;
inline constexpr int kStrTipAdatSend = 181;
inline constexpr int kStrTipAdatReturn = 182;
inline constexpr int kStrTipAdatSendMeter = 183;    // %d
inline constexpr int kStrTipAdatReturnMeter = 184;  // %d
inline constexpr int kStrTipPan = 201;              // %s: the strip name
inline constexpr int kStrTipGain = 202;             // %s
inline constexpr int kStrTipMute = 203;             // %s
inline constexpr int kStrTipSolo = 204;             // %s
inline constexpr int kStrTipBalance = 205;          // %s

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
inline constexpr int kStrItemKrv1 = 1126;
inline constexpr int kStrItemKrv2 = 1127;
inline constexpr int kStrItemKrv3 = 1128;
inline constexpr int kStrItemKrv4 = 1129;

// Bit-depth descriptions (the bit-depth selector's tooltip).
inline constexpr int kStrDescribeKrv1 = 1130;
inline constexpr int kStrDescribeKrv2 = 1131;
inline constexpr int kStrDescribeKrv3 = 1132;
inline constexpr int kStrDescribeKrv4 = 1133;
inline constexpr int kStrDescribe16Bit = 1134;
inline constexpr int kStrDescribe24Bit = 1135;

// Why a header control is unavailable (the FireWire transport, where the audio server
// keeps the stream).
inline constexpr int kStrTipNoBuffer = 1140;
inline constexpr int kStrTipLatencyOfServer = 1141;

}  // namespace Calyxon::Res
