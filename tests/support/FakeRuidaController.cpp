#include "FakeRuidaController.h"

#include "PtyPeerFd.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/RuidaCodec.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <utility>

#include <unistd.h>

namespace {

constexpr quint8 kRegisterCommand = 0xDA;
constexpr quint8 kRead = 0x00;
constexpr quint8 kWrite = 0x01;
constexpr quint8 kMove = 0xD9;
constexpr quint8 kFileCommand = 0xE8;
constexpr quint8 kJobStart = 0xD8;
constexpr quint8 kJobEnd = 0xD7; // the job's last command; operand bytes are below 0x80
constexpr quint8 kFileName = 0x01;
constexpr quint8 kFileRecords = 0xE5;
constexpr quint16 kFileCount = 0x0405;
constexpr int kFileRunTime = 0x0710;
constexpr int kReadLength = 4;
constexpr int kWriteLength = 14;
// A serial command of unknown length is complete when the line stays quiet this long.
constexpr int kSerialQuietMs = 20;

// The settings of a controller as shipped, in the registers' raw units
// (thousandths of mm, mm/s and mm/s², millionths of µm steps).
QMap<quint16, qint32> factorySettings()
{
    QMap<quint16, qint32> registers = {
        {0x0004, 0x23},     {0x0005, 200000},   {0x000B, 800},      {0x000C, 30000},    {0x000E, 100000},
        {0x0010, 0x1},      {0x0011, 20000},    {0x0012, 10},       {0x0013, 80},       {0x0017, 20000},
        {0x0018, 10},       {0x0019, 80},       {0x001A, 2000},     {0x001B, 100},      {0x001C, 2000},
        {0x001D, 100},      {0x0200, 2 << 14},  {0x0201, 15000},    {0x0202, 3000000},  {0x0203, 0},
        {0x0209, 1000000},  {0x020A, 3000000},  {0x020E, 5000},     {0x0215, 0},        {0x0216, 0},
        {0x021A, 100},      {0x021B, 100},      {0x021C, 100},      {0x021F, 10000000}, {0x0221, 80000},
        {0x0224, 15000},    {0x0225, 10000000}, {0x0226, 0x0},      {0x022D, 0},        {0x0231, 100000},
        {0x0232, 20000},    {0x0233, 100000},   {0x0234, 15000},    {0x0235, 8000000},  {0x0237, 100},
        {0x0238, 0},        {0x023D, 0x0},      {0x0240, 20000},    {0x0241, 10000},    {0x0242, 20000},
        {0x0243, 10000},    {0x0264, 10},       {0x0265, 50},       {0x030F, 0x0},      {0x0351, 0},
        {0x0352, 0},        {0x002B, 0},        {0x003B, 0},
        // Life-time counters.
        {0x0401, 0},        {0x0402, 0},        {0x0403, 0},        {0x0408, 0},        {0x0411, 0},
        {0x0423, 0},        {0x0433, 0},
        // Scanning-offset tables of laser 1 and laser 2: signature, no entries.
        {0x0544, 0x77885500}, {0x0800, 0x77885500},
    };
    // Axis control (homing on for X and Y), step length, speeds, travel, accelerations.
    const qint32 control[] = {0x8000, 0x8000, 0x0, 0x0};
    const qint32 maxSpeed[] = {500000, 400000, 50000, 50000};
    const qint32 travel[] = {600000, 400000, 100000, 100000};
    for (int axis = 0; axis < 4; ++axis) {
        const quint16 c = quint16(0x0020 + 0x10 * axis);
        registers[c] = control[axis];
        registers[c + 1] = 6329114;
        registers[c + 2] = 0;
        registers[c + 3] = maxSpeed[axis];
        registers[c + 4] = 15000;
        registers[c + 5] = 5000000;
        registers[c + 6] = travel[axis];
        registers[c + 7] = 15000;
        registers[c + 8] = 1000000;
        registers[c + 9] = 5000000;
        registers[c + 0xA] = 0;
    }
    for (int i = 0; i < 16; ++i) {
        for (const int base : {0x0544, 0x0800}) {
            registers[quint16(base + 1 + i)] = 0;
            registers[quint16(base + 17 + i)] = 0;
        }
    }
    return registers;
}

} // namespace

