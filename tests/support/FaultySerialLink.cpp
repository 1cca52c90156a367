#include "FaultySerialLink.h"

#include "PtyPeerFd.h"

#include <QThread>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr char kAbortByte = 0x18;
constexpr int kPollMs = 2;

// Writes every byte to a non-blocking descriptor, waiting for room.
void writeAllWaiting(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd room{fd, POLLOUT, 0};
        if (::poll(&room, 1, 100) <= 0 || (room.revents & (POLLERR | POLLHUP)))
            return;
    }
}
} // namespace

FaultySerialLink::FaultySerialLink() { clock.start(); }

FaultySerialLink::~FaultySerialLink() { stop(); }

bool FaultySerialLink::start(const QString& controllerPath)
{
    stop();
    controllerFd = openRawPtyPeer(controllerPath);
    if (controllerFd < 0 || !programSide.start() || !openProgramPeer())
        return false;
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

bool FaultySerialLink::openProgramPeer()
{
    const int fd = openRawPtyPeer(programSide.peerPath());
    programFd.store(fd);
    return fd >= 0;
}

void FaultySerialLink::stop()
{
    stopping.store(true);
    if (server.joinable())
        server.join();
    if (const int fd = programFd.exchange(-1); fd >= 0)
        ::close(fd);
    if (controllerFd >= 0)
        ::close(controllerFd);
    controllerFd = -1;
    programSide.stop();
}

void FaultySerialLink::unplug()
{
    if (const int fd = programFd.exchange(-1); fd >= 0)
        ::close(fd);
    programSide.stop();
}

bool FaultySerialLink::replug() { return programSide.start() && openProgramPeer(); }

QList<qint64> FaultySerialLink::abortArrivals() const
{
    QMutexLocker lock(&mutex);
    return aborts;
}

qint64 FaultySerialLink::firstAbortFrom(qint64 since) const
{
    for (const qint64 at : abortArrivals())
        if (at >= since)
            return at;
    return -1;
}

void FaultySerialLink::serve()
{
    char buffer[512];
    while (!stopping.load()) {
        const int fromProgram = programFd.load();
        pollfd fds[2] = {{controllerFd, POLLIN, 0}, {fromProgram, POLLIN, 0}};
        ::poll(fds, fromProgram >= 0 ? 2 : 1, kPollMs);
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(controllerFd, buffer, sizeof buffer);
            if (n > 0)
                forwardToProgram(QByteArray(buffer, int(n)));
        }
        if (fromProgram >= 0 && (fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(fromProgram, buffer, sizeof buffer);
            if (n > 0)
                forwardToController(QByteArray(buffer, int(n)));
        }
        deliverDueReplies();
    }
}

void FaultySerialLink::forwardToController(const QByteArray& bytes)
{
    if (const qsizetype count = bytes.count(kAbortByte)) {
        QMutexLocker lock(&mutex);
        for (qsizetype i = 0; i < count; ++i)
            aborts.append(clock.elapsed());
    }
    writeAllWaiting(controllerFd, bytes);
}

// Whole lines pass through the faults, each as one reply.
void FaultySerialLink::forwardToProgram(const QByteArray& bytes)
{
    partialReply += bytes;
    for (qsizetype end = partialReply.indexOf('\n'); end >= 0; end = partialReply.indexOf('\n')) {
        const QByteArray line = partialReply.left(end + 1);
        partialReply.remove(0, end + 1);
        if (line.startsWith('<')) {
            QMutexLocker lock(&mutex);
            if (capturing) { // the link's own question's answer
                capturing = false;
                captured = line;
                continue;
            }
        }
        const ReplyFaults::Delivery delivery = replyFaults.take(line);
        if (!delivery.lost())
            pending.append({clock.elapsed() + delivery.delayMs, delivery.bytes});
    }
}

void FaultySerialLink::deliverDueReplies()
{
    const qint64 now = clock.elapsed();
    while (!pending.isEmpty() && pending.first().dueMs <= now) {
        const QByteArray bytes = pending.takeFirst().bytes;
        writeAllWaiting(programFd.load(), bytes);
    }
}

QByteArray FaultySerialLink::askControllerState(int timeoutMs)
{
    {
        QMutexLocker lock(&mutex);
        capturing = true;
        captured.clear();
    }
    // A realtime byte: the controller takes it between any two bytes of a line.
    writeAllWaiting(controllerFd, QByteArray(1, '?'));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        {
            QMutexLocker lock(&mutex);
            if (!capturing) {
                const QByteArray report = captured.mid(1);
                const qsizetype end = report.indexOf('|');
                return report.left(end < 0 ? report.indexOf('>') : end);
            }
        }
        QThread::msleep(5);
    }
    QMutexLocker lock(&mutex);
    capturing = false;
    return {};
}

void FaultySerialLink::sendToController(const QByteArray& bytes)
{
    writeAllWaiting(controllerFd, bytes);
}
