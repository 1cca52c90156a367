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

// The DSP controllers read a name byte of 0x80 or more as the start of a new
// command and a 0 as its end, so a name that reaches them is printable ASCII
// (0x20 to 0x7E), spaces allowed.
bool isPrintableAsciiName(const QString& name);
// The name with every other character replaced by '_' (names the program
// derives itself, from a project's file name).
QString printableAsciiName(const QString& name);
// Why a typed name is refused.
QString printableAsciiNameRefusal(const QString& name);
