#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QtMessageHandler>

// The debug log: every message of the toolkit's message functions goes
// through logMessageHandler, which appends it to "CorvaneLog.txt" (readable
// by its owner only) in the documents folder while the log is on, and hands it on to the handler that
// was installed before. The log is off unless "-d" was given or the user
// switched it on; debugLogFlag (the core's g_debugLog) says whether it is on.
//
// Line form: time of day with milliseconds, two blanks, a level letter (D, W,
// C, F or I), a colon, a blank, the text in UTF-8, and " (function:line)" when
// the message carries its function. Any thread may log; a mutex keeps lines whole.

// Installs logMessageHandler and keeps the handler it replaces.
void installLogMessageHandler();
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Opens (appending) or closes the log. Opening writes a first line with the
// display name and the date, then the file's path; a file that cannot be
// opened leaves the log off and says so. The arguments choose the settings
// folder (the command line as given, before the application object exists).
void setDebugLogEnabled(bool on, const QString& path = QString(),
                       const QStringList& arguments = QCoreApplication::arguments());
// "CorvaneLog.txt" in the documents folder, which is made when it is missing;
// in the settings folder when the documents folder cannot be made; empty when
// neither can.
QString debugLogFilePath(const QStringList& arguments = QCoreApplication::arguments());
