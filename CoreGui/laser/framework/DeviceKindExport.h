#pragma once

#include <QString>

class ProtocolDescriptor;
struct ConnectionKindNames;
struct UserDevice;

// A new device record for the kind: its first connection kind, its name as
// "Name" and "DisplayName", its default work area, mirror and home flags, and
// "EnableZ" from its Z-axis default.
UserDevice makeDeviceForKind(const ProtocolDescriptor& kind);

// A developer's list of every registered device kind, as an indented JSON
// object: per kind name {"config": the names-only record}, empty when the
// kind's connection is not registered. Creates the folder, replaces the file
// whole; false (with a log warning) when it cannot be written.
bool exportDeviceKinds(const QString& path, const ConnectionKindNames& kinds);
