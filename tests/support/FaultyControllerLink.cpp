#include "FaultyControllerLink.h"

#include "PtyPeerFd.h"

#include <QThread>

#include <algorithm>
#include <utility>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

FaultyControllerLink::FaultyControllerLink() { clock.start(); }

FaultyControllerLink::~FaultyControllerLink() { stop(); }

bool FaultyControllerLink::startController(const QString& controllerPath)
{
    stop();
    controllerFd = openRawPtyPeer(controllerPath);
    return controllerFd >= 0;
}

bool FaultyControllerLink::start(const QString& controllerPath)
{
    if (!startController(controllerPath) || !programSide.start() || !openProgramPeer())
        return false;
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

bool FaultyControllerLink::startTcp(const QString& controllerPath)
{
    if (!startController(controllerPath))
        return false;
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 1) != 0 || ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    listeningPort = ntohs(address.sin_port);
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

bool FaultyControllerLink::openProgramPeer()
{
    const int fd = openRawPtyPeer(programSide.peerPath());
    programFd.store(fd);
    return fd >= 0;
}

void FaultyControllerLink::stop()
{
    stopping.store(true);
    if (server.joinable())
        server.join();
    if (const int fd = programFd.exchange(-1); fd >= 0)
        ::close(fd);
    if (controllerFd >= 0)
        ::close(controllerFd);
    controllerFd = -1;
    if (listenFd >= 0)
        ::close(listenFd);
    listenFd = -1;
    programSide.stop();
}

void FaultyControllerLink::unplug()
{
    if (const int fd = programFd.exchange(-1); fd >= 0)
        ::close(fd);
    programSide.stop();
}

bool FaultyControllerLink::replug() { return programSide.start() && openProgramPeer(); }

QList<qint64> FaultyControllerLink::abortArrivals() const
{
    QMutexLocker lock(&mutex);
    return aborts;
}

qint64 FaultyControllerLink::firstAbortFrom(qint64 since) const
{
    for (const qint64 at : abortArrivals())
        if (at >= since)
            return at;
    return -1;
}

void FaultyControllerLink::serve()
{
    char buffer[512];
    while (!stopping.load()) {
        if (listenFd >= 0 && programFd.load() < 0)
            acceptProgram();
        const int fromProgram = programFd.load();
        pollfd fds[2] = {{controllerFd, POLLIN, 0}, {fromProgram, POLLIN, 0}};
        ::poll(fds, fromProgram >= 0 ? 2 : 1, kPollMs);
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(controllerFd, buffer, sizeof buffer);
            if (n > 0)
                forwardToProgram(QByteArray(buffer, int(n)));
        }
        if (fromProgram >= 0 && (fds[1].revents & (POLLIN | POLLHUP)))
            readProgram(fromProgram, buffer, sizeof buffer);
        deliverDueReplies();
    }
}

void FaultyControllerLink::acceptProgram()
{
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0)
        programFd.store(fd);
}

void FaultyControllerLink::readProgram(int fd, char* buffer, qsizetype size)
{
    const ssize_t n = ::read(fd, buffer, size_t(size));
    if (n > 0) {
        forwardToController(QByteArray(buffer, int(n)));
    } else if (n == 0 && listenFd >= 0) {
        // The program closed its connection: the bridge waits for the next.
        ::close(programFd.exchange(-1));
        pending.clear();
    }
}

void FaultyControllerLink::forwardToController(const QByteArray& bytes)
{
    {
        QMutexLocker lock(&mutex);
        for (const char byte : bytes) {
            if (byte == kAbortByte)
                aborts.append(clock.elapsed());
            countByteToController(byte, true);
        }
    }
    writeAllWaiting(controllerFd, bytes);
}

void FaultyControllerLink::countByteToController(char byte, bool fromProgram)
{
    if (byte == kAbortByte) {
        // A soft reset empties the controller's buffer.
        unansweredLines.clear();
        unansweredBytes = partialLine = 0;
        return;
    }
    if (byte == '?' || byte == '!' || byte == '~' || quint8(byte) >= 0x80)
        return; // realtime bytes never enter the buffer
    ++partialLine;
    if (byte == '\n' || byte == '\r') {
        unansweredLines.append(std::exchange(partialLine, 0));
        unansweredBytes += unansweredLines.last();
        if (fromProgram)
            programLineTimes.append(clock.elapsed());
    }
    peakUnanswered = std::max(peakUnanswered, unansweredBytes + partialLine);
}

