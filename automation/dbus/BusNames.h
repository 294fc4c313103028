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

}  // namespace Calyxon::Automation::Bus
