#pragma once
// The platform's permission service as the waiting screen uses it. Only a
// phone asks the player; on the desktop every request is granted at once, but
// the request and its result handler stay so the flow is the same everywhere.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace irr::editor {

enum class PermissionStatus { Granted, Denied };

using PermissionResultHandler =
    std::function<void(const QStringList& permissions, const std::vector<PermissionStatus>& results)>;
using PermissionRequester = std::function<void(const QStringList& permissions, PermissionResultHandler onResult)>;

// Reports every permission granted, at once.
PermissionRequester grantAtOnce();

// The permissions Bluetooth LE scanning needs on this platform.
QStringList bluetoothScanPermissions();

// Granted when the results are four grants or one grant.
bool bluetoothScanPermitted(const std::vector<PermissionStatus>& results);

// Shown when the player refuses. The "#13#10" marks are part of the text.
inline const QString kLocationPermissionMessage = QStringLiteral(
    "BLE scanning requires the location permission#13#10Alow location persmission or#13#10set in manually.");

}  // namespace irr::editor
