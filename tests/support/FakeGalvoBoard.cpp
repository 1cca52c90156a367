#include "FakeGalvoBoard.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

constexpr int kRecord = 12;
constexpr int kList = 3072;

enum : quint16 {
    ExecuteList = 0x0005,
    QueryStatus = 0x0007,
    QueryBoard = 0x0009,
    GetPosition = 0x000C,
    GotoPosition = 0x000D,
    CorrectionEntry = 0x0010,
    ResumeList = 0x0013,
    StopExecution = 0x001F,
    PauseList = 0x0020,
    ReadInputs = 0x0025,
    HomeAxis = 0x0028,
    MoveAxis = 0x0029,
    GetAxisPosition = 0x002A,
    ReadConfigWord = 0x0069,
};

GalvoBoardRecord parse(const char* bytes)
{
    GalvoBoardRecord r;
    auto word = [bytes](int i) { return quint16(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8); };
    r.op = word(0);
    for (int i = 0; i < 5; ++i)
        r.p[i] = word(i + 1);
    return r;
}

} // namespace

FakeGalvoBoard::FakeGalvoBoard(FakeUsbRecord& usb, bool withFirmware) : record(usb)
{
    clock.start();
    entry = UsbDeviceEntry{0, 1, 7, 0x9588, quint16(withFirmware ? 0x9899 : 0x9980)};
    const std::lock_guard guard(record.lock);
    enumerate(entry.productId);
}

FakeGalvoBoard::FakeGalvoBoard(FakeUsbRecord& usb, GalvoBoardPersonality kind) : record(usb), personality(kind)
{
    clock.start();
    entry = UsbDeviceEntry{0, 1, 7, 0x9588, quint16(kind == GalvoBoardPersonality::EzCad3 ? 0x9979 : 0x9899)};
    const std::lock_guard guard(record.lock);
    enumerate(entry.productId);
}

void FakeGalvoBoard::enumerate(quint16 id)
{
    product = id;
    entry.productId = id;
    record.devices = {entry};
}

void FakeGalvoBoard::setSignature(quint8 first, quint8 second, quint8 boardByte4)
{
    const std::lock_guard guard(record.lock);
    signature[0] = first;
    signature[1] = second;
    boardByte = boardByte4;
}

void FakeGalvoBoard::setInputs(quint16 word)
{
    const std::lock_guard guard(record.lock);
    inputs = word;
}

void FakeGalvoBoard::setListRunMs(int ms)
{
    const std::lock_guard guard(record.lock);
    listRunMs = ms;
}

void FakeGalvoBoard::holdLists(bool on)
{
    const std::lock_guard guard(record.lock);
    held = on;
}

void FakeGalvoBoard::setNotReadyForMs(int ms)
{
    const std::lock_guard guard(record.lock);
    notReadyUntil = clock.elapsed() + ms;
}

void FakeGalvoBoard::setNotReadyAfterNextListMs(int ms)
{
    const std::lock_guard guard(record.lock);
    notReadyAfterListMs = ms;
}

void FakeGalvoBoard::setAxisRunMs(int ms)
{
    const std::lock_guard guard(record.lock);
    axisRunMs = ms;
}

void FakeGalvoBoard::setPosition(quint16 x, quint16 y)
{
    const std::lock_guard guard(record.lock);
    posX = x;
    posY = y;
}

void FakeGalvoBoard::setAxisPosition(int steps)
{
    const std::lock_guard guard(record.lock);
    axisPosition = steps;
}

void FakeGalvoBoard::cutReplies(quint16 op, int length, int count)
{
    const std::lock_guard guard(record.lock);
    faults << ScriptedFault{ReplyFault::Cut, op, count, length};
}

void FakeGalvoBoard::delayReplies(quint16 op, int ms, int count)
{
    const std::lock_guard guard(record.lock);
    faults << ScriptedFault{ReplyFault::Delay, op, count, ms};
}

void FakeGalvoBoard::garbleReplies(quint16 op, int count)
{
    const std::lock_guard guard(record.lock);
    faults << ScriptedFault{ReplyFault::Garble, op, count, 0};
}

int FakeGalvoBoard::garbledRepliesTaken() const
{
    const std::lock_guard guard(record.lock);
    return garbledTaken;
}

void FakeGalvoBoard::failListWrites(int after, int count, ListWriteFault how)
{
    const std::lock_guard guard(record.lock);
    listWritesBeforeFault = after;
    listWritesToFail = count;
    listWriteFault = how;
}

int FakeGalvoBoard::failedListWrites() const
{
    const std::lock_guard guard(record.lock);
    return listWritesFailed;
}

