#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

// The environment for a copy of this test program that runs chosen cases:
// this process's own, without GoogleTest's shard choice, so that the copy
// runs every case of its filter whichever shard started it.
inline QProcessEnvironment childTestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    return environment;
}

// Starts a copy of this test program that runs one case on the offscreen
// platform with the given variables added, and waits until the case prints
// "ready" on a line of its own. Returns what it printed so far; on a case that
// never got ready, the text lacks "ready\n" (its errors follow).
inline QByteArray startChildCase(QProcess& child, const QString& testName, const QProcessEnvironment& variables)
{
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(variables);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    QByteArray output;
    if (!child.waitForStarted(10000))
        return output;
    while (!output.contains("ready\n") && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    if (!output.contains("ready\n"))
        output += child.readAllStandardError();
    return output;
}

// Runs a copy of this test program's one case on the offscreen platform with
// the given variables added, to its end (a case that kills itself, or is
// killed, ends as a crash). Returns what it printed; false in ended when it
// did not end within the time.
struct ChildCaseEnd {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QByteArray output;
};
inline ChildCaseEnd runChildCase(const QString& testName, const QProcessEnvironment& variables, int timeoutMs)
{
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(variables);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    ChildCaseEnd end;
    end.ended = child.waitForFinished(timeoutMs);
    end.status = child.exitStatus();
    end.output = child.readAllStandardOutput() + child.readAllStandardError();
    return end;
}
