// The string table: the texts the user and the scripts already know are returned letter
// for letter, and every tooltip the view attaches has a text.
#include <gtest/gtest.h>

#include <algorithm>

#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace {

using Calyxon::Res::String;
using Calyxon::Res::StringIds;

TEST(StringTable, ReturnsTheFixedTextsVerbatim) {
  struct Row {
    int id;
    const char* text;
  };
  const Row rows[] = {
      {100,
       "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
      {101, "&About Calyxon..."},
      {109, "Display mix settings for heaphones"},
      {129, "Displays the help manual"},
      {134, "Loads a configuration file"},
      {135, "Saves the current settings to a configuration file"},
      {159, "Overload indicator - click to reset"},
      {183, "ADAT send channel %d meter"},
      {184, "ADAT return channel %d meter"},
      {185, "Calyxon Control Panel"},
      {195, "Error: Cannot connect to Calyxon. "},
      {198, "Always on top"},
      {202, "%s Gain"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(String(r.id), QString::fromUtf8(r.text));
  }
}

TEST(StringTable, ReturnsTheNamedSelectorAndMessageTextsVerbatim) {
  using namespace Calyxon::Res;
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
    EXPECT_EQ(String(kStrItemKrv1 + k), QStringLiteral("KRV%1").arg(k + 1));
    EXPECT_EQ(String(kStrDescribeKrv1 + k),
              QStringLiteral("16 bit output with KRV%1 noise shaping").arg(k + 1));
  }
}

TEST(StringTable, EveryTooltipTheViewAttachesHasAText) {
  const int tooltips[] = {102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 127, 128, 129,
                          130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 143, 144,
                          145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157,
                          158, 159, 160, 169, 170, 171, 172, 173, 175, 176, 177, 178, 179,
                          180, 181, 182, 183, 184, 190, 196, 201, 202, 203, 204, 205};
  for (int id : tooltips) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(String(id).trimmed().isEmpty());
  }
}

TEST(StringTable, FormattedTooltipsCarryOnePlaceholderOfTheirKind) {
  // The view fills these with a channel or pair name (%s) or a number (%d).
  struct Row {
    int id;
    const char* placeholder;
  };
  const Row rows[] = {{145, "%s"}, {146, "%s"}, {147, "%s"}, {148, "%s"}, {149, "%s"}, {150, "%s"},
                      {155, "%d"}, {156, "%d"}, {157, "%d"}, {158, "%d"}, {160, "%d"}, {170, "%s"},
                      {171, "%s"}, {178, "%d"}, {179, "%d"}, {183, "%d"}, {184, "%d"}, {201, "%s"},
                      {202, "%s"}, {203, "%s"}, {204, "%s"}, {205, "%s"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const QString text = String(r.id);
    EXPECT_EQ(text.count(QLatin1Char('%')), 1);
    EXPECT_TRUE(text.contains(QLatin1String(r.placeholder)));
  }
}

TEST(StringTable, UnknownIdsGiveEmptyText) {
  for (int id : {0, -1, 99, 112, 141, 186, 999, 100000}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(String(id).isEmpty());
  }
}

TEST(StringTable, ListsEachIdOnceInOrder) {
  const std::vector<int> ids = StringIds();
  EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<int>()) == ids.end());
  for (int id : ids) EXPECT_FALSE(String(id).isEmpty()) << id;
}

}  // namespace
