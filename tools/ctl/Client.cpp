/*
 * Turns member reads, writes and change signals into libdbus messages and their answers back into
 * Value or text. A Client opens its bus connection when constructed, and Create or Subscribe must
 * succeed before Get, Set or Watch, because those work on the object path that Create stores in
 * path_. Calls are built as messages, sent through Call, which consumes them, and read by ValueOf,
 * which consumes the answer. The same path_ picks out the signals that Watch prints and tells the
 * destructor whether there is an object to release.
 */
#include "tools/ctl/Client.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "automation/BusNames.h"
#include "tools/ctl/ValueText.h"

namespace Calyxon::Ctl {
namespace {

using Automation::Value;

constexpr const char* kService = BusNames::kService;
constexpr const char* kServerPath = BusNames::kServerPath;
constexpr const char* kServerInterface = BusNames::kServerInterface;
constexpr const char* kManagerInterface = BusNames::kDeviceManagerInterface;
constexpr const char* kSharedPath = BusNames::kSharedManagerPath;
// libdbus takes the address of a char pointer for a string argument, so Create passes &kProgId and
// this has to stay a pointer object rather than an array.
constexpr const char* kProgId = BusNames::kDeviceManagerProgId;
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kChanged = "Changed";
constexpr const char* kPropertiesChanged = "PropertiesChanged";
// Long enough for the bus to start the panel and the panel to find its units.
constexpr int kCallLimitMs = 30000;

// Appends one value with the D-Bus type of its alternative.
void AppendBasic(DBusMessageIter* iter, const Value& value) {
  // libdbus reads as many bytes at the given address as the wire type has, so each alternative is
  // first copied into a variable of the matching dbus type. A D-Bus boolean takes four bytes, more
  // than a C++ bool usually has.
  if (const bool* b = std::get_if<bool>(&value)) {
    const dbus_bool_t v = *b ? TRUE : FALSE;
    dbus_message_iter_append_basic(iter, DBUS_TYPE_BOOLEAN, &v);
  } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
    const dbus_int32_t v = *i;
    dbus_message_iter_append_basic(iter, DBUS_TYPE_INT32, &v);
  } else if (const uint32_t* u = std::get_if<uint32_t>(&value)) {
    const dbus_uint32_t v = *u;
    dbus_message_iter_append_basic(iter, DBUS_TYPE_UINT32, &v);
  } else if (const uint16_t* q = std::get_if<uint16_t>(&value)) {
    const dbus_uint16_t v = *q;
    dbus_message_iter_append_basic(iter, DBUS_TYPE_UINT16, &v);
  } else {
    // What is left must be the string alternative; std::get would throw on another. libdbus copies
    // the text into the message, so the Value need not outlive the call.
    const char* v = std::get<std::string>(value).c_str();
    dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &v);
  }
}

// The type code has to agree with what AppendBasic writes for the same value, since Set declares a
// variant with it and then fills it through AppendBasic. A new alternative in Value needs a branch
// in both.
char CodeOf(const Value& value) {
  if (std::holds_alternative<bool>(value)) return 'b';
  if (std::holds_alternative<int32_t>(value)) return 'i';
  if (std::holds_alternative<uint32_t>(value)) return 'u';
  if (std::holds_alternative<uint16_t>(value)) return 'q';
  return 's';
}

