// Calls members of a DeviceManager by name, as a client would, and a page host that shows
// pages 0-9 like the main window.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "automation/DeviceManager.h"

namespace Calyxon::Testing {

using Automation::Access;
using Automation::CallError;
using Automation::Value;

inline Value Get(Automation::DeviceManager& manager, std::string_view name,
                 std::vector<Value> args = {}) {
  Value result;
  EXPECT_EQ(manager.Invoke(name, Access::Get, args, &result), CallError::None) << name;
  return result;
}

inline void Put(Automation::DeviceManager& manager, std::string_view name,
                std::vector<Value> params, Value value) {
  params.push_back(std::move(value));
  EXPECT_EQ(manager.Invoke(name, Access::Put, params, nullptr), CallError::None) << name;
}

struct FakePageHost : Automation::PageHost {
  int page = 0;
  int Page() override { return page; }
  void SetPage(int value) override {
    if (value >= 0 && value <= 9) page = value;
  }
};

}  // namespace Calyxon::Testing