bool FakeGalvoBoard::takesBulkWrite(const QByteArray& bytes, int& status, int& taken)
{
    if (bytes.size() != kList || listWritesToFail == 0)
        return true;
    if (listWritesBeforeFault > 0) {
        --listWritesBeforeFault;
        return true;
    }
    if (listWritesToFail > 0)
        --listWritesToFail;
    ++listWritesFailed;
    ordered << GalvoBoardRecord{failedListMarker, {}};
    const bool cut = listWriteFault == ListWriteFault::Short;
    status = cut ? UsbSuccess : UsbTimeout;
    taken = cut ? kList / 2 : 0;
    return false;
}

void FakeGalvoBoard::setSilent(bool on)
{
    const std::lock_guard guard(record.lock);
    silent = on;
    if (on)
        replies.clear();
}

void FakeGalvoBoard::unplug()
{
    const std::lock_guard guard(record.lock);
    // As with a real device, the open handle stays until it is closed; its
    // transfers find nobody there.
    plugged = false;
    record.devices.clear();
    replies.clear();
}

void FakeGalvoBoard::replug(bool stillMarking)
{
    const std::lock_guard guard(record.lock);
    plugged = true;
    if (!stillMarking)
        running = paused = false;
    enumerate(product);
}

qint64 FakeGalvoBoard::nowMs() const
{
    const std::lock_guard guard(record.lock);
    return clock.elapsed();
}

qint64 FakeGalvoBoard::firstCommandFrom(quint16 op, qint64 since) const
{
    const std::lock_guard guard(record.lock);
    for (qsizetype i = 0; i < received.size(); ++i)
        if (received[i].op == op && receivedAt[i] >= since)
            return receivedAt[i];
    return -1;
}

QList<GalvoBoardRecord> FakeGalvoBoard::commands() const
{
    const std::lock_guard guard(record.lock);
    return received;
}

QList<qint64> FakeGalvoBoard::arrivals() const
{
    const std::lock_guard guard(record.lock);
    return receivedAt;
}

QList<GalvoBoardRecord> FakeGalvoBoard::traffic() const
{
    const std::lock_guard guard(record.lock);
    return ordered;
}

QList<quint16> FakeGalvoBoard::opcodes() const
{
    QList<quint16> ops;
    for (const GalvoBoardRecord& r : commands())
        ops << r.op;
    return ops;
}

int FakeGalvoBoard::count(quint16 op) const
{
    return int(opcodes().count(op));
}

QList<QList<GalvoBoardRecord>> FakeGalvoBoard::lists() const
{
    const std::lock_guard guard(record.lock);
    return decoded;
}

QList<GalvoBoardRecord> FakeGalvoBoard::listRecords(quint16 op) const
{
    QList<GalvoBoardRecord> out;
    for (const QList<GalvoBoardRecord>& list : lists())
        for (const GalvoBoardRecord& r : list)
            if (r.op == op)
                out << r;
    return out;
}

bool FakeGalvoBoard::executing() const
{
    const std::lock_guard guard(record.lock);
    return running && (paused || held || clock.elapsed() < busyUntil);
}

void FakeGalvoBoard::holdNextListWith(quint16 op)
{
    heldOp.store(op);
    listHold.store(ListHold::Armed);
}

void FakeGalvoBoard::releaseListWrite()
{
    {
        const std::lock_guard guard(holdMutex);
        listHold.store(ListHold::None);
    }
    holdReleased.notify_all();
}

void FakeGalvoBoard::holdListWrite(const QList<GalvoBoardRecord>& list)
{
    const quint16 op = heldOp.load();
    if (std::none_of(list.begin(), list.end(), [op](const GalvoBoardRecord& r) { return r.op == op; }))
        return;
    std::unique_lock lock(holdMutex);
    ListHold armed = ListHold::Armed;
    if (!listHold.compare_exchange_strong(armed, ListHold::Holding))
        return;
    holdReleased.wait(lock, [this] { return listHold.load() != ListHold::Holding; });
}

void FakeGalvoBoard::bulkWritten(const QByteArray& bytes)
{
    if (!plugged)
        return;
    if (bytes.size() == kList) {
        QList<GalvoBoardRecord> list;
        for (int at = 0; at < kList; at += kRecord)
            list << parse(bytes.constData() + at);
        holdListWrite(list);
        decoded << list;
        ordered << GalvoBoardRecord{listMarker, {list.first().op, 0, 0, 0, 0}};
        if (notReadyAfterListMs > 0)
            notReadyUntil = clock.elapsed() + std::exchange(notReadyAfterListMs, 0);
        if (personality == GalvoBoardPersonality::EzCad3)
            return listReceivedEz3();
        ++listsSinceExecute;
        if (running)
            busyUntil = std::max(busyUntil, clock.elapsed()) + listRunMs;
        return;
    }
    for (int at = 0; at + kRecord <= bytes.size(); at += kRecord) {
        const GalvoBoardRecord r = parse(bytes.constData() + at);
        received << r;
        receivedAt << clock.elapsed();
        ordered << r;
        if (personality == GalvoBoardPersonality::EzCad3)
            answerEz3(r);
        else
            answer(r);
    }
}