// The part that lives in the controller's thread.
class FakeRuidaControllerCore : public QObject
{
public:
    // The members are children, so that they move into the controller's thread with it.
    explicit FakeRuidaControllerCore(FakeRuidaController& owner)
        : owner(owner), udp(this), stray(this), server(this), serialQuiet(this)
    {
        serialQuiet.setSingleShot(true);
        serialQuiet.setInterval(kSerialQuietMs);
        connect(&serialQuiet, &QTimer::timeout, this, [this] { flushSerial(); });
    }

    ~FakeRuidaControllerCore() override
    {
        notifier.reset();
        if (ptyFd >= 0)
            ::close(ptyFd);
    }

    quint16 listenUdp(quint16 port)
    {
        if (!udp.bind(QHostAddress::LocalHost, port) || !stray.bind(QHostAddress::LocalHost, 0))
            return 0;
        connect(&udp, &QUdpSocket::readyRead, this, [this] {
            while (udp.hasPendingDatagrams())
                takeDatagram(udp.receiveDatagram());
        });
        return udp.localPort();
    }

    quint16 listenTcp()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { takeTcp(socket); });
            }
        });
        return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    }

    bool openPty(const QString& path)
    {
        ptyFd = openRawPtyPeer(path);
        if (ptyFd < 0)
            return false;
        notifier = std::make_unique<QSocketNotifier>(ptyFd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] { takeSerial(); });
        return true;
    }

