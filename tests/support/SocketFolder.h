#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder for local sockets (and the runtime folders that hold them): under /tmp
// whatever TMPDIR says, since the test run's temporary folder lies deep in the build and a
// local socket's name holds at most 107 bytes. Mode 0700, removed with what it holds on
// destruction, as any QTemporaryDir; `prefix` names it ("AppTests-XXXXXX").
class SocketFolder : public QTemporaryDir
{
public:
    explicit SocketFolder(const QString& prefix = QStringLiteral("corvane"))
        : QTemporaryDir(QStringLiteral("/tmp/") + prefix + QStringLiteral("-XXXXXX"))
    {
    }
};
