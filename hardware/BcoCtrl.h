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
// The limit of a locked request that carries no time-out of its own (the version and
// capability queries, the notification fetch, the control device's requests).
inline constexpr uint32_t kRequestTimeoutMs = 1000;
// How long past a request's own limit the channel waits for the driver before it gives
// up on it. A driver enforces a frame's limit itself; the margin only keeps the panel
// from hanging on one that does not.
inline constexpr uint32_t kDriverWaitMarginMs = 500;
// After cancelling a request, how long the channel waits for the driver to complete it.
// A request still outstanding then is abandoned: its record and buffers are never freed.
inline constexpr uint32_t kCancelGraceMs = 200;

// The longest a locked request with the given limit keeps its caller (and Close).
[[nodiscard]] constexpr uint32_t RequestBoundMs(uint32_t limitMs) {
  return limitMs + kDriverWaitMarginMs + kCancelGraceMs;
}

class CBcoCtrl {
 public:
  CBcoCtrl();
  virtual ~CBcoCtrl();
  CBcoCtrl(const CBcoCtrl&) = delete;
  CBcoCtrl& operator=(const CBcoCtrl&) = delete;

  [[nodiscard]] uint32_t Open(const Calyxon::Platform::DeviceInfoSet* set, uint32_t memberIndex);
  // Closes the handle, which ends a request in flight (that request fails), and waits
  // at most that request's bound for it to return. The interface records stay.
  void Close();
  [[nodiscard]] bool IsOpen() const { return file_.load() != Calyxon::Platform::kInvalidFile; }

  // One request under the channel lock. It waits for completion at most limitMs plus
  // kDriverWaitMarginMs; past that it cancels its own I/O and fails with kErrTimeout. A
  // request ended by Close fails, whatever the driver reports. The output buffer is
  // zeroed first, so a short answer never leaves stale bytes behind. bytesReturned
  // (optional) receives the driver's count.
  [[nodiscard]] uint32_t Request(uint32_t code, const void* in, uint32_t inLength, void* out,
                                 uint32_t outLength, uint32_t* bytesReturned = nullptr,
                                 uint32_t limitMs = kRequestTimeoutMs);

  // One request on another handle opened for overlapped I/O (the directory's control
  // channel), bounded as Request is: past limitMs plus kDriverWaitMarginMs the calling
  // thread's I/O is cancelled and the request fails with kErrTimeout. The output buffer
  // is zeroed first.
  [[nodiscard]] static uint32_t BoundedRequest(Calyxon::Platform::Driver& driver,
                                               Calyxon::Platform::FileHandle file, uint32_t code,
                                               const void* in, uint32_t inLength, void* out,
                                               uint32_t outLength, uint32_t* bytesReturned,
                                               uint32_t limitMs = kRequestTimeoutMs);

  // One command frame. The response is cut to capacity; *responseLength is the driver's
  // full count. A frame longer than 512 bytes is refused before anything is sent.
  [[nodiscard]] uint32_t SendFrame(const uint8_t* frame, uint32_t length, uint32_t timeoutMs,
                                   uint8_t* response, uint32_t capacity, uint32_t* responseLength);

  [[nodiscard]] uint32_t FetchNotification(uint8_t* buffer, uint32_t capacity, uint32_t* length);

  // Reads length bytes of level data without the channel lock; kErrTimeout when the
  // driver has not finished within 200 ms (the request is cancelled and waited for, at
  // most kCancelGraceMs; a read the driver never gives back is abandoned).
  [[nodiscard]] uint32_t ReadBlock(const uint8_t* input16, uint8_t* buffer, uint32_t length,
                                   uint32_t* bytesRead);

  // The device path of the open (or last opened) interface.
  [[nodiscard]] std::string DevicePath() const;

 private:
  // What the driver is handed for one locked request: the overlapped record, its event
  // and copies of the buffers. The channel reuses it from request to request; one the
  // driver never gives back is abandoned (see kCancelGraceMs), so that a late completion
  // never writes into freed memory.
  struct Exchange;
  static void Abandon(std::shared_ptr<void> request);
  // Hands the exchange's buffers to the driver and waits for the answer within the
  // bound; *stuck when the driver kept the request even after it was cancelled (the
  // exchange must then be abandoned).
  [[nodiscard]] static uint32_t Transfer(Calyxon::Platform::Driver& driver,
                                         Calyxon::Platform::FileHandle file, Exchange& x,
                                         uint32_t code, bool withIn, uint32_t inLength,
                                         bool withOut, uint32_t outLength, uint32_t* bytesReturned,
                                         uint32_t limitMs, bool* stuck);

  // The driver the channel was opened on.
  std::shared_ptr<Calyxon::Platform::Driver> driver_;
  std::atomic<Calyxon::Platform::FileHandle> file_{Calyxon::Platform::kInvalidFile};
  std::unique_ptr<Exchange> exchange_;  // under lock_
  std::recursive_mutex lock_;
  std::unique_ptr<Calyxon::Platform::DeviceInterfaceData> deviceInfo_;
  std::unique_ptr<std::string> interfaceDetail_;
};

}  // namespace Calyxon::Hardware
