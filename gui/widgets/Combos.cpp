/*
 * Fills selectors with fixed choices and overrides how two of them show the chosen one. Each Fill
 * clears the items first and adds text and value pairs; since Clear keeps the old selection index,
 * most of them leave choosing an item to a later call, while the latency and clock source lists
 * select one themselves. The two Select overrides draw in their own way and then finish in
 * StoreSelection, so storing and notifying work as in Combo.
 */
#include "gui/widgets/Combos.h"

#include <array>

#include "gui/widgets/Button.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::GUI {
namespace {

using Res::String;

// Values of the bit-depth selector: 0-3 are the noise-shaping curves at 16 bit.
constexpr std::int32_t kBitDepth24 = 24;
constexpr std::int32_t kBitDepth16 = 16;
// Curve values 0 to 3 are also offsets from the first curve's string ids, so the item strings and
// the description strings must each have four consecutive ids.
constexpr int kNoiseShapingCurves = 4;

// The pictures of the filter choices, in item order.
constexpr std::array<int, 3> kFilterPictures = {Res::kBitmapFilterFlat, Res::kBitmapFilter80Hz,
                                                Res::kBitmapFilterRiaa};

constexpr int kLatencyItems = 9;
// Serves both as the slave item's value and as the highest source that Fill accepts.
constexpr int kSyncSlave = 6;

}  // namespace

void BitDepthDitherCombo::Fill() {
  Clear();
  AddItem(String(Res::kStrItem24Bit), kBitDepth24);
  AddItem(String(Res::kStrItem16Bit), kBitDepth16);
  for (int k = 0; k < kNoiseShapingCurves; ++k) AddItem(String(Res::kStrItemKrv1 + k), k);
}

QString BitDepthDitherCombo::Describe() const {
  const std::int32_t v = GetSelectedValue();
  // With no selection the value is -1, which matches none of these tests and gives the empty
  // string.
  if (v >= 0 && v < kNoiseShapingCurves) return String(Res::kStrDescribeKrv1 + v);
  if (v == kBitDepth16) return String(Res::kStrDescribe16Bit);
  if (v == kBitDepth24) return String(Res::kStrDescribe24Bit);
  return QString();
}

void ChannelStatusCombo::Fill() {
  Clear();
  AddItem(String(Res::kStrItemSpdif), 0);
  AddItem(String(Res::kStrItemAes3), 1);
}

void DiTypeCombo::Fill() {
  Clear();
  AddItem(String(Res::kStrItemSpdif), 0);
  AddItem(String(Res::kStrItemToslink), 1);
}

// Index, value and position in kFilterPictures agree for each item, so a new filter has to go at
// the end of both lists.
void FilterCombo::Fill(bool withRiaa) {
  Clear();
  AddItem(String(Res::kStrItemFlat), 0);
  AddItem(String(Res::kStrItem80Hz), 1);
  if (withRiaa) AddItem(String(Res::kStrItemRiaa), 2);
}

// Does not call Combo::Select, which would write the item's text over the picture. Index -1 is
// stored but leaves the last picture in place.
int FilterCombo::Select(int index, bool notify) {
  if (!IsAcceptedIndex(index)) return GetSelection();
  if (Button* display = Display()) {
    // Only the first three items have pictures; any further one keeps the last shown.
    if (index >= 0 && index < static_cast<int>(kFilterPictures.size()))
      display->Load(kFilterPictures[static_cast<size_t>(index)], Push);
    display->update();
  }
  return StoreSelection(index, notify);
}

void LatencyCombo::Fill(std::int32_t step, std::int32_t current) {
  Clear();
  for (int k = 2; k < 2 + kLatencyItems; ++k) {
    // With a step of 1250 the items run from 2500, shown as 2.50, to 12500, shown as 12.50.
    // Further digits are cut, not rounded: 2666 is shown as 2.66.
    const std::int32_t value = k * step;
    AddItem(QString::asprintf("%d.%02d", value / 1000, (value % 1000) / 10), value);
  }
  // A positive step makes the values ascend, so this picks the nearest one not below current: with
  // a step of 1250, 3000 selects 3750.
  SelectFirstAtLeast(current);
}

bool MixTypeCombo::Fill(int output) {
  Clear();
  if (output < 0 || output > 5) return false;
  // The bus item comes first and moves the others down by one, so value 1 is at index 0 for
  // outputs 0 to 4 but at index 1 for the headphones. Select by value, not by index.
  if (output == 5) AddItem(String(Res::kStrItemBus), 2);
  AddItem(String(Res::kStrItemDaw), 1);
  AddItem(String(Res::kStrItemMixer), 0);
  return true;
}

int MixDefeatCombo::Select(int index, bool notify) {
  if (!IsAcceptedIndex(index)) return GetSelection();
  if (Button* display = Display()) {
    if (index != -1) {
      // Value 0 is the mixer and any other value means the output plays something else. While no
      // defeated strip is set, the normal strip is used for both.
      const bool defeated = GetValueAt(index) != 0 && defeatedStripId_ != 0;
      display->Load(defeated ? defeatedStripId_ : ButtonStripId(), Push);
      display->SetText(ItemTexts()[index]);
    } else {
      display->SetText(QString());
    }
    display->update();
  }
  return StoreSelection(index, notify);
}

void SrcCombo::Fill() {
  Clear();
  AddItem(String(Res::kStrItemOff), 0);
  AddItem(String(Res::kStrItemDi), 1);
  AddItem(String(Res::kStrItemDo), 2);
}

// Items are not in value order: without the slave item, source 5 is at index 3. An invalid source
// is refused only after Clear, so the list is then empty.
bool SyncSourceCombo::Fill(int source, int adatMode) {
  Clear();
  if (source < 0 || source > kSyncSlave) return false;
  if (source == kSyncSlave) AddItem(String(Res::kStrItemSlave), kSyncSlave);
  AddItem(String(Res::kStrItemPcDaw), 1);
  AddItem(String(Res::kStrItemLocal), 2);
  AddItem(String(Res::kStrItemDi), 3);
  AddItem(String(Res::kStrItemWck), 5);
  AddItem(String(Res::kStrItemCsp), 0);
  // The ADAT input can be the clock only while it is in use (return, send/return, direct).
  if (adatMode == 2 || adatMode == 3 || adatMode == 4) AddItem(String(Res::kStrItemAdat), 4);
  // Every source 0 … 6 has its item except ADAT while the ADAT input is unused; then
  // the selection stays as it was.
  static_cast<void>(SelectValue(source));
  return true;
}

void WordclockCombo::Fill() {
  Clear();
  AddItem(String(Res::kStrItemFsWordclock), 0);
  AddItem(String(Res::kStrItemBaseClock), 1);
  AddItem(String(Res::kStrItem256xClock), 2);
}

}  // namespace Calyxon::GUI
