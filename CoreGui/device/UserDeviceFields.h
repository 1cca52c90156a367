#pragma once

#include "device/UserDevice.h"

#include <QLatin1StringView>

#include <optional>
#include <span>
#include <variant>

// The plain stored keys of a device record, each kept in the device object
// under its key: a bool as a boolean, a float as a number, a QString as a
// string, a scanning-offset table and the saved positions as arrays, a code
// map as an object. One table drives the record's reader and writer.
struct UserDeviceField {
    using Member = std::variant<bool UserDevice::*, float UserDevice::*, QString UserDevice::*,
                                ScanOffsetTable UserDevice::*, QVariantMap UserDevice::*,
                                QList<StoredPosition> UserDevice::*>;

    QLatin1StringView key;
    Member member;
    // A number the object lacks takes this value, so that a second template
    // read into the same record resets it; every other key keeps what the
    // record held.
    std::optional<float> fallback = std::nullopt;
};

std::span<const UserDeviceField> userDeviceFields();

// Every field of the table from the object into the record, and back.
void readUserDeviceFields(const QJsonObject& object, UserDevice& device);
void writeUserDeviceFields(const UserDevice& device, QJsonObject& object);
