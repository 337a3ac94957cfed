/*
 * Lists what a Bluetooth LE scan must ask for, answers a request without a prompt, and judges the
 * results. The list's length ties them together: bluetoothScanPermitted accepts just the two
 * lengths bluetoothScanPermissions can return, so the two change together.
 */
#include "editor/connection/Permissions.h"

#include <QOperatingSystemVersion>

#include <algorithm>

namespace irr::editor {

PermissionRequester grantAtOnce()
{
    // The handler runs before the requester returns, so a caller must have its state ready first.
    return [](const QStringList& permissions, PermissionResultHandler onResult) {
        if (onResult)
            onResult(permissions,
                     std::vector<PermissionStatus>(static_cast<std::size_t>(permissions.size()),
                                                   PermissionStatus::Granted));
    };
}

QStringList bluetoothScanPermissions()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    // The type is tested too, as a major version of 12 alone would also match macOS 12.
    if (os.type() == QOperatingSystemVersion::Android && os.majorVersion() >= 12)
        return {QStringLiteral("android.permission.ACCESS_FINE_LOCATION"),
                QStringLiteral("android.permission.BLUETOOTH_SCAN"),
                QStringLiteral("android.permission.BLUETOOTH_ADVERTISE"),
                QStringLiteral("android.permission.BLUETOOTH_CONNECT")};
    return {QStringLiteral("android.permission.ACCESS_FINE_LOCATION")};
}

bool bluetoothScanPermitted(const std::vector<PermissionStatus>& results)
{
    const bool allGranted = std::all_of(results.begin(), results.end(),
                                        [](PermissionStatus s) { return s == PermissionStatus::Granted; });
    // all_of is true for an empty vector, so the size test is what refuses an empty answer.
    return allGranted && (results.size() == 4 || results.size() == 1);
}

}  // namespace irr::editor
