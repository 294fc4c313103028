// A unit directory and units as the selectors see them, set up by each test.
#pragma once

#include <vector>

#include "gui/widgets/UnitAccess.h"

namespace Calyxon::GUI::Testing {

// Answers come straight from the public fields, so a test can change firmware or ADAT mode between
// calls. Brightness levels are appended in call order, which lets a test check repeats and order.
class FakeUnit : public UnitAccess {
 public:
  FakeUnit(int major, int minor, int adat = 0) : firmware{major, minor}, adatMode(adat) {}
  FirmwareVersion GetFirmwareVersion() override { return firmware; }
  int GetAdatMode() override { return adatMode; }
  void SendLedBrightness(int level) override { sentLevels.push_back(level); }

  FirmwareVersion firmware;
  int adatMode;
  std::vector<int> sentLevels;
};

class FakeDirectory : public DirectoryAccess {
 public:
  std::uint32_t GetAvailableSampleRates(std::vector<std::uint32_t>& out) override {
    // The caller's list is replaced, not added to.
    out = rates;
    return currentRate;
  }
  void ForEachUnit(const std::function<void(UnitAccess&)>& visit) override {
    // The pointers are borrowed and dereferenced unchecked: the test keeps each unit alive and
    // puts no null in the list.
    for (FakeUnit* u : units) visit(*u);
  }

  std::vector<std::uint32_t> rates;
  std::uint32_t currentRate = 0;
  std::vector<FakeUnit*> units;
};

}  // namespace Calyxon::GUI::Testing
