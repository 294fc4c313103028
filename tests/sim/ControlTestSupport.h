// Helpers for the control device's tests: a fixture with the control device open, and
// the records built and read as the host does, word by word.
#pragma once

#include <string>

#include "SimTestSupport.h"
#include "sim/ControlCodes.h"
#include "sim/ControlDevice.h"

namespace Calyxon::SimTest {

// The index counts words, not bytes: word 13 is read from byte 52. The record must hold all four
// bytes.
inline uint32_t Word(const Bytes& bytes, size_t index) {
  return Calyxon::Sim::ReadLE32(bytes, 4 * index);
}

// The length follows from the list, four bytes a word, so the number of words given decides the
// request's input size.
inline Bytes WordRecord(std::initializer_list<uint32_t> words) {
  Bytes bytes(4 * words.size(), 0);
  size_t i = 0;
  for (uint32_t word : words) Calyxon::Sim::WriteLE32(bytes, 4 * i++, word);
  return bytes;
}

// The NUL-terminated text at offset (at most size bytes).
inline std::string TextAt(const Bytes& bytes, size_t offset, size_t size) {
  // Without a NUL the text ends after size bytes. The loop does not check the record's own length,
  // so the field must lie within it.
  std::string text;
  for (size_t i = offset; i < offset + size && bytes[i] != 0; ++i) {
    text += static_cast<char>(bytes[i]);
  }
  return text;
}

class ControlTest : public SimTest {
 protected:
  // Hides the base version in order to open the control device as well. A test may call it again
  // with its own options; control_ then holds the new handle.
  void Start(const Calyxon::Sim::Options& options = {}) {
    SimTest::Start(options);
    control_ = OpenControl();
  }
  void SetUp() override {
    Calyxon::Sim::Options options;
    options.units = 2;
    Start(options);
  }

  Calyxon::Sim::ControlDevice& Device() { return sim_->Control(); }
  Answer Call(uint32_t code, const Bytes& in = {}, uint32_t outLength = 0) {
    return Request(control_, code, in, outLength);
  }
  // Passes an output length of zero, so it suits only requests that return no data.
  uint32_t Result(uint32_t code, const Bytes& in = {}) { return Call(code, in).result; }

  // Reads the key from a unit that is present, so fetch it before unplugging that unit.
  uint32_t UnitKey(uint32_t unit) {
    return Calyxon::Sim::ReadLE32(sim_->Unit(unit)->InfoRecord(), Calyxon::Sim::kUnitInfoKeyOffset);
  }
  Bytes InfoBytes(uint32_t unit) {
    const auto info = sim_->Unit(unit)->InfoRecord();
    return Bytes(info.begin(), info.end());
  }
  Answer SyncRecord(uint32_t key) {
    return Call(Calyxon::Sim::kIoctlGetUnitSync, WordRecord({key}),
                Calyxon::Sim::kUnitSyncRecordSize);
  }
  uint32_t SetSource(uint32_t key, const std::array<uint32_t, 2>& id) {
    return Result(Calyxon::Sim::kIoctlSetUnitSource, WordRecord({key, id[0], id[1]}));
  }
  // A failed ASSERT here returns from this helper only; the calling test goes on.
  void Register(const Calyxon::Platform::Event& event) {
    ASSERT_EQ(Result(Calyxon::Sim::kIoctlControlRegisterEvent, WordRecord({event.HandleValue()})),
              Calyxon::Platform::kErrorSuccess);
  }
  // The next notification's words; empty when the fetch fails.
  std::vector<uint32_t> Fetch() {
    const Answer answer = Call(Calyxon::Sim::kIoctlControlFetchNotification, {}, 12);
    if (answer.result != Calyxon::Platform::kErrorSuccess) return {};
    return {Word(answer.out, 0), Word(answer.out, 1), Word(answer.out, 2)};
  }

  Calyxon::Platform::FileHandle control_ = Calyxon::Platform::kInvalidFile;
};

}  // namespace Calyxon::SimTest
