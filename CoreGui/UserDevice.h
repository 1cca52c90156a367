#pragma once

#include <QJsonObject>

// The device record: the profile of one configured machine. Only the part the
// device framework needs so far lives here: the open-ended object of driver
// settings, which every driver reads and writes by key name. The rest of the
// record (kind, connection, work area, JSON form) comes with the project files.
struct UserDevice {
    QJsonObject Settings;
};