private:
    using Reply = std::function<void(const QByteArray&)>;

    RuidaCodec codec() const
    {
        QMutexLocker lock(&owner.mutex);
        return RuidaCodec(owner.magic);
    }

    // A datagram: checksum, scrambled command bytes.
    void takeDatagram(const QNetworkDatagram& datagram)
    {
        const struct Taken {
            FakeRuidaController& owner;
            ~Taken() { ++owner.taken; }
        } counted{owner};
        if (!owner.replyFaults.takeRequest())
            return; // lost on its way in
        const QByteArray data = datagram.data();
        quint16 sum = 0;
        for (qsizetype i = 2; i < data.size(); ++i)
            sum = quint16(sum + quint8(data[i]));
        if (data.size() < 2 || quint16((quint8(data[0]) << 8) | quint8(data[1])) != sum) {
            QMutexLocker lock(&owner.mutex);
            ++owner.checksumFailures;
            return;
        }
        const QHostAddress host = datagram.senderAddress();
        const quint16 port = quint16(datagram.senderPort());
        FakeRuidaController::Sender sender;
        {
            QMutexLocker lock(&owner.mutex);
            sender = owner.sender;
        }
        const Reply answer = faulty([this, host, port, sender](const QByteArray& bytes) {
            if (sender != FakeRuidaController::Sender::OwnPort)
                stray.writeDatagram(bytes, host, port);
            if (sender != FakeRuidaController::Sender::OtherPortOnly && udp.writeDatagram(bytes, host, port) > 0)
                ++owner.answered;
        });
        takePacket(data.mid(2), answer);
    }

    void takeTcp(QTcpSocket* socket)
    {
        const QByteArray data = socket->readAll();
        const QPointer<QTcpSocket> alive(socket);
        takePacket(data, faulty([alive](const QByteArray& bytes) {
                       if (alive)
                           alive->write(bytes);
                   }));
    }

    // Every reply of every face passes through the owner's faults on its way.
    Reply faulty(Reply write)
    {
        return [this, write](const QByteArray& bytes) { owner.replyFaults.deliver(this, bytes, write); };
    }

    // Serial: a stream of bare command bytes; nothing is acknowledged.
    void takeSerial()
    {
        char buffer[512];
        const ssize_t n = ::read(ptyFd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        const RuidaCodec plain = codec();
        for (ssize_t i = 0; i < n; ++i)
            serialBytes.append(char(plain.decodeByte(quint8(buffer[i]))));
        splitSerial();
        serialQuiet.start();
    }

    void splitSerial()
    {
        const Reply answer = ptyAnswer();
        while (!serialBytes.isEmpty()) {
            const int length = registerCommandLength(serialBytes);
            if (length == 0)
                return; // wait for the rest
            if (length < 0) {
                // Another command: it ends where the next command byte starts.
                const qsizetype next = nextCommandStart(serialBytes);
                if (next < 0)
                    return;
                handleCommand(serialBytes.left(next), answer);
                serialBytes.remove(0, next);
                owner.ptyTaken += next;
                continue;
            }
            handleCommand(serialBytes.left(length), answer);
            serialBytes.remove(0, length);
            owner.ptyTaken += length;
        }
    }

    void flushSerial()
    {
        if (serialBytes.isEmpty())
            return;
        handleCommand(serialBytes, ptyAnswer());
        owner.ptyTaken += serialBytes.size();
        serialBytes.clear();
    }

    Reply ptyAnswer()
    {
        return faulty([this](const QByteArray& bytes) {
            writeAllToPty(ptyFd, bytes);
            owner.ptyAnswered += bytes.size();
        });
    }

    // The length of a register command at the start, 0 while it is incomplete,
    // -1 for any other command.
    static int registerCommandLength(const QByteArray& bytes)
    {
        if (quint8(bytes[0]) != kRegisterCommand)
            return -1;
        if (bytes.size() < 2)
            return 0;
        const int length = quint8(bytes[1]) == kRead ? kReadLength : quint8(bytes[1]) == kWrite ? kWriteLength : -1;
        return length > 0 && bytes.size() < length ? 0 : length;
    }

    static qsizetype nextCommandStart(const QByteArray& bytes)
    {
        for (qsizetype i = 1; i < bytes.size(); ++i) {
            if (quint8(bytes[i]) & 0x80)
                return i;
        }
        return -1;
    }

    void takePacket(const QByteArray& scrambled, const Reply& answer)
    {
        QByteArray command = scrambled;
        const RuidaCodec plain = codec();
        plain.unscramble(command);
        bool quiet = false;
        std::optional<quint8> wrong;
        {
            QMutexLocker lock(&owner.mutex);
            if (owner.jobPacketsLeft >= 0 && (owner.receiving != FakeRuidaController::Receiving::Nothing ||
                                               startsJob(command)) && owner.jobPacketsLeft-- == 0)
                owner.silent = true;
            quiet = owner.silent || !owner.awayUntil.hasExpired();
            wrong = owner.wrongAck;
        }
        if (!quiet)
            answer(QByteArray(1, char(wrong ? *wrong : plain.ackByte())));
        handleCommand(command, answer);
    }

    void handleCommand(const QByteArray& command, const Reply& answer)
    {
        QMutexLocker lock(&owner.mutex);
        owner.received.append(command);
        if (takeJobBytes(command))
            return;
        if (command == QByteArray("\xD8\x01", 2)) { // stop: whatever runs ends at once
            owner.stopArrivals.append(owner.clock.elapsed());
            owner.scriptedUntil = QDeadlineTimer();
        }
        const bool away = owner.silent || !owner.awayUntil.hasExpired();
        if (!command.isEmpty() && quint8(command[0]) == kMove)
            move(command);
        if (!command.isEmpty() && quint8(command[0]) == kFileCommand)
            fileCommand(command);
        if (command.size() >= 2 && quint8(command[0]) == kFileRecords && !away) {
            const QByteArray reply = recordsReply(command);
            lock.unlock();
            if (!reply.isEmpty())
                answer(scrambled(reply));
            return;
        }
        if (command.size() < 2 || quint8(command[0]) != kFileCommand || quint8(command[1]) != kFileName || away) {
            if (command.size() < kReadLength || quint8(command[0]) != kRegisterCommand)
                return;
        } else {
            const int n = read14(command, 2);
            QByteArray reply = command.left(4);
            if (n >= 1 && n <= owner.store.size())
                reply.append(owner.store.at(n - 1).name);
            reply.append('\0');
            lock.unlock();
            answer(scrambled(reply));
            return;
        }
        const quint16 reg = quint16((quint8(command[2]) << 8) | quint8(command[3]));
        if (quint8(command[1]) == kWrite && command.size() >= kWriteLength) {
            owner.registers[reg] = decodePacked32(command, 4);
            return;
        }
        if (quint8(command[1]) != kRead)
            return;
        owner.reads.append(reg);
        if (away || owner.registerReadsLeft == 0)
            return;
        if (owner.registerReadsLeft > 0)
            --owner.registerReadsLeft;
        QByteArray reply;
        reply.append(char(kRegisterCommand)).append(char(kWrite));
        appendBigEndian16(reply, reg);
        if (owner.texts.contains(reg))
            reply.append(owner.texts.value(reg)).append('\0');
        else
            appendPacked32(reply, registerRead(reg));
        FakeRuidaController::HeldReply& held = owner.held;
        QByteArray late;
        if (held.armed && held.bytes.isEmpty() && reg == held.reg) {
            held.bytes = scrambled(reply);
            return;
        }
        if (held.armed && !held.bytes.isEmpty() && reg == held.releasedBy) {
            late = std::exchange(held.bytes, {});
            held.armed = false;
        }
        lock.unlock();
        if (!late.isEmpty())
            answer(late);
        answer(scrambled(reply));
    }

    // Callers hold the owner's mutex from here on.

    static bool startsJob(const QByteArray& command)
    {
        return command.startsWith(QByteArray("\xE8\x02\xE7\x01", 4)) ||
               (command.size() >= 2 && quint8(command[0]) == kJobStart && quint8(command[1]) >= 0x10 &&
                quint8(command[1]) <= 0x12);
    }

    // A job's bytes, or the packet that begins one; false for any other command.
    bool takeJobBytes(const QByteArray& command)
    {
        using Receiving = FakeRuidaController::Receiving;
        if (owner.receiving == Receiving::Nothing) {
            if (command.startsWith(QByteArray("\xE8\x02\xE7\x01", 4))) {
                const qsizetype end = command.indexOf('\0', 4);
                owner.incomingName = command.mid(4, end < 0 ? -1 : end - 4);
                owner.receiving = Receiving::Store;
                owner.incoming.clear();
                return true;
            }
            if (!startsJob(command))
                return false;
            owner.receiving = Receiving::Run;
            owner.incoming.clear();
        }
        if (command == QByteArray("\xE7\x00\xD7", 3)) {
            owner.receiving = Receiving::Nothing;
            ++owner.aborts;
            return true;
        }
        owner.incoming.append(command);
        if (quint8(owner.incoming.back()) != kJobEnd)
            return true;
        if (owner.receiving == Receiving::Run) {
            owner.runJobs.append({owner.incoming, decodeRuidaJob(owner.incoming)});
            if (owner.jobRunMs > 0) { // the job marks for a while
                owner.scriptedStatus = FakeRuidaController::kRunning;
                owner.scriptedUntil.setRemainingTime(owner.jobRunMs);
            }
        } else {
            owner.store.append({owner.incomingName, 0, 0});
            owner.storedJobs[owner.incomingName] = owner.incoming;
        }
        owner.receiving = Receiving::Nothing;
        return true;
    }

    QByteArray scrambled(const QByteArray& plain) const
    {
        const RuidaCodec scramble(owner.magic);
        QByteArray out;
        for (const char byte : plain)
            out.append(char(scramble.encodeByte(quint8(byte))));
        return out;
    }

    static int read14(const QByteArray& bytes, int at)
    {
        if (bytes.size() < at + 2)
            return 0;
        return (quint8(bytes[at]) << 7) | quint8(bytes[at + 1]);
    }

    qint32 registerRead(quint16 reg) const
    {
        if (reg == FakeRuidaController::kStatus && !owner.scriptedUntil.hasExpired())
            return owner.scriptedStatus;
        if (reg == kFileCount)
            return qint32(owner.store.size());
        const int n = int(reg) - kFileRunTime;
        if (n >= 1 && n <= owner.store.size())
            return owner.store.at(n - 1).runTimeMs;
        return owner.registers.value(reg);
    }

    // D9 axis flag value [value]: flag 02 moves relative to the head.
    void move(const QByteArray& command)
    {
        if (command.size() < 8)
            return;
        const quint8 axis = quint8(command[1]);
        const bool relative = quint8(command[2]) == 0x02;
        const auto apply = [&](quint16 reg, qint32 value) {
            owner.registers[reg] = relative ? owner.registers.value(reg) + value : value;
        };
        const qint32 first = decodePacked32(command, 3);
        switch (axis) {
        case 0x00: apply(FakeRuidaController::kPositionX, first); break;
        case 0x01: apply(FakeRuidaController::kPositionY, first); break;
        case 0x02: apply(FakeRuidaController::kPositionZ, first); break;
        case 0x03: apply(FakeRuidaController::kPositionU, first); break;
        case 0x10:
            apply(FakeRuidaController::kPositionX, first);
            apply(FakeRuidaController::kPositionY, decodePacked32(command, 8));
            break;
        default: break;
        }
    }

    void fileCommand(const QByteArray& command)
    {
        if (command.size() < 4)
            return;
        const int n = read14(command, 2);
        switch (quint8(command[1])) {
        case 0x00: // delete: file n twice, or 00 00 00 00 for all
            if (n == 0) {
                owner.store.clear();
            } else if (n <= owner.store.size()) {
                owner.store.removeAt(n - 1);
                owner.awayUntil = owner.deletionAbsenceMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                               : QDeadlineTimer(owner.deletionAbsenceMs);
            }
            break;
        case 0x03: // run
            if (n >= 1 && n <= owner.store.size())
                ++owner.store[n - 1].runs;
            break;
        default: break;
        }
    }

    // E5 0A a b: the records of files a to b - 1; E5 0B and four words: the
    // 1-based number of the file of that name, 0 for none.
    QByteArray recordsReply(const QByteArray& command) const
    {
        QByteArray reply = command.left(2);
        if (quint8(command[1]) == 0x0A) {
            const int a = read14(command, 2);
            const int b = read14(command, 4);
            for (int n = a; n < b && n >= 1 && n <= owner.store.size(); ++n) {
                const FakeRuidaController::StoredFile& file = owner.store.at(n - 1);
                reply.append(2, '\0');
                QByteArray name = file.name.left(16);
                name.append(16 - name.size(), '\0');
                for (int w = 0; w < 4; ++w)
                    appendPacked32(reply, qint32(qFromBigEndian<quint32>(name.constData() + 4 * w)));
                appendPacked32(reply, file.runTimeMs);
                appendPacked32(reply, file.runs);
            }
            return reply;
        }
        if (quint8(command[1]) == 0x0B && command.size() >= 22) {
            QByteArray name;
            for (int w = 0; w < 4; ++w) {
                const quint32 word = quint32(decodePacked32(command, 2 + 5 * w));
                for (int shift = 24; shift >= 0; shift -= 8)
                    name.append(char((word >> shift) & 0xFF));
            }
            name = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
            int found = 0;
            for (int i = 0; i < owner.store.size() && !found; ++i) {
                if (owner.store.at(i).name == name)
                    found = i + 1;
            }
            appendPacked14(reply, found);
            reply.append('\0');
            return reply;
        }
        return {};
    }

    FakeRuidaController& owner;
    QUdpSocket udp;
    QUdpSocket stray; // another port of the same host
    QTcpServer server;
    QTimer serialQuiet;
    int ptyFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray serialBytes; // unscrambled, not yet a whole command
};