// The value at an iterator, looking through a variant.
std::optional<Value> Read(DBusMessageIter* iter) {
  std::optional<Value> value;
  switch (dbus_message_iter_get_arg_type(iter)) {
    case DBUS_TYPE_VARIANT: {
      DBusMessageIter inner;
      dbus_message_iter_recurse(iter, &inner);
      // Recursion also unwraps a variant held in a variant. Callers therefore see the same Value
      // whether an answer is bare, as from a method, or wrapped, as from Properties.Get.
      return Read(&inner);
    }
    case DBUS_TYPE_BOOLEAN: {
      dbus_bool_t v = FALSE;
      dbus_message_iter_get_basic(iter, &v);
      // The alternative is named outright so that the wire type decides it; a 16-bit number stays
      // uint16_t and cannot end up as another integer alternative.
      value.emplace(std::in_place_type<bool>, v != FALSE);
      break;
    }
    case DBUS_TYPE_INT32: {
      dbus_int32_t v = 0;
      dbus_message_iter_get_basic(iter, &v);
      value.emplace(std::in_place_type<int32_t>, v);
      break;
    }
    case DBUS_TYPE_UINT32: {
      dbus_uint32_t v = 0;
      dbus_message_iter_get_basic(iter, &v);
      value.emplace(std::in_place_type<uint32_t>, v);
      break;
    }
    case DBUS_TYPE_UINT16: {
      dbus_uint16_t v = 0;
      dbus_message_iter_get_basic(iter, &v);
      value.emplace(std::in_place_type<uint16_t>, v);
      break;
    }
    case DBUS_TYPE_STRING: {
      const char* v = nullptr;
      dbus_message_iter_get_basic(iter, &v);
      // The text belongs to the message, so it is copied into the Value before the caller drops
      // its reference.
      value.emplace(std::in_place_type<std::string>, v != nullptr ? v : "");
      break;
    }
    default:
      // Other types, and the end of the arguments, leave the result empty.
      break;
  }
  return value;
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // a script reading a pipe sees each change at once
}

// A property's getter (a D-Bus property or the method of a property with parameters),
// or a method, on the object at `path`.
DBusMessage* GetCall(const Automation::Member& member, std::span<const Value> params,
                     const char* path) {
  // The copy supplies the terminated C string that libdbus needs.
  const std::string name(member.name);
  DBusMessage* call = nullptr;
  if (member.kind == Automation::Kind::Property) {
    // The standard Get takes the interface and property names only, so params plays no part in
    // this branch.
    call = dbus_message_new_method_call(kService, path, kProperties, "Get");
    const char* interface = kManagerInterface;
    const char* property = name.c_str();
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
  } else {
    call = dbus_message_new_method_call(kService, path, kManagerInterface, name.c_str());
    DBusMessageIter args;
    dbus_message_iter_init_append(call, &args);
    for (const Value& param : params) AppendBasic(&args, param);
  }
  // The message belongs to the caller, which hands it on to Call to be released.
  return call;
}

// The rule names no object path, since Subscribe adds it before the object exists. Signals of
// other objects on the same service get through it too, and PrintChange drops them by path.
std::string MatchRule(const char* interface, const char* member) {
  return std::string("type='signal',sender='") + kService + "',interface='" + interface +
         "',member='" + member + "'";
}

}  // namespace

DBusConnection* ConnectSessionBus(std::string* error) {
  DBusError failure;
  dbus_error_init(&failure);
  // A private connection is the caller's to close, and libdbus wants it closed before the last
  // reference goes. Closing a shared one is not allowed.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &failure);
  if (bus == nullptr) {
    *error = failure.message != nullptr ? failure.message : "no session bus";
    dbus_error_free(&failure);
    return nullptr;
  }
  // libdbus by default exits the process when a bus connection is lost. With that off, Watch can
  // return and a failed call can report its reason.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  return bus;
}

// A failed connection is only remembered here; Create and Subscribe report connectError_ later.
Client::Client() { bus_ = ConnectSessionBus(&connectError_); }

Client::~Client() {
  if (bus_ == nullptr) return;
  if (!path_.empty()) {
    // path_ is set only by a successful Create, so a client that used just GetShared sends no
    // Release.
    DBusMessage* release =
        dbus_message_new_method_call(kService, kServerPath, kServerInterface, "Release");
    const char* path = path_.c_str();
    dbus_message_append_args(release, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    std::string ignored;
    // Waiting for the answer makes sure the request has gone out before the connection closes. A
    // failure changes nothing for a client that is ending, so its reason is dropped.
    if (DBusMessage* reply = Call(release, &ignored)) dbus_message_unref(reply);
  }
  dbus_connection_close(bus_);
  dbus_connection_unref(bus_);
}

// Takes over the caller's reference to call and drops it whether or not an answer comes. The
// answer returned is the caller's to unref. An error reply from the other side also comes back as
// null, with its text in *error and its D-Bus name in *errorName if asked for.
DBusMessage* Client::Call(DBusMessage* call, std::string* error, std::string* errorName) {
  DBusError failure;
  dbus_error_init(&failure);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus_, call, kCallLimitMs, &failure);
  dbus_message_unref(call);
  if (reply == nullptr) {
    *error = failure.message != nullptr ? failure.message : "no answer";
    if (errorName != nullptr && failure.name != nullptr) *errorName = failure.name;
    dbus_error_free(&failure);
  }
  return reply;
}

