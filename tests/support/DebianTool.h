#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A Debian tool that reads what we write (unzip, zipinfo, jq, md5sum, cmp).
// Tests skip with the tool's name where it is missing.
struct DebianToolRun {
    int exitCode = -1; // -1: it did not start, crashed or did not end in a minute
    QByteArray output; // standard output
    QByteArray errors; // standard error
};

inline QString debianToolMissing(const QString& tool)
{
    return QStandardPaths::findExecutable(tool).isEmpty()
               ? tool + QStringLiteral(" is missing: run scripts/install-deps")
               : QString();
}

// Runs the tool in folder (the current one when empty) with a UTF-8 locale,
// so that names outside ASCII show as themselves.
inline DebianToolRun runDebianTool(const QString& tool, const QStringList& arguments, const QString& folder = {})
{
    DebianToolRun run;
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}
