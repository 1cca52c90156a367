#include "FakeXorDspController.h"

#include "PtyPeerFd.h"

#include "laser/dsp/DspValueEncoding.h"

#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTimer>
#include <QUdpSocket>

#include <unistd.h>

namespace {

constexpr quint8 kTopwisdomKey = 0x63;
constexpr quint8 kTrocenKey = 0x7D;
constexpr quint8 kRecordMarker = 0x01;
constexpr quint8 kTopwisdomJob = 0xE2;
constexpr quint8 kTrocenJobEnd = 0xD0;
constexpr int kTopwisdomLengthRecord = 6;
constexpr int kTopwisdomLengthBias = 20;
constexpr int kTopwisdomNameAt = 8;
constexpr int kTopwisdomNameLength = 8;
constexpr int kTrocenNameWords = 15; // three packed words after the name's zero

QByteArray masked(QByteArray bytes, quint8 key)
{
    for (char& byte : bytes)
        byte = char(quint8(byte) ^ key);
    return bytes;
}

quint16 bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

int packed14(const QByteArray& bytes, qsizetype at)
{
    return (quint8(bytes[at]) & 0x7F) << 7 | (quint8(bytes[at + 1]) & 0x7F);
}

// The setting registers of a TopWisdom controller as shipped (thousandths of
// mm, mm/s, mm/s² and mm/s³; hundred-millionths of µm steps).
QMap<quint16, qint32> topwisdomFactorySettings()
{
    QMap<quint16, qint32> registers = {
        {0x0001, 0x00},      {0x000A, 50000},  {0x000B, 1000000000}, {0x000C, 50000}, {0x0010, 0x00},
        {0x0011, 20},        {0x0012, 10},     {0x0013, 80},         {0x0016, 0x01},  {0x0017, 5000},
        {0x0200, 0},         {0x0206, 20},     {0x0209, 200000},     {0x020A, 3000000}, {0x0211, 1000000},
        {0x0212, 100},       {0x0213, 100000}, {0x0214, 0},          {0x0217, 5000000},
    };
    const qint32 maxSpeed[] = {500000, 400000, 50000, 50000, 50000};
    for (int axis = 0; axis < 5; ++axis) {
        const quint16 c = quint16(0x0020 + 0x10 * axis);
        registers[c] = 0x2000; // limits on
        registers[c + 1] = 632911392;
        registers[c + 3] = maxSpeed[axis];
        registers[c + 4] = 15000;
        registers[c + 5] = 3000000;
        registers[c + 6] = axis == 0 ? 600000 : axis == 1 ? 400000 : 100000;
        registers[c + 8] = 50000000;
        registers[quint16(0x0424 + 0x10 * axis)] = 0;
    }
    return registers;
}

// The setting registers of a Trocen controller as shipped.
QMap<quint16, qint32> trocenFactorySettings()
{
    QMap<quint16, qint32> registers = {
        {0x0005, 200000}, {0x000C, 30000},   {0x0070, 10000},   {0x0071, 10000},   {0x0101, 50000},
        {0x0103, 10000},  {0x0104, 10000},   {0x0201, 15000},   {0x0202, 3000000}, {0x0209, 1000000},
        {0x020A, 4000000}, {0x0211, 50000000}, {0x0212, 10},    {0x0214, 80000000}, {0x0225, 6000000},
        {0x057A, 100000}, {0x057B, 20000},
    };
    const qint32 maxSpeed[] = {500000, 400000, 50000, 50000};
    const qint32 accel[] = {5000000, 4000000, 1000000, 1000000};
    for (int axis = 0; axis < 4; ++axis) {
        const quint16 c = quint16(0x0020 + 0x10 * axis);
        registers[c] = 0x2000 | 0x0200; // rising pulse edge, homing positive
        registers[c + 1] = 6329114;
        registers[c + 3] = maxSpeed[axis];
        registers[c + 4] = 15000;
        registers[c + 5] = accel[axis];
        registers[c + 6] = axis == 0 ? 600000 : axis == 1 ? 400000 : 100000;
    }
    return registers;
}

} // namespace

// The USB face: each bulk write is stream bytes; replies queue for bulk reads.
class FakeXorDspStream : public FakeUsbDevice
{
public:
    explicit FakeXorDspStream(FakeXorDspController& owner) : owner(owner) {}

