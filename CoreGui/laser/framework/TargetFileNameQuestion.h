#pragma once

#include <QString>

#include <functional>
#include <optional>

// How a driver asks the user for the name under which a job is stored in the
// controller's memory: the program installs a handler that shows its name
// dialog (tests install answers). Without a handler the default name stands.
// The answer is the chosen name, or nothing when the user cancelled. GUI thread only.
using TargetFileNameHandler = std::function<std::optional<QString>(
    const QString& title, const QString& prompt, const QString& defaultName, int maxLength, bool overwrite)>;
void setTargetFileNameHandler(TargetFileNameHandler handler);
std::optional<QString> askTargetFileName(const QString& title, const QString& prompt, const QString& defaultName,
                                         int maxLength, bool overwrite);