bool Client::Create(std::string* error) {
  if (bus_ == nullptr) {
    *error = "cannot reach the session bus: " + connectError_;
    return false;
  }
  DBusMessage* create =
      dbus_message_new_method_call(kService, kServerPath, kServerInterface, "CreateObject");
  dbus_message_append_args(create, DBUS_TYPE_STRING, &kProgId, DBUS_TYPE_INVALID);
  std::string reason;
  DBusMessage* reply = Call(create, &reason);
  if (reply == nullptr) {
    *error = "cannot reach the panel: " + reason;
    return false;
  }
  const char* path = nullptr;
  DBusError failure;
  dbus_error_init(&failure);
  if (dbus_message_get_args(reply, &failure, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
    // The path points into the reply, so it must be copied before the unref below.
    path_ = path;
  } else {
    *error = "cannot reach the panel: it gave no object";
    dbus_error_free(&failure);
  }
  dbus_message_unref(reply);
  return !path_.empty();
}

std::optional<Value> Client::Get(const Automation::Member& member, std::span<const Value> params,
                                 std::string* error) {
  // Needs a successful Create first, as neither bus_ nor path_ is checked here. On a failed call
  // ValueOf gets null and leaves the reason from Call in place.
  return ValueOf(Call(GetCall(member, params, path_.c_str()), error), error);
}

std::optional<Value> Client::GetShared(const Automation::Member& member,
                                       std::span<const Value> params, bool* running,
                                       std::string* error) {
  *running = bus_ != nullptr;
  // *error stays untouched here; a following Create gives the reason for the missing connection.
  if (!*running) return std::nullopt;
  DBusMessage* call = GetCall(member, params, kSharedPath);
  // Without this the bus would start the panel for the call. With it, a service that nobody owns
  // is answered with an error, whose name is tested below.
  dbus_message_set_auto_start(call, FALSE);
  std::string errorName;
  DBusMessage* reply = Call(call, error, &errorName);
  if (reply == nullptr &&
      (errorName == DBUS_ERROR_SERVICE_UNKNOWN || errorName == DBUS_ERROR_NAME_HAS_NO_OWNER)) {
    *running = false;
    // A panel that is not running is an outcome, not a failure, so the text Call stored is cleared
    // for the caller's next step.
    error->clear();
    return std::nullopt;
  }
  // Other failures leave *running true with their reason set, so the caller reports them instead
  // of going on to Create.
  return ValueOf(reply, error);
}

std::optional<Value> Client::ValueOf(DBusMessage* reply, std::string* error) {
  if (reply == nullptr) return std::nullopt;
  DBusMessageIter iter;
  std::optional<Value> value;
  // An answer without arguments leaves value empty and ends in the same error as an unknown type.
  if (dbus_message_iter_init(reply, &iter)) value = Read(&iter);
  dbus_message_unref(reply);
  if (!value) *error = "the panel gave no value of a known type";
  return value;
}

bool Client::Set(const Automation::Member& member, std::span<const Value> params,
                 const Value& value, std::string* error) {
  const std::string name(member.name);
  DBusMessage* call = nullptr;
  DBusMessageIter args;
  if (member.kind == Automation::Kind::Property) {
    call = dbus_message_new_method_call(kService, path_.c_str(), kProperties, "Set");
    dbus_message_iter_init_append(call, &args);
    const char* interface = kManagerInterface;
    const char* property = name.c_str();
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
    // A variant states its content's signature before the content, so an int32_t value of 30 is
    // sent as "i" and then 30.
    const char signature[2] = {CodeOf(value), '\0'};
    DBusMessageIter variant;
    dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, signature, &variant);
    AppendBasic(&variant, value);
    dbus_message_iter_close_container(&args, &variant);
  } else {
    // The new value follows the parameters: parameter 0 and value 30 go out as the arguments 0,
    // 30.
    const std::string setter = std::string(Automation::kSetterPrefix) + name;
    call = dbus_message_new_method_call(kService, path_.c_str(), kManagerInterface, setter.c_str());
    dbus_message_iter_init_append(call, &args);
    for (const Value& param : params) AppendBasic(&args, param);
    AppendBasic(&args, value);
  }
  DBusMessage* reply = Call(call, error);
  // An answer that is not an error counts as success; its content is not read.
  if (reply != nullptr) dbus_message_unref(reply);
  return reply != nullptr;
}

