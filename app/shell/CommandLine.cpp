#include "shell/CommandLine.h"

#include "shell/ApplicationRestart.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace {
const QLatin1String debugLogOption("-d");
const QLatin1String forceNewOption("--forcenew");
const QLatin1String prefsDirOption("--prefsdir");
const QLatin1String deviceNameOption("--devname");
} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    line.debugLogFirst = arguments.size() > 1 && arguments.at(1) == debugLogOption;
    QStringList remaining;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == debugLogOption) {
            line.debugLog = true;
        } else if (argument == forceNewOption) {
            line.forceNew = true;
        } else if (argument == prefsDirOption) {
            ++i; // the folder is settingsFolderPath's
        } else if (argument == deviceNameOption) {
            if (++i < arguments.size())
                line.deviceName = arguments.at(i);
        } else {
            remaining.append(argument);
        }
    }
    if (!remaining.isEmpty())
        line.file = remaining.last();
    return line;
}

QStringList newInstanceArguments(const QStringList& current, const QString& prefsFolder, bool keepArguments,
                                 const QString& file)
{
    QStringList arguments;
    if (keepArguments) {
        for (qsizetype i = 1; i < current.size(); ++i) {
            if (current.at(i) == forceNewOption)
                continue;
            if (current.at(i) == prefsDirOption) {
                ++i;
                continue;
            }
            arguments.append(current.at(i));
        }
    }
    arguments.append(forceNewOption);
    if (!prefsFolder.isEmpty())
        arguments << prefsDirOption << prefsFolder;
    if (!keepArguments && !file.isEmpty())
        arguments.append(file);
    return arguments;
}

void startNewInstance(const QString& prefsFolder, bool keepArguments, const QString& file)
{
    if (!startProgramCopy(newInstanceArguments(QCoreApplication::arguments(), prefsFolder, keepArguments, file)))
        qWarning("Another copy of the program could not be started");
}
