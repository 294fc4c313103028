// CBcoCtrl: the channel to one unit's driver interface. It opens the interface at a
// position of a device-information set, checks the driver version, and offers the three
// exchanges everything else is built on: a locked request (command frames are strictly
// serial per unit, whatever thread sends them), an unlocked block read with a 200 ms
// limit (metering never waits behind a command), and the fetch of a pending
// notification response.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "hardware/Result.h"
#include "platform/Driver.h"

namespace Calyxon::Hardware {

inline constexpr uint32_t kMaxFrameLength = 512;
inline constexpr uint32_t kBlockReadTimeoutMs = 200;

class CBcoCtrl {
 public:
  CBcoCtrl();
  virtual ~CBcoCtrl();
  CBcoCtrl(const CBcoCtrl&) = delete;
  CBcoCtrl& operator=(const CBcoCtrl&) = delete;

  [[nodiscard]] uint32_t Open(const platform::DeviceInfoSet* set, uint32_t memberIndex);
  // Closes the handle and the overlapped event, after any request in progress has
  // completed. The interface records stay.
  void Close();
  [[nodiscard]] bool IsOpen() const { return file_.load() != platform::kInvalidFile; }

  // One request under the channel lock, waiting without limit for its completion. The
  // output buffer is zeroed first, so a short answer never leaves stale bytes behind.
  // bytesReturned (optional) receives the driver's count.
  [[nodiscard]] uint32_t Request(uint32_t code, const void* in, uint32_t inLength, void* out,
                                 uint32_t outLength, uint32_t* bytesReturned = nullptr);

  // One command frame. The response is cut to capacity; *responseLength is the driver's
  // full count. A frame longer than 512 bytes is refused before anything is sent.
  [[nodiscard]] uint32_t SendFrame(const uint8_t* frame, uint32_t length, uint32_t timeoutMs,
                                   uint8_t* response, uint32_t capacity, uint32_t* responseLength);

  [[nodiscard]] uint32_t FetchNotification(uint8_t* buffer, uint32_t capacity, uint32_t* length);

  // Reads length bytes of level data without the channel lock; kErrTimeout when the
  // driver has not finished within 200 ms (the request is cancelled and waited for).
  [[nodiscard]] uint32_t ReadBlock(const uint8_t* input16, uint8_t* buffer, uint32_t length,
                                   uint32_t* bytesRead);

  // The device path of the open (or last opened) interface.
  [[nodiscard]] std::string DevicePath() const;

 private:
  // The driver the channel was opened on.
  std::shared_ptr<platform::Driver> driver_;
  std::atomic<platform::FileHandle> file_{platform::kInvalidFile};
  std::unique_ptr<platform::Event> overlappedEvent_;
  platform::Overlapped overlapped_;
  std::recursive_mutex lock_;
  std::unique_ptr<platform::DeviceInterfaceData> deviceInfo_;
  std::unique_ptr<std::string> interfaceDetail_;
};

}  // namespace Calyxon::Hardware
