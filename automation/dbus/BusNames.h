// The names under which the panel serves automation on the session bus.
#pragma once

#include <QString>

namespace Calyxon::Automation::Bus {

inline const QString kService = QStringLiteral("com.veltrane.Calyxon");
inline const QString kServerPath = QStringLiteral("/com/veltrane/Calyxon");
inline const QString kServerInterface = QStringLiteral("com.veltrane.Calyxon.Server");
// A DeviceManager that belongs to no client, for one-shot shell calls (busctl, gdbus)
// that cannot keep an object of their own between two commands.
inline const QString kSharedManagerPath = QStringLiteral("/com/veltrane/Calyxon/DeviceManager");
// Objects made by CreateObject: this prefix and a number.
inline const QString kObjectPathPrefix = QStringLiteral("/com/veltrane/Calyxon/Object/");
inline const QString kDeviceManagerProgId = QStringLiteral("Calyxon.DeviceManager");
inline const QString kApplicationProgId = QStringLiteral("Calyxon.Application");
inline const QString kDeviceManagerInterface = QStringLiteral("com.veltrane.Calyxon.DeviceManager");
inline const QString kApplicationInterface = QStringLiteral("com.veltrane.Calyxon.Application");
// A method that does nothing, beside DeviceManager: the floor of a call's cost.
inline const QString kDiagnosticsInterface = QStringLiteral("com.veltrane.Calyxon.Diagnostics");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The bus daemon itself, and the standard error names clients know how to read.
inline const QString kBusDaemonService = QStringLiteral("org.freedesktop.DBus");
inline const QString kBusDaemonPath = QStringLiteral("/org/freedesktop/DBus");
inline const QString kErrorInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
inline const QString kErrorUnknownMethod =
    QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
inline const QString kErrorUnknownObject =
    QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
inline const QString kErrorUnknownProperty =
    QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
inline const QString kErrorUnknownInterface =
    QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
inline const QString kErrorAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
inline const QString kErrorLimitsExceeded =
    QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");

}  // namespace Calyxon::Automation::Bus