quint8 FakeGalvoBoard::statusByte()
{
    const qint64 now = clock.elapsed();
    quint8 bits = now < notReadyUntil ? 0x00 : 0x20; // ready for another list
    if (running && (paused || held || now < busyUntil))
        bits |= 0x04;
    else
        running = false;
    if (paused)
        bits |= 0x08;
    if (now < axisUntil)
        bits |= 0x40;
    return bits;
}

void FakeGalvoBoard::queueReply(quint16 op, quint16 a, quint16 b, quint8 extra4, quint8 extra5)
{
    QByteArray reply(8, '\0');
    reply[2] = char(a & 0xFF);
    reply[3] = char(a >> 8);
    reply[4] = char(extra4 ? extra4 : b & 0xFF);
    reply[5] = char(extra5 ? extra5 : b >> 8);
    reply[6] = char(statusByte());
    deliver(op, reply);
}

void FakeGalvoBoard::deliver(quint16 op, QByteArray reply)
{
    if (silent)
        return;
    qint64 due = clock.elapsed();
    bool garbled = false;
    for (ScriptedFault& fault : faults) {
        if (fault.op != op || fault.count <= 0)
            continue;
        --fault.count;
        switch (fault.kind) {
        case ReplyFault::Cut:
            if (fault.value == 0)
                return;
            reply.truncate(fault.value);
            break;
        case ReplyFault::Delay:
            due += fault.value;
            break;
        case ReplyFault::Garble:
            for (char& byte : reply)
                byte = char(~byte);
            garbled = true;
            break;
        }
        break;
    }
    const ReplyFaults::Delivery delivery = sharedFaults.take(reply);
    if (delivery.lost())
        return;
    replies << PendingReply{delivery.bytes, due + delivery.delayMs, garbled};
}

void FakeGalvoBoard::answer(const GalvoBoardRecord& r)
{
    const qint64 now = clock.elapsed();
    switch (r.op) {
    case CorrectionEntry:
        return; // not answered
    case QueryStatus:
        if (r.p[0] == 1)
            return queueReply(r.op, quint16(signature[0] | signature[1] << 8), 0);
        return queueReply(r.op, 0, 0);
    case QueryBoard:
        return queueReply(r.op, 0, 0, boardByte);
    case GetPosition:
        return queueReply(r.op, posX, posY);
    case GotoPosition:
        posX = r.p[0];
        posY = r.p[1];
        return queueReply(r.op, 0, 0);
    case ReadInputs:
        return queueReply(r.op, quint16(~inputs), 0);
    case ExecuteList:
        // Lists executed while one runs queue behind it.
        busyUntil = std::max(running ? busyUntil : 0, now) + qint64(listRunMs) * std::max(1, listsSinceExecute);
        running = true;
        listsSinceExecute = 0;
        return queueReply(r.op, 0, 0);
    case PauseList:
        if (running && !paused) {
            paused = true;
            pausedAt = now;
        }
        return queueReply(r.op, 0, 0);
    case ResumeList:
        if (paused) {
            paused = false;
            busyUntil += now - pausedAt;
        }
        return queueReply(r.op, 0, 0);
    case StopExecution:
        running = paused = false;
        listsSinceExecute = 0;
        return queueReply(r.op, 0, 0);
    case HomeAxis:
        axisUntil = now + axisRunMs;
        axisPosition = 0;
        return queueReply(r.op, 0, 0);
    case MoveAxis: {
        axisUntil = now + axisRunMs;
        const int magnitude = r.p[0] | (r.p[1] & 0x7FFF) << 16;
        axisPosition = (r.p[1] & 0x8000) ? -magnitude : magnitude;
        return queueReply(r.op, 0, 0);
    }
    case GetAxisPosition: {
        const int magnitude = std::abs(axisPosition);
        const quint8 high = quint8((magnitude >> 16) & 0xFF);
        return queueReply(r.op, quint16(magnitude & 0xFFFF), 0, high ? high : 0,
                          axisPosition < 0 ? 0x80 : 0);
    }
    case ReadConfigWord:
        return queueReply(r.op, quint16(0x1200 + r.p[0]), 0);
    default:
        return queueReply(r.op, 0, 0);
    }
}

QByteArray FakeGalvoBoard::takeReply(int)
{
    if (!plugged || replies.isEmpty() || replies.first().dueMs > clock.elapsed())
        return {};
    const PendingReply reply = replies.takeFirst();
    garbledTaken += reply.garbled ? 1 : 0;
    return reply.bytes;
}

void FakeGalvoBoard::controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16,
                                     const QByteArray& data)
{
    const bool resetOff = requestType == 0x40 && request == 0xA0 && value == 0xE600 && data == QByteArray(1, '\0');
    if (resetOff && product == 0x9980) {
        enumerate(0x9899); // the firmware runs: the board comes back as a running one
        record.opened.reset();
    }
}
