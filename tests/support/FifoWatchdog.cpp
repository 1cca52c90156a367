#include "FifoWatchdog.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoWatchdog::FifoWatchdog(const QString& path, std::chrono::milliseconds grace) : fifoPath(QFile::encodeName(path))
{
    isMade = ::mkfifo(fifoPath.constData(), 0600) == 0;
    if (isMade)
        watcher = std::thread([this, grace] { watch(grace); });
}

FifoWatchdog::~FifoWatchdog()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (watcher.joinable())
        watcher.join();
}

void FifoWatchdog::watch(std::chrono::milliseconds grace)
{
    std::unique_lock lock(mutex);
    if (wake.wait_for(lock, grace, [this] { return stopping; }))
        return;
    // Past the grace period: a writer that can open the FIFO finds a reader
    // still waiting on it (no reader: ENXIO).
    while (!stopping) {
        const int writer = ::open(fifoPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            released = true;
            ::close(writer);
        }
        wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping; });
    }
}
