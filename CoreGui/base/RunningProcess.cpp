#include "base/RunningProcess.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>

bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    // Signal 0 only asks; another account's process answers EPERM.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