bool Client::Subscribe(std::string* error) {
  if (bus_ == nullptr) {
    *error = "cannot reach the session bus: " + connectError_;
    return false;
  }
  // The rules go in before the object is made, so the bus applies them by the time
  // CreateObject answers.
  for (const std::string& rule :
       {MatchRule(kProperties, kPropertiesChanged), MatchRule(kManagerInterface, kChanged)}) {
    DBusError failure;
    dbus_error_init(&failure);
    // Passing an error makes this wait for the bus's answer, so a refused rule shows up here.
    dbus_bus_add_match(bus_, rule.c_str(), &failure);
    if (dbus_error_is_set(&failure)) {
      *error = std::string("cannot subscribe to the panel's changes: ") + failure.message;
      dbus_error_free(&failure);
      return false;
    }
  }
  return Create(error);
}

void Client::Watch(int stopFd) {
  int busFd = -1;
  if (!dbus_connection_get_unix_fd(bus_, &busFd)) return;
  for (;;) {
    // The queue is emptied before polling because signals may have been read off the socket
    // already, for instance while Create waited for its answer, and poll would not wake for those.
    while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
      PrintChange(message);
      dbus_message_unref(message);
    }
    // Tested after the queue is drained, so changes received before a disconnect are still
    // printed.
    if (!dbus_connection_get_is_connected(bus_)) return;
    pollfd fds[2] = {{busFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;  // a signal: the stop byte follows
    if (fds[1].revents != 0) return;
    // A zero timeout moves what has arrived into the queue without blocking; the next round prints
    // it.
    dbus_connection_read_write(bus_, 0);
  }
}

void Client::PrintChange(DBusMessage* signal) {
  if (dbus_message_get_type(signal) != DBUS_MESSAGE_TYPE_SIGNAL) return;
  const char* path = dbus_message_get_path(signal);
  if (path == nullptr || path_ != path) return;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(signal, &iter)) return;

  if (dbus_message_is_signal(signal, kProperties, kPropertiesChanged)) {
    // (interface, {name: value}, [invalidated])
    if (!dbus_message_iter_next(&iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
      return;
    }
    DBusMessageIter entries;
    dbus_message_iter_recurse(&iter, &entries);
    // One signal may carry several properties, and each gives its own line. An entry whose key or
    // value cannot be read is skipped and the rest still print.
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
      DBusMessageIter entry;
      dbus_message_iter_recurse(&entries, &entry);
      const std::optional<Value> key = Read(&entry);
      if (!key || !std::holds_alternative<std::string>(*key) || !dbus_message_iter_next(&entry)) {
        continue;
      }
      if (const std::optional<Value> value = Read(&entry)) {
        PrintLine(std::get<std::string>(*key) + " " + FormatValue(*value));
      }
    }
  } else if (dbus_message_is_signal(signal, kManagerInterface, kChanged)) {
    // (member, [params], value)
    const std::optional<Value> name = Read(&iter);
    if (!name || !std::holds_alternative<std::string>(*name) || !dbus_message_iter_next(&iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
      return;
    }
    std::string line = std::get<std::string>(*name);
    DBusMessageIter params;
    dbus_message_iter_recurse(&iter, &params);
    // Parameters are taken as 32-bit integers only. A signal with AI_MicGain, [0] and 44 prints
    // "AI_MicGain 0 44".
    for (; dbus_message_iter_get_arg_type(&params) == DBUS_TYPE_INT32;
         dbus_message_iter_next(&params)) {
      // The loop condition has fixed the type, so Read returns a value here.
      line += " " + FormatValue(*Read(&params));
    }
    // Walking params does not move iter, which still stands on the array; this steps to the value.
    // Without one, nothing is printed.
    if (!dbus_message_iter_next(&iter)) return;
    if (const std::optional<Value> value = Read(&iter)) line += " " + FormatValue(*value);
    PrintLine(line);
  }
}

}  // namespace Calyxon::Ctl
