// The names under which the panel serves automation on the session bus, as QStrings of
// the names in automation/BusNames.h.
#pragma once

#include <QString>

#include "automation/BusNames.h"

namespace Calyxon::Automation::Bus {

inline const QString kService = QString::fromLatin1(BusNames::kService);
inline const QString kServerPath = QString::fromLatin1(BusNames::kServerPath);
inline const QString kServerInterface = QString::fromLatin1(BusNames::kServerInterface);
inline const QString kSharedManagerPath = QString::fromLatin1(BusNames::kSharedManagerPath);
inline const QString kObjectPathPrefix = QString::fromLatin1(BusNames::kObjectPathPrefix);
inline const QString kDeviceManagerProgId = QString::fromLatin1(BusNames::kDeviceManagerProgId);
inline const QString kApplicationProgId = QString::fromLatin1(BusNames::kApplicationProgId);
inline const QString kDeviceManagerInterface =
    QString::fromLatin1(BusNames::kDeviceManagerInterface);
inline const QString kApplicationInterface = QString::fromLatin1(BusNames::kApplicationInterface);
inline const QString kDiagnosticsInterface = QString::fromLatin1(BusNames::kDiagnosticsInterface);
inline const QString kSnapshotsInterface = QString::fromLatin1(BusNames::kSnapshotsInterface);
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The bus daemon itself, and the standard error names clients know how to read.
inline const QString kBusDaemonService = QStringLiteral("org.freedesktop.DBus");
// The daemon uses one name for its service and its interface, so subscriptions to NameOwnerChanged
// pass kBusDaemonService twice, around this path.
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
// Sent when a client already holds its full number of objects; a Release makes room again.
inline const QString kErrorLimitsExceeded =
    QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");

}  // namespace Calyxon::Automation::Bus