    void bulkWritten(const QByteArray& bytes) override
    {
        QMutexLocker lock(&owner.mutex);
        owner.received << bytes;
        pending += masked(bytes, owner.key);
        FakeXorDspController::Answers answers;
        owner.takeStream(pending, answers);
        const QByteArray reply = answers.reply + answers.separate.join();
        if (!reply.isEmpty() && owner.answering())
            queued += owner.kind == FakeXorDspController::Personality::Trocen ? masked(reply, owner.key) : reply;
    }

    QByteArray takeReply(int maxLength) override
    {
        QMutexLocker lock(&owner.mutex);
        const QByteArray reply = queued.left(maxLength);
        queued.remove(0, reply.size());
        return reply;
    }

private:
    FakeXorDspController& owner;
    QByteArray pending;
    QByteArray queued;
};

// The part that lives in the controller's thread: the datagram and pty faces.
class FakeXorDspControllerCore : public QObject
{
public:
    explicit FakeXorDspControllerCore(FakeXorDspController& owner) : owner(owner), udp(this) {}
    ~FakeXorDspControllerCore() override
    {
        notifier.reset();
        if (ptyFd >= 0)
            ::close(ptyFd);
    }

    quint16 listenUdp()
    {
        if (!udp.bind(QHostAddress::LocalHost, 0))
            return 0;
        connect(&udp, &QUdpSocket::readyRead, this, [this] {
            while (udp.hasPendingDatagrams())
                takeDatagram(udp.receiveDatagram());
        });
        return udp.localPort();
    }

    bool openPty(const QString& path)
    {
        ptyFd = openRawPtyPeer(path);
        if (ptyFd < 0)
            return false;
        notifier = std::make_unique<QSocketNotifier>(ptyFd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] { takePty(); });
        return true;
    }

private:
    void takeDatagram(const QNetworkDatagram& datagram)
    {
        if (!owner.replyFaults.takeRequest())
            return; // lost on its way in
        const QByteArray data = datagram.data();
        QList<QByteArray> replies;
        {
            QMutexLocker lock(&owner.mutex);
            owner.received << data;
            const QByteArray plain = masked(data, owner.key);
            FakeXorDspController::Answers answers;
            if (!owner.takeDatagram(plain, answers))
                return;
            QByteArray reply(2, '\0');
            appendBigEndian16(reply, quint16(bigEndian16(plain.leftJustified(4, '\0'), 2) + 1));
            replies << reply + answers.reply << answers.separate;
            if (owner.kind == FakeXorDspController::Personality::Trocen) {
                for (QByteArray& each : replies)
                    each = masked(each, owner.key);
            }
        }
        const QHostAddress host = datagram.senderAddress();
        const quint16 port = quint16(datagram.senderPort());
        // Every reply passes through the owner's faults on its way.
        for (const QByteArray& reply : replies)
            owner.replyFaults.deliver(this, reply, [this, host, port](const QByteArray& out) { udp.writeDatagram(out, host, port); });
    }

    void takePty()
    {
        char buffer[4096];
        const ssize_t n = ::read(ptyFd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        QByteArray reply;
        {
            QMutexLocker lock(&owner.mutex);
            const QByteArray chunk(buffer, qsizetype(n));
            owner.received << chunk;
            pending += masked(chunk, owner.key);
            FakeXorDspController::Answers answers;
            owner.takeStream(pending, answers);
            reply = answers.reply + answers.separate.join();
            if (reply.isEmpty() || !owner.answering())
                return;
            if (owner.kind == FakeXorDspController::Personality::Trocen)
                reply = masked(reply, owner.key);
        }
        owner.replyFaults.deliver(this, reply, [this](const QByteArray& out) { writeAllToPty(ptyFd, out); });
    }

    FakeXorDspController& owner;
    QUdpSocket udp;
    int ptyFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray pending;
};

