#pragma once

#include <QString>

#include <functional>

class Protocol;

// How a driver asks the user for the name under which a job is stored in the
// controller's memory: the program installs a handler that shows its name
// dialog (tests install answers). Without a handler the question is answered
// Cancel, as every driver question is. GUI thread only.

// What the dialog shows and, on OK, what the user chose.
struct TargetFileNameRequest {
    QString title;
    QString prompt;
    int maxLength = 0;
    QString name;      // shown cut to maxLength; the entered name on OK
    bool overwrite = false;
    bool canOverwrite = false;
};
// Shows the dialog for the driver; true on OK with the request's name and overwrite set.
using TargetFileNameHandler = std::function<bool(Protocol* driver, TargetFileNameRequest& request)>;
void setTargetFileNameHandler(TargetFileNameHandler handler);
// Asks for the name under which a file is stored in the controller. On OK
// stores the entered name and overwrite state and returns true; on Cancel
// returns false and leaves both as they were.
bool askTargetFileName(Protocol* driver, const QString& title, const QString& prompt, int maxLength, QString& name,
                       bool& overwrite, bool canOverwrite);