FakeRuidaController::FakeRuidaController(quint8 magicByte) : magic(magicByte)
{
    clock.start();
    registers = factorySettings();
    registers.insert(kHardwareId, qint32(0x65000000));
    registers.insert(kStatus, 0);
    registers.insert(kFreeMemory, 16 * 1024 * 1024);
    core = std::make_unique<FakeRuidaControllerCore>(*this);
    core->moveToThread(&thread);
    thread.start();
}

FakeRuidaController::~FakeRuidaController()
{
    QMetaObject::invokeMethod(core.get(), [this] { core.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

quint16 FakeRuidaController::listenUdp(quint16 wanted)
{
    quint16 port = 0;
    QMetaObject::invokeMethod(core.get(), [&] { port = core->listenUdp(wanted); }, Qt::BlockingQueuedConnection);
    return port;
}

quint16 FakeRuidaController::listenTcp()
{
    quint16 port = 0;
    QMetaObject::invokeMethod(core.get(), [&] { port = core->listenTcp(); }, Qt::BlockingQueuedConnection);
    return port;
}

bool FakeRuidaController::openPty(const QString& peerPath)
{
    bool opened = false;
    QMetaObject::invokeMethod(core.get(), [&] { opened = core->openPty(peerPath); }, Qt::BlockingQueuedConnection);
    return opened;
}

void FakeRuidaController::setMagic(quint8 value)
{
    QMutexLocker lock(&mutex);
    magic = value;
}

void FakeRuidaController::setRegister(quint16 reg, qint32 value)
{
    QMutexLocker lock(&mutex);
    registers[reg] = value;
}

void FakeRuidaController::setTextRegister(quint16 reg, const QByteArray& text)
{
    QMutexLocker lock(&mutex);
    texts[reg] = text;
}

qint32 FakeRuidaController::registerValue(quint16 reg) const
{
    QMutexLocker lock(&mutex);
    return registers.value(reg);
}

void FakeRuidaController::setSilent(bool value)
{
    QMutexLocker lock(&mutex);
    silent = value;
}

void FakeRuidaController::setWrongAck(std::optional<quint8> byte)
{
    QMutexLocker lock(&mutex);
    wrongAck = byte;
}

void FakeRuidaController::setSender(Sender value)
{
    QMutexLocker lock(&mutex);
    sender = value;
}

void FakeRuidaController::setFiles(const QList<StoredFile>& list)
{
    QMutexLocker lock(&mutex);
    store = list;
}

QList<FakeRuidaController::StoredFile> FakeRuidaController::files() const
{
    QMutexLocker lock(&mutex);
    return store;
}

void FakeRuidaController::setDeletionAbsence(int ms)
{
    QMutexLocker lock(&mutex);
    deletionAbsenceMs = ms;
}

void FakeRuidaController::scriptStatus(qint32 bits, int ms)
{
    QMutexLocker lock(&mutex);
    scriptedStatus = bits;
    scriptedUntil = QDeadlineTimer(ms);
}

void FakeRuidaController::setJobRunTime(int ms)
{
    QMutexLocker lock(&mutex);
    jobRunMs = ms;
}

bool FakeRuidaController::running() const
{
    QMutexLocker lock(&mutex);
    return !scriptedUntil.hasExpired() && (scriptedStatus & kRunning);
}

QList<qint64> FakeRuidaController::stops() const
{
    QMutexLocker lock(&mutex);
    return stopArrivals;
}

QList<QByteArray> FakeRuidaController::commands() const
{
    QMutexLocker lock(&mutex);
    return received;
}

QList<quint16> FakeRuidaController::registerReads() const
{
    QMutexLocker lock(&mutex);
    return reads;
}

int FakeRuidaController::badChecksums() const
{
    QMutexLocker lock(&mutex);
    return checksumFailures;
}

void FakeRuidaController::clearRecord()
{
    QMutexLocker lock(&mutex);
    received.clear();
    reads.clear();
    checksumFailures = 0;
}

bool FakeRuidaController::waitForCommands(int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (commands().size() < count) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void FakeRuidaController::answerRegisterReads(int count)
{
    QMutexLocker lock(&mutex);
    registerReadsLeft = count;
}

void FakeRuidaController::holdReplyOf(quint16 reg, quint16 releasedBy)
{
    QMutexLocker lock(&mutex);
    held = {reg, releasedBy, true, {}};
}

bool FakeRuidaController::holdsAReply() const
{
    QMutexLocker lock(&mutex);
    return held.armed;
}

void FakeRuidaController::loseLinkInJobAfter(int count)
{
    QMutexLocker lock(&mutex);
    jobPacketsLeft = count;
}

QList<FakeRuidaController::ReceivedJob> FakeRuidaController::jobs() const
{
    QMutexLocker lock(&mutex);
    return runJobs;
}

int FakeRuidaController::abortedJobs() const
{
    QMutexLocker lock(&mutex);
    return aborts;
}

QByteArray FakeRuidaController::storedJob(const QByteArray& name) const
{
    QMutexLocker lock(&mutex);
    return storedJobs.value(name);
}