void FaultyControllerLink::countControllerLine(const QByteArray& line)
{
    QMutexLocker lock(&mutex);
    if (line.startsWith("Grbl ")) { // a restart empties the buffer
        unansweredLines.clear();
        unansweredBytes = partialLine = 0;
    } else if (line.startsWith("ALARM:")) {
        ++alarmLines;
    } else if ((line.startsWith("ok") || line.startsWith("error:")) && !unansweredLines.isEmpty()) {
        ++answered;
        unansweredBytes -= unansweredLines.takeFirst();
    }
}

// Whole lines pass through the faults, each as one reply.
void FaultyControllerLink::forwardToProgram(const QByteArray& bytes)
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
        countControllerLine(line);
        const int addedBefore = replyFaults.addedCount();
        const ReplyFaults::Delivery delivery = replyFaults.take(line);
        if (!delivery.lost())
            pending.append({clock.elapsed() + delivery.delayMs, delivery.bytes, replyFaults.addedCount() > addedBefore});
    }
}

void FaultyControllerLink::deliverDueReplies()
{
    {
        QMutexLocker lock(&mutex);
        for (const Pending& stray : std::exchange(injected, {})) {
            const auto at = std::upper_bound(pending.begin(), pending.end(), stray.dueMs,
                                             [](qint64 due, const Pending& reply) { return due < reply.dueMs; });
            pending.insert(at, stray);
        }
    }
    const qint64 now = clock.elapsed();
    const int bunch = bunchMs.load();
    if (bunch > 0) {
        qsizetype waiting = 0;
        for (const Pending& reply : pending)
            waiting += reply.dueMs <= now ? reply.bytes.size() : 0;
        const int packet = bunchBytes.load();
        if (now < nextBunchAt && (packet == 0 || waiting < packet))
            return;
        nextBunchAt = (now / bunch + 1) * bunch;
    }
    // What is due goes in one write: read together, as a bunch is.
    QByteArray bytes;
    bool added = false;
    while (!pending.isEmpty() && pending.first().dueMs <= now) {
        const Pending due = pending.takeFirst();
        bytes += due.bytes;
        added = added || due.added;
        if (bunch == 0) { // one write each
            writeAllWaiting(programFd.load(), std::exchange(bytes, QByteArray()));
            if (std::exchange(added, false))
                noteAddition();
        }
    }
    if (bytes.isEmpty())
        return;
    writeAllWaiting(programFd.load(), bytes);
    if (added)
        noteAddition();
}

void FaultyControllerLink::noteAddition()
{
    QMutexLocker lock(&mutex);
    additionAt = clock.elapsed();
    additions.append(additionAt);
}

void FaultyControllerLink::injectStrays(int count, int apartMs)
{
    QMutexLocker lock(&mutex);
    for (int i = 0; i < count; ++i)
        injected.append({clock.elapsed() + qint64(i) * apartMs, QByteArrayLiteral("ok\r\n"), true});
}

void FaultyControllerLink::bunchReplies(int periodMs, int packetBytes)
{
    bunchBytes.store(packetBytes);
    bunchMs.store(periodMs);
}

QList<qint64> FaultyControllerLink::additionTimes() const
{
    QMutexLocker lock(&mutex);
    return additions;
}

int FaultyControllerLink::programLinesFrom(qint64 since) const
{
    QMutexLocker lock(&mutex);
    return int(std::count_if(programLineTimes.begin(), programLineTimes.end(), [since](qint64 at) { return at >= since; }));
}

qint64 FaultyControllerLink::lastAdditionAt() const
{
    QMutexLocker lock(&mutex);
    return additionAt;
}

int FaultyControllerLink::answeredLines() const
{
    QMutexLocker lock(&mutex);
    return answered;
}

int FaultyControllerLink::alarms() const
{
    QMutexLocker lock(&mutex);
    return alarmLines;
}

int FaultyControllerLink::peakUnansweredBytes() const
{
    QMutexLocker lock(&mutex);
    return peakUnanswered;
}

QByteArray FaultyControllerLink::askControllerState(int timeoutMs)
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

void FaultyControllerLink::sendToController(const QByteArray& bytes)
{
    {
        QMutexLocker lock(&mutex);
        for (const char byte : bytes)
            countByteToController(byte, false);
    }
    writeAllWaiting(controllerFd, bytes);
}
