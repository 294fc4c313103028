// Handle: the owner of one open driver handle (the directory's control channel).
// Constructed invalid; closing or destroying it closes a valid handle.
#pragma once

#include <memory>
#include <utility>

#include "platform/Driver.h"

namespace Calyxon::Hardware {

class Handle {
 public:
  Handle() = default;
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  void Reset(std::shared_ptr<platform::Driver> driver, platform::FileHandle file) {
    Close();
    driver_ = std::move(driver);
    file_ = file;
  }
  void Close() {
    if (file_ != platform::kInvalidFile && driver_) driver_->Close(file_);
    file_ = platform::kInvalidFile;
    driver_.reset();
  }
  [[nodiscard]] bool IsValid() const { return file_ != platform::kInvalidFile; }
  [[nodiscard]] platform::FileHandle Get() const { return file_; }
  [[nodiscard]] platform::Driver* Driver() const { return driver_.get(); }

 private:
  std::shared_ptr<platform::Driver> driver_;
  platform::FileHandle file_ = platform::kInvalidFile;
};

}  // namespace Calyxon::Hardware
