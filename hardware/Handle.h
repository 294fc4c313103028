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

  void Reset(std::shared_ptr<Calyxon::Platform::Driver> driver,
             Calyxon::Platform::FileHandle file) {
    Close();
    driver_ = std::move(driver);
    file_ = file;
  }
  void Close() {
    if (file_ != Calyxon::Platform::kInvalidFile && driver_) driver_->Close(file_);
    file_ = Calyxon::Platform::kInvalidFile;
    driver_.reset();
  }
  [[nodiscard]] bool IsValid() const { return file_ != Calyxon::Platform::kInvalidFile; }
  [[nodiscard]] Calyxon::Platform::FileHandle Get() const { return file_; }
  [[nodiscard]] Calyxon::Platform::Driver* Driver() const { return driver_.get(); }

 private:
  std::shared_ptr<Calyxon::Platform::Driver> driver_;
  Calyxon::Platform::FileHandle file_ = Calyxon::Platform::kInvalidFile;
};

}  // namespace Calyxon::Hardware
