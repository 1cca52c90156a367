#pragma once

#include <QByteArray>

// One file stored in a controller's memory as a driver lists it: its name and
// an optional second field (size, time or other detail; empty when the
// controller gives none).
struct ControllerFileEntry {
    QByteArray name;
    QByteArray info;
};
