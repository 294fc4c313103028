// The bus side of calyxon-ctl: one DeviceManager object made for the run, the member
// calls on it, and the change signals for "watch". Written on libdbus, the bus's own
// small C library, so that a one-shot command starts about as fast as busctl.
#pragma once

#include <dbus/dbus.h>

#include <optional>
#include <span>
#include <string>

#include "automation/Members.h"
#include "automation/Value.h"

namespace Calyxon::Ctl {

// A private connection to the session bus that does not end the program when the bus
// goes; null with the reason in *error.
[[nodiscard]] DBusConnection* ConnectSessionBus(std::string* error);

class Client {
 public:
  Client();
  ~Client();  // releases the object
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Makes the object (the bus starts the panel when none runs); false with the reason.
  [[nodiscard]] bool Create(std::string* error);
  // A property's value or a method's result; none with the reason in *error.
  [[nodiscard]] std::optional<Automation::Value> Get(const Automation::Member& member,
                                                     std::span<const Automation::Value> params,
                                                     std::string* error);
  // A property's value read from the panel's shared object, in one call and without
  // making an object: a property reads the same on every object (only some methods use
  // an object's own state). A panel that does not run is not started from here: none,
  // with *running false (Create starts it).
  [[nodiscard]] std::optional<Automation::Value> GetShared(
      const Automation::Member& member, std::span<const Automation::Value> params, bool* running,
      std::string* error);
  [[nodiscard]] bool Set(const Automation::Member& member,
                         std::span<const Automation::Value> params, const Automation::Value& value,
                         std::string* error);
  // Subscribes to the object's change signals and makes the object. Then Watch prints
  // each change as a line on stdout until a byte arrives on stopFd.
  [[nodiscard]] bool Subscribe(std::string* error);
  void Watch(int stopFd);

 private:
  // Sends a call and waits for its answer; null with the reason on failure.
  [[nodiscard]] DBusMessage* Call(DBusMessage* call, std::string* error,
                                  std::string* errorName = nullptr);
  // Reads the value out of an answer to a get.
  [[nodiscard]] static std::optional<Automation::Value> ValueOf(DBusMessage* reply,
                                                                std::string* error);
  void PrintChange(DBusMessage* signal);

  DBusConnection* bus_ = nullptr;
  std::string connectError_;
  std::string path_;
};

}  // namespace Calyxon::Ctl
