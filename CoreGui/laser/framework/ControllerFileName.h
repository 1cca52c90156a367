#pragma once

#include <QString>

// Names under which a job file is stored in a controller's memory. They go
// into controller commands, so only a conservative set is allowed: 1 to 32
// characters (fewer when the controller says so) of A-Z, a-z, 0-9, '_', '.'
// and '-', not starting with '.' and without "..". The dialog that asks for the name and the
// drivers that send it both check.
inline constexpr int controllerFileNameMaxLength = 32;

bool isValidControllerFileName(const QString& name, int maxLength = controllerFileNameMaxLength);

// The message a driver reports when it refuses a name (from the document, the
// dialog, a file or the controller's own listing) and sends nothing.
QString controllerFileNameRefusal(const QString& name);
