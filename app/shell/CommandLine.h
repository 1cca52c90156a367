#pragma once

#include <QString>
#include <QStringList>

// The program's command line. Options are compared exactly and may appear
// anywhere; the first argument is the program itself.
//   "-d"                 open the debug log at once (as the first argument it
//                        also keeps this copy from handing its file on)
//   "--forcenew"         always start a copy of its own
//   "--prefsdir" folder  the settings folder (see settingsFolderPath)
//   "--devname" name     the device to select at start
//   file                 the last argument left after the options
struct CommandLine {
    static CommandLine parse(const QStringList& arguments);

    bool debugLog = false;
    bool debugLogFirst = false;
    bool forceNew = false;
    QString deviceName;
    QString file;
};

// The arguments of a fresh copy: with keepArguments this copy's own (without
// the program, "--forcenew" and "--prefsdir" with its folder), then
// "--forcenew", "--prefsdir" prefsFolder when one is given, and the file when
// the arguments are not kept.
QStringList newInstanceArguments(const QStringList& current, const QString& prefsFolder, bool keepArguments,
                                 const QString& file);
// Starts a fresh copy of the program with those arguments (startProgramCopy).
void startNewInstance(const QString& prefsFolder, bool keepArguments, const QString& file);
