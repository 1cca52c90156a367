#include "FakeGcodeController.h"

#include <chrono>

namespace {
const QByteArray grblWelcome("Grbl 1.1h ['$' for help]");
} // namespace

FakeGcodeController::FakeGcodeController(Firmware kind) : firmware(kind)
{
    if (firmware == Firmware::Grbl) {
        welcome = grblWelcome;
        statusReport = "<Idle|MPos:0.000,0.000,0.000|FS:0,0>";
        replies.insert("$I", {"[VER:1.1h.20190825:]", "[OPT:VNM,35,255]", "ok"});
        replies.insert("$$", {"$0=10", "$32=1", "$100=80.000", "$110=5000.000 (x max rate, mm/min)", "ok"});
        replies.insert("$#", {"[G54:0.000,0.000,0.000]", "[G28:0.000,0.000,0.000]", "[TLO:0.000]",
                              "[PRB:0.000,0.000,0.000:0]", "ok"});
        replies.insert("$X", {"[MSG:Caution: Unlocked]", "ok"});
    } else {
        welcome = "start";
        statusReport = "X:0.00 Y:0.00 Z:0.00 E:0.00 Count X:0 Y:0 Z:0";
        replies.insert("M114", {statusReport, "ok"});
    }
}

FakeGcodeController::~FakeGcodeController() { stop(); }

bool FakeGcodeController::start()
{
    if (!pty.start() || !peer.open(pty.peerPath()))
        return false;
    clock.start();
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

void FakeGcodeController::stop()
{
    stopping.store(true);
    if (server.joinable())
        server.join();
    peer.close();
    pty.stop();
}

void FakeGcodeController::unplug()
{
    stopping.store(true);
    if (server.joinable())
        server.join();
    peer.close();
    pty.stop();
    std::lock_guard lock(mutex);
    welcomed = false;
    partial.clear();
}

bool FakeGcodeController::replug()
{
    if (!pty.start() || !peer.open(pty.peerPath()))
        return false;
    stopping.store(false);
    server = std::thread([this] { serve(); });
    return true;
}

void FakeGcodeController::setWelcome(const QByteArray& line)
{
    std::lock_guard lock(mutex);
    welcome = line;
}

void FakeGcodeController::setStatusReport(const QByteArray& line)
{
    std::lock_guard lock(mutex);
    statusReport = line;
}

void FakeGcodeController::setReply(const QByteArray& command, const QList<QByteArray>& lines)
{
    std::lock_guard lock(mutex);
    replies.insert(command, lines);
}

void FakeGcodeController::sendLines(const QList<QByteArray>& lines) { write(lines); }

QList<QByteArray> FakeGcodeController::lines() const
{
    std::lock_guard lock(mutex);
    return received;
}

int FakeGcodeController::count(const QByteArray& line) const
{
    std::lock_guard lock(mutex);
    return int(received.count(line));
}

QList<qint64> FakeGcodeController::arrivalTimes(const QByteArray& line) const
{
    std::lock_guard lock(mutex);
    QList<qint64> times;
    for (qsizetype i = 0; i < received.size(); ++i) {
        if (received.at(i) == line)
            times << receivedAt.at(i);
    }
    return times;
}

QByteArray FakeGcodeController::realtimeBytes() const
{
    std::lock_guard lock(mutex);
    return realtime;
}

bool FakeGcodeController::waitForLine(const QByteArray& line, int timeoutMs, int occurrences)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return received.count(line) >= occurrences; });
}

bool FakeGcodeController::waitForRealtime(char byte, int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return realtime.contains(byte); });
}

void FakeGcodeController::clearRecord()
{
    std::lock_guard lock(mutex);
    received.clear();
    receivedAt.clear();
    realtime.clear();
}

bool FakeGcodeController::isRealtime(char byte) const
{
    if (firmware != Firmware::Grbl)
        return false;
    return byte == '\x18' || byte == '!' || byte == '~' || byte == '?' || quint8(byte) >= 0x80;
}

void FakeGcodeController::serve()
{
    while (!stopping.load()) {
        const QByteArray bytes = peer.readFor(10);
        for (const char byte : bytes)
            handleByte(byte);
    }
}

void FakeGcodeController::handleByte(char byte)
{
    if (isRealtime(byte)) {
        {
            std::lock_guard lock(mutex);
            realtime.append(byte);
        }
        changed.notify_all();
        if (byte == '?') {
            write({statusReport});
        } else if (byte == '\x18') {
            write({QByteArray(), welcome});
        }
        return;
    }
    if (byte == '\r')
        return;
    if (byte != '\n') {
        std::lock_guard lock(mutex);
        partial.append(byte);
        return;
    }
    QByteArray line;
    {
        std::lock_guard lock(mutex);
        line = std::exchange(partial, QByteArray());
        received << line;
        receivedAt << clock.elapsed();
    }
    changed.notify_all();
    handleLine(line);
}

void FakeGcodeController::handleLine(const QByteArray& line)
{
    QList<QByteArray> answer;
    {
        std::lock_guard lock(mutex);
        if (!welcomed) {
            welcomed = true;
            answer << welcome;
        }
    }
    answer << answerFor(line);
    write(answer);
}

QList<QByteArray> FakeGcodeController::answerFor(const QByteArray& line) const
{
    std::lock_guard lock(mutex);
    const auto scripted = replies.constFind(line);
    if (scripted != replies.constEnd())
        return *scripted;
    return {"ok"};
}

void FakeGcodeController::write(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    if (bytes.isEmpty())
        return;
    std::lock_guard lock(writeMutex);
    peer.writeAll(bytes, 1000);
}