FakeXorDspController::FakeXorDspController(Personality personality)
    : kind(personality), key(personality == Personality::Trocen ? kTrocenKey : kTopwisdomKey)
{
    clock.start();
    registers = personality == Personality::Trocen ? trocenFactorySettings() : topwisdomFactorySettings();
    const QMap<quint16, qint32> state = {
        {kWidth, 600000}, {kHeight, 400000}, {kStatus, 0},      {kJobStatus, 0}, {kOriginMode, 0},
        {kFirmware, 0},   {kFileCount, 0},   {kHeadX, 0},       {kHeadY, 0},     {kHeadZ, 0},
        {kHeadU, 0},      {kUserOriginX, 0}, {kUserOriginY, 0}};
    registers.insert(state);
    usb = std::make_shared<FakeXorDspStream>(*this);
    core = std::make_unique<FakeXorDspControllerCore>(*this);
    core->moveToThread(&thread);
    thread.start();
}

FakeXorDspController::~FakeXorDspController()
{
    QMetaObject::invokeMethod(core.get(), [this] { core.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

quint16 FakeXorDspController::listenUdp()
{
    quint16 port = 0;
    QMetaObject::invokeMethod(core.get(), [&] { port = core->listenUdp(); }, Qt::BlockingQueuedConnection);
    return port;
}

bool FakeXorDspController::openPty(const QString& peerPath)
{
    bool opened = false;
    QMetaObject::invokeMethod(core.get(), [&] { opened = core->openPty(peerPath); }, Qt::BlockingQueuedConnection);
    return opened;
}

std::shared_ptr<FakeUsbDevice> FakeXorDspController::usbDevice()
{
    return usb;
}

bool FakeXorDspController::answering()
{
    if (silent || answerLimit == 0)
        return false;
    if (answerLimit > 0)
        --answerLimit;
    return true;
}

bool FakeXorDspController::takeDatagram(const QByteArray& plain, Answers& answers)
{
    if (plain.size() < 3 || plain[0] != '\0' || plain[1] != '\0')
        return false; // another key: the firmware ignores it
    const bool trocen = kind == Personality::Trocen;
    QByteArray body = plain.mid(2);
    if (inJob && trocen) {
        if (bigEndian16(plain, 2) == nextSequence) {
            ++nextSequence;
            body = plain.mid(4);
            takeJobBytes(body);
            return answering();
        }
    }
    // A datagram is whole: an incomplete command at its end is dropped.
    takeStream(body, answers, false);
    return answering();
}

void FakeXorDspController::takeStream(QByteArray& pending, Answers& answers, bool stream)
{
    const bool trocen = kind == Personality::Trocen;
    for (;;) {
        if (inJob) {
            takeJobBytes(pending);
            if (inJob)
                return;
        }
        if (pending.isEmpty())
            return;
        if (trocen && pending[0] == '\0') {
            if (pending.size() < 2)
                return;
            pending.remove(0, 2); // 00 01 opens every command packet
            continue;
        }
        if (!trocen && quint8(pending[0]) == kTopwisdomJob) {
            inJob = true;
            jobLength = -1;
            receivedJobs << ReceivedJob{};
            continue;
        }
        const int length = commandLength(pending, 0);
        if (length == 0)
            return;
        if (length < 0) {
            pending.remove(0, 1);
            continue;
        }
        const QByteArray command = pending.left(length);
        pending.remove(0, length);
        plainCommands << command;
        if (trocen)
            handleTrocen(command, answers);
        else
            handleTopwisdom(command, answers, stream);
    }
}

int FakeXorDspController::commandLength(const QByteArray& bytes, qsizetype at) const
{
    const auto complete = [&](int length) { return at + length <= bytes.size() ? length : 0; };
    const quint8 opcode = quint8(bytes[at]);
    if (at + 1 >= bytes.size())
        return opcode == 0xCE && kind == Personality::Topwisdom ? 1 : 0;
    const quint8 second = quint8(bytes[at + 1]);
    if (kind == Personality::Topwisdom) {
        switch (opcode) {
        case 0xD4: return complete(second == kRecordMarker ? 14 : 4); // a write carries its value twice
        case 0xE1: return complete(second == 0x00 ? 6 : second == 0x04 ? 2 : 4);
        case 0x85: return complete(11);
        case 0xC5: return complete(7);
        case 0xC0: return complete(4);
        case 0xCE: return 1;
        case 0xD1: return complete(second >= 0x40 && second <= 0x47 ? 3 : 2);
        default: return -1;
        }
    }
    switch (opcode) {
    case 0xD7: return complete(second == kRecordMarker ? 9 : 4);
    case 0xD8: return complete(second == 0x72 ? 12 : 2);
    case 0xE7:
        if (second == 0x02) {
            const qsizetype end = bytes.indexOf('\0', at + 4);
            return end < 0 ? 0 : complete(int(end - at + 1) + kTrocenNameWords);
        }
        return complete(second == 0x00 ? 6 : 4);
    default: return -1;
    }
}

void FakeXorDspController::startRun()
{
    receivedJobs.last().started = true;
    if (jobRunMs > 0)
        runningUntil.setRemainingTime(jobRunMs);
}

void FakeXorDspController::stopRun()
{
    stopArrivals << clock.elapsed();
    runningUntil = QDeadlineTimer();
}

bool FakeXorDspController::running() const
{
    QMutexLocker lock(&mutex);
    return !runningUntil.hasExpired();
}

void FakeXorDspController::setJobRunTime(int ms)
{
    QMutexLocker lock(&mutex);
    jobRunMs = ms;
}

QList<qint64> FakeXorDspController::stops() const
{
    QMutexLocker lock(&mutex);
    return stopArrivals;
}

void FakeXorDspController::appendRecord(QByteArray& reply, quint8 opcode, quint16 reg) const
{
    if (!registers.contains(reg))
        return;
    reply.append(char(opcode)).append(char(kRecordMarker));
    appendBigEndian16(reply, reg);
    // A running job shows in its status register.
    appendPacked32(reply, reg == kJobStatus && !runningUntil.hasExpired() ? 1 : registers.value(reg));
}

void FakeXorDspController::handleTopwisdom(const QByteArray& command, Answers& answers, bool stream)
{
    const quint8 opcode = quint8(command[0]);
    if (opcode == 0xD4 && quint8(command[1]) == kRecordMarker) {
        registers[bigEndian16(command, 2)] = decodePacked32(command, 4);
    } else if (opcode == 0xD4) {
        appendRecord(answers.reply, 0xD4, bigEndian16(command, 2));
    } else if (opcode == 0x85) {
        registers[kHeadX] = decodePacked32(command, 1);
        registers[kHeadY] = decodePacked32(command, 6);
        if (stream)
            answers.reply += command;
    } else if (opcode == 0xD1 && quint8(command[1]) == 0x12) {
        registers[kUserOriginX] = registers[kHeadX];
        registers[kUserOriginY] = registers[kHeadY];
    } else if (opcode == 0xD1 && quint8(command[1]) == 0x01) {
        stopRun();
    } else if (opcode == 0xE1) {
        const quint8 what = quint8(command[1]);
        if (what == 0x04) {
            if (!receivedJobs.isEmpty())
                startRun();
            return;
        }
        const int index = packed14(command, 2);
        const bool exists = index >= 0 && index < store.size();
        if (what == 0x01) {
            const QByteArray name = command.left(4) + (exists ? store[index].name : QByteArray()) + '\0';
            if (stream)
                answers.reply += name;
            else
                answers.separate << name;
        } else if (what == 0x06) {
            if (stream)
                answers.reply += command.left(4);
            appendPacked32(answers.reply, exists ? store[index].runningTimeMs : 0);
        } else if (what == 0x00 && exists && !deletesRefused) {
            store.removeAt(index);
            syncFileCount();
        }
    }
}

void FakeXorDspController::handleTrocen(const QByteArray& command, Answers& answers)
{
    const quint8 opcode = quint8(command[0]);
    const quint8 second = quint8(command[1]);
    if (opcode == 0xD7 && second == kRecordMarker) {
        registers[bigEndian16(command, 2)] = decodePacked32(command, 4);
    } else if (opcode == 0xD7) {
        appendRecord(answers.reply, 0xD7, bigEndian16(command, 2));
    } else if (opcode == 0xD8) {
        if (second == 0x72) {
            registers[kHeadX] = decodePacked32(command, 2);
            registers[kHeadY] = decodePacked32(command, 7);
        } else if (second == 0x5E) {
            registers[kHeadX] = registers[kHeadY] = 0;
        } else if (second == 0x55) {
            registers[kUserOriginX] = registers[kHeadX];
            registers[kUserOriginY] = registers[kHeadY];
        } else if (second == 0x43 && !receivedJobs.isEmpty()) {
            startRun();
        } else if (second == 0x45) {
            stopRun();
        }
    } else if (opcode == 0xE7 && second == 0x01) {
        const int number = bigEndian16(command, 2);
        if (number >= 1 && number <= store.size())
            answers.reply += command.left(4) + store[number - 1].name + '\0';
    } else if (opcode == 0xE7 && second == 0x00) {
        const int number = packed14(command, 2);
        if (deletesRefused)
            return;
        if (number == 0)
            store.clear();
        else if (number <= store.size())
            store.removeAt(number - 1);
        syncFileCount();
    } else if (opcode == 0xE7 && second == 0x02) {
        inJob = true;
        nextSequence = 1;
        receivedJobs << ReceivedJob{command.mid(4, command.indexOf('\0', 4) - 4), {}};
    }
}

void FakeXorDspController::takeJobBytes(QByteArray& bytes)
{
    ReceivedJob& job = receivedJobs.last();
    if (kind == Personality::Trocen) {
        const qsizetype end = bytes.indexOf(char(kTrocenJobEnd));
        job.bytes += bytes.left(end < 0 ? bytes.size() : end + 1);
        bytes.remove(0, end < 0 ? bytes.size() : end + 1);
        if (end >= 0)
            finishJob();
        return;
    }
    job.bytes += bytes;
    bytes.clear();
    if (jobLength < 0 && job.bytes.size() >= kTopwisdomLengthRecord)
        jobLength = decodePacked32(job.bytes, 1) + kTopwisdomLengthBias;
    if (jobLength >= 0 && job.bytes.size() >= jobLength) {
        bytes = job.bytes.mid(jobLength);
        job.bytes.truncate(jobLength);
        QByteArray name = job.bytes.mid(kTopwisdomNameAt, kTopwisdomNameLength);
        job.name = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
        finishJob();
    }
}

void FakeXorDspController::finishJob()
{
    inJob = false;
    ReceivedJob& job = receivedJobs.last();
    job.complete = true;
    for (qsizetype i = 0; i < store.size(); ++i) {
        if (store[i].name == job.name) {
            store.removeAt(i);
            break;
        }
    }
    store << StoredFile{job.name, 0};
    syncFileCount();
}

void FakeXorDspController::syncFileCount()
{
    registers[kFileCount] = qint32(store.size());
}

void FakeXorDspController::setKey(quint8 value)
{
    QMutexLocker lock(&mutex);
    key = value;
}

void FakeXorDspController::setRegister(quint16 reg, qint32 value)
{
    QMutexLocker lock(&mutex);
    registers.insert(reg, value);
}

qint32 FakeXorDspController::registerValue(quint16 reg) const
{
    QMutexLocker lock(&mutex);
    return registers.value(reg);
}

void FakeXorDspController::setSilent(bool value)
{
    QMutexLocker lock(&mutex);
    silent = value;
}

void FakeXorDspController::setAnswerLimit(int packets)
{
    QMutexLocker lock(&mutex);
    answerLimit = packets;
}

void FakeXorDspController::setFiles(const QList<StoredFile>& files)
{
    QMutexLocker lock(&mutex);
    store = files;
    syncFileCount();
}

QList<FakeXorDspController::StoredFile> FakeXorDspController::files() const
{
    QMutexLocker lock(&mutex);
    return store;
}

void FakeXorDspController::setDeletesRefused(bool refused)
{
    QMutexLocker lock(&mutex);
    deletesRefused = refused;
}

QList<QByteArray> FakeXorDspController::packets() const
{
    QMutexLocker lock(&mutex);
    return received;
}

QList<QByteArray> FakeXorDspController::commands() const
{
    QMutexLocker lock(&mutex);
    return plainCommands;
}

QList<FakeXorDspController::ReceivedJob> FakeXorDspController::jobs() const
{
    QMutexLocker lock(&mutex);
    return receivedJobs;
}

void FakeXorDspController::clearRecord()
{
    QMutexLocker lock(&mutex);
    received.clear();
    plainCommands.clear();
}
