// A system library loaded when first needed rather than linked: the panel starts where the
// library is not installed, and a package of it does not force the library on a system
// that uses another.
#pragma once

#include <dlfcn.h>

namespace Calyxon::FireWire {

class SharedLibrary {
 public:
  // The library stays loaded for the life of the process: its threads may still run code
  // of it while a connection winds down.
  explicit SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  [[nodiscard]] bool Loaded() const { return handle_ != nullptr; }
  // Binds one function by name to a pointer of the type its header declares.
  template <typename Function>
  [[nodiscard]] bool Bind(Function*& function, const char* name) const {
    function = handle_ != nullptr ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
    return function != nullptr;
  }

 private:
  void* handle_;
};

}  // namespace Calyxon::FireWire
