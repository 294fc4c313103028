// The string table: the texts the user and the scripts already know are returned letter
// for letter, and every tooltip the view attaches has a text.
#include <gtest/gtest.h>

#include <algorithm>

#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace {

using namespace Calyxon::Res;

// The expected texts are typed out here rather than taken from the table, so changing a text in
// the table fails this test until the row is changed too. Spacing counts as well: the two spaces
// after "failed." and the space that ends the connection error are part of the texts.
TEST(StringTable, ReturnsTheFixedTextsVerbatim) {
  struct Row {
    int id;
    const char* text;
  };
  const Row rows[] = {
      {kStrOleInitFailed,
       "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
      {kStrAboutMenu, "&About Calyxon..."},
      {kStrTipTabMixHeadphones, "Display mix settings for heaphones"},
      {kStrTipHelp, "Displays the help manual"},
      {kStrTipLoad, "Loads a configuration file"},
      {kStrTipSave, "Saves the current settings to a configuration file"},
      {kStrTipOverload, "Overload indicator - click to reset"},
      {kStrTipAdatSendMeter, "ADAT send channel %d meter"},
      {kStrTipAdatReturnMeter, "ADAT return channel %d meter"},
      {kStrWindowTitle, "Calyxon Control Panel"},
      {kStrCannotConnect, "Error: Cannot connect to Calyxon. "},
      {kStrAlwaysOnTop, "Always on top"},
      {kStrTipGain, "%s Gain"},
  };
  for (const Row& r : rows) {
    // The comparison below doesn't stop the loop, so one run can report several wrong texts; the
    // id in the trace tells which rows they belong to.
    SCOPED_TRACE(r.id);
    EXPECT_EQ(String(r.id), QString::fromUtf8(r.text));
  }
}

// Texts with placeholders are compared unfilled: the unit tooltip comes back with its %s, %d and
// %02x still in place, because String does no formatting and leaves that to its caller.
TEST(StringTable, ReturnsTheNamedSelectorAndMessageTextsVerbatim) {
  struct Row {
    int id;
    const char* text;
  };
  const Row rows[] = {
      {kStrHelpNotFound, "Help files not found. Please reinstall this control panel"},
      {kStrUnitTooltip, "%s, Hardware version: %d.%02x"},
      {kStrAboutTitle, "About Calyxon"},
      {kStrAboutVersion, "Calyxon Version 1.07"},
      {kStrXmlFilter, "XML Files (*.xml)||"},
      {kStrLedBrightness, "LED Brightness"},
      {kStrItemFollowGlobal, "Follow Global"},
      {kStrItemPcDaw, "PC DAW"},
      {kStrItemFsWordclock, "fs (wordclock)"},
      {kStrItem256xClock, "256x clock"},
      {kStrItemSpdif, "S/PDIF"},
      {kStrItem80Hz, "80Hz"},
      {kStrItem24Bit, "24 bit"},
      {kStrItemKrv1, "KRV1"},
      {kStrItemKrv4, "KRV4"},
      {kStrDescribeKrv1, "16 bit output with KRV1 noise shaping"},
      {kStrDescribeKrv4, "16 bit output with KRV4 noise shaping"},
      {kStrDescribe16Bit, "16 bit output with no noise shaping"},
      {kStrDescribe24Bit, "24 bit output"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(String(r.id), QString::fromUtf8(r.text));
  }
  // The four noise-shaping models sit in order, item and description alike.
  for (int k = 0; k < 4; ++k) {
    // Code may reach a model's text by adding its index to the first id, so the ids must be
    // consecutive. For k = 2, kStrItemKrv1 + 2 must give "KRV3" and kStrDescribeKrv1 + 2 the
    // description that names KRV3. This also covers models 2 and 3, which have no row above.
    EXPECT_EQ(String(kStrItemKrv1 + k), QStringLiteral("KRV%1").arg(k + 1));
    EXPECT_EQ(String(kStrDescribeKrv1 + k),
              QStringLiteral("16 bit output with KRV%1 noise shaping").arg(k + 1));
  }
}

TEST(StringTable, EveryTooltipTheViewAttachesHasAText) {
  // The list is kept by hand, so a tooltip added to the view is checked only once its id is added
  // here too.
  const int tooltips[] = {kStrTipTabOutput,
                          kStrTipTabMixAo12,
                          kStrTipTabMixAo34,
                          kStrTipTabMixAo56,
                          kStrTipTabMixAo78,
                          kStrTipTabMixDo12,
                          kStrTipTabMixHeadphones,
                          kStrTipTabAdat,
                          kStrTipTabDiagram,
                          kStrTipUnit,
                          kStrTipSampleRate,
                          kStrTipHelp,
                          kStrTipIdentify,
                          kStrTipSyncSource,
                          kStrTipFpMetersAll,
                          kStrTipFpMetersUnit,
                          kStrTipLoad,
                          kStrTipSave,
                          kStrTipBufferSize,
                          kStrTipLatency,
                          kStrTipAdatMode,
                          kStrTipWordclock,
                          kStrTipSrc,
                          kStrTipLineUpPlus4,
                          kStrTipLineUpMinus10,
                          kStrTipClipsafe,
                          kStrTipPhantom,
                          kStrTipFilter,
                          kStrTipPhase,
                          kStrTipMicGain,
                          kStrTipInstGain,
                          kStrTipDiType,
                          kStrTipDiUnlocked,
                          kStrTipDiAsync,
                          kStrTipMidSide,
                          kStrTipInputMeter,
                          kStrTipDiMeter,
                          kStrTipOutputMeter,
                          kStrTipDoMeter,
                          kStrTipOverload,
                          kStrTipClipsafeActivity,
                          kStrTipMasterVolume,
                          kStrTipHeadphoneBus,
                          kStrTipOutputSource,
                          kStrTipHeadphoneSource,
                          kStrTipBitDepth,
                          kStrTipDoSampleRate,
                          kStrTipDoSync,
                          kStrTipMasterMute,
                          kStrTipHeadphoneMeter,
                          kStrTipPlaybackMeter,
                          kStrTipStereoLink,
                          kStrTipAdatSend,
                          kStrTipAdatReturn,
                          kStrTipAdatSendMeter,
                          kStrTipAdatReturnMeter,
                          kStrTipChannelStatus,
                          kStrTipVolumeLock,
                          kStrTipPan,
                          kStrTipGain,
                          kStrTipMute,
                          kStrTipSolo,
                          kStrTipBalance};
  for (int id : tooltips) {
    SCOPED_TRACE(id);
    // Trimming first makes a text of nothing but spaces count as missing, since it would show as a
    // blank tooltip.
    EXPECT_FALSE(String(id).trimmed().isEmpty());
  }
}

TEST(StringTable, FormattedTooltipsCarryOnePlaceholderOfTheirKind) {
  // The view fills these with a channel or pair name (%s) or a number (%d).
  struct Row {
    int id;
    const char* placeholder;
  };
  // The kind must match the argument the text is filled with: a %s given a number, or a %d given a
  // name, is undefined behaviour in printf-style formatting.
  const Row rows[] = {{kStrTipClipsafe, "%s"},
                      {kStrTipPhantom, "%s"},
                      {kStrTipFilter, "%s"},
                      {kStrTipPhase, "%s"},
                      {kStrTipMicGain, "%s"},
                      {kStrTipInstGain, "%s"},
                      {kStrTipInputMeter, "%d"},
                      {kStrTipDiMeter, "%d"},
                      {kStrTipOutputMeter, "%d"},
                      {kStrTipDoMeter, "%d"},
                      {kStrTipClipsafeActivity, "%d"},
                      {kStrTipHeadphoneBus, "%s"},
                      {kStrTipOutputSource, "%s"},
                      {kStrTipHeadphoneMeter, "%d"},
                      {kStrTipPlaybackMeter, "%d"},
                      {kStrTipAdatSendMeter, "%d"},
                      {kStrTipAdatReturnMeter, "%d"},
                      {kStrTipPan, "%s"},
                      {kStrTipGain, "%s"},
                      {kStrTipMute, "%s"},
                      {kStrTipSolo, "%s"},
                      {kStrTipBalance, "%s"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const QString text = String(r.id);
    // The two checks work together: exactly one percent sign, and the expected placeholder
    // present, mean that this placeholder is the only one. "ADAT send channel %d meter" passes as
    // %d, while a text with a second placeholder or an escaped "%%" would count at least 2 and
    // fail.
    EXPECT_EQ(text.count(QLatin1Char('%')), 1);
    EXPECT_TRUE(text.contains(QLatin1String(r.placeholder)));
  }
}

TEST(StringTable, UnknownIdsGiveEmptyText) {
  // Every id around and between the table's own, the gaps in its numbering included.
  const std::vector<int> known = StringIds();
  for (int id = -1; id <= 1200; ++id) {
    if (std::binary_search(known.begin(), known.end(), id)) continue;
    SCOPED_TRACE(id);
    EXPECT_TRUE(String(id).isEmpty());
  }
  // One id far above the scanned range, so that large values are also seen to give an empty text.
  EXPECT_TRUE(String(100000).isEmpty());
}

TEST(StringTable, ListsEachIdOnceInOrder) {
  const std::vector<int> ids = StringIds();
  // With greater_equal, adjacent_find stops at the first neighbours where the left id is not
  // smaller than the right, so reaching the end proves a strictly rising list. 5, 6, 9 passes,
  // while 5, 5 (a duplicate) and 7, 6 (out of order) both stop it.
  EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<int>()) == ids.end());
  // Together with UnknownIdsGiveEmptyText this ties the list to the lookup in both directions: a
  // listed id has a text, and an id from -1 to 1200 that isn't listed has none.
  for (int id : ids) EXPECT_FALSE(String(id).isEmpty()) << id;
}

}  // namespace
