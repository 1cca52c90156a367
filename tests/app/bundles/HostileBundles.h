#pragma once

#include "TestPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// The hostile bundles of tests/data/make_hostile_bundles.py (its header says
// what each holds), written into folder by /usr/bin/python3.
struct HostileBundles {
    // Why the bundles could not be written: python3 missing (the caller
    // skips) or the script failed (the caller fails). Empty on success.
    QString missing;
    QString failure;

    QString folder;
    QString path(const QString& name) const { return folder + u'/' + name; }
};

inline HostileBundles writeHostileBundles(const QString& folder, const QString& programVersion = QString())
{
    HostileBundles bundles;
    bundles.folder = folder;
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable()) {
        bundles.missing = QStringLiteral("/usr/bin/python3 is missing: run scripts/install-deps");
        return bundles;
    }
    QStringList arguments{testpaths::testData(QStringLiteral("make_hostile_bundles.py")), folder};
    if (!programVersion.isEmpty())
        arguments << QStringLiteral("--program-version") << programVersion;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        bundles.failure = QStringLiteral("make_hostile_bundles.py failed: ") + QString::fromUtf8(process.readAll());
    return bundles;
}
