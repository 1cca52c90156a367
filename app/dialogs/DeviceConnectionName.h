#pragma once

#include <QString>

// How a machine's summary names the way the program reaches it, with the
// picture shown beside the name (a resource path, empty for none).
struct DeviceConnectionName {
    QString text;
    QString iconPath;
};

// The connection kind's own name and picture, except for a galvo marker with
// no transport of the program's (the Kqw kind): its controller library finds
// the card over USB, which "None" with a no-entry sign denied.
DeviceConnectionName deviceConnectionName(bool galvo, int connectionKind);
