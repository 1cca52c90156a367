// Sending a job for the controller to run, and storing it as a named file in
// its memory: the checks before a transfer, the target name, and the packets.
#include "laser/dsp/Protocol_Ruida.h"

#include "base/JsonValueHelpers.h"
#include "base/ProgressReporter.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/dsp/DspTransfer.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <deque>

namespace {

constexpr int kSettleMs = 150;
constexpr quint16 kHardwareIdRegister = 0x057E;
constexpr quint16 kFileCountRegister = 0x0405;
constexpr quint16 kFreeMemoryRegister = 0x0407;
constexpr quint16 kSetUpRegister = 0x0B12;
constexpr qint32 kJobRunning = 0x1;
constexpr quint8 kJobStart = 0xD8; // every job begins with D8
constexpr quint8 kCommandBit = 0x80;
constexpr int kValueEvery = 16;
constexpr int kDeletionReturnTries = 8;
constexpr int kDeletionReturnPauseMs = 250;
constexpr int kAfterUploadPauseMs = 250;
constexpr int kThrottleWindow = 8;
constexpr int kThrottlePauseMs = 5;
constexpr int kFileLimit = 99;
constexpr int kFileLimit8445S = 1000;
const QByteArray kAbortCommand("\xE7\x00\xD7", 3);

// Packet sizes, the two checksum bytes included.
constexpr int kUploadPacket = 1024;
constexpr int kSendPacket = 1002;
constexpr int kSendPacketLy1Gb = 1012;
// Serial, FTDI and packet TCP links carry every packet at this size, send or upload.
constexpr int kStreamPacket = 1026;

QString translated(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("RuidaProtocol", text, disambiguation);
}

QString kilobytes(qint64 bytes, int decimals)
{
    return QString::number(double(bytes) / 1024.0, 'f', decimals);
}

// Keeps the rate of the last packets at or below the link's: each packet's
// size and completion time, over a window of eight.
class TransferThrottle
{
public:
    explicit TransferThrottle(int bytesPerMs) : limit(bytesPerMs) { clock.start(); }

    void packetDone(int size)
    {
        packets.push_back({size, clock.elapsed()});
        if (int(packets.size()) <= kThrottleWindow)
            return;
        const qint64 since = packets.front().doneMs;
        packets.pop_front();
        qint64 bytes = 0;
        for (const Packet& p : packets)
            bytes += p.size;
        const qint64 ms = clock.elapsed() - since;
        if (ms <= 0 || bytes / double(ms) > limit) {
            qDebug().noquote() << QStringLiteral("throttled (%1)").arg(ms <= 0 ? -1.0 : bytes / double(ms));
            QThread::msleep(kThrottlePauseMs);
        }
    }

private:
    struct Packet {
        int size;
        qint64 doneMs;
    };
    std::deque<Packet> packets;
    QElapsedTimer clock;
    int limit;
};

bool isStreamPacketLink(ConnectionKind kind)
{
    return kind == ConnectionKind::Serial || kind == ConnectionKind::CDM || kind == ConnectionKind::TCP_Packet;
}

// The end of the command that starts at `from`: the next byte with its top bit set.
qsizetype commandEnd(const QByteArray& data, qsizetype from)
{
    qsizetype end = from + 1;
    while (end < data.size() && !(quint8(data[end]) & kCommandBit))
        ++end;
    return end;
}

} // namespace

int Protocol_Ruida::SendJob(const QByteArray& data, int machineFileForm, bool)
{
    const int result = transferJob(data, machineFileForm != 0, false, false);
    closeProgress();
    return result;
}

int Protocol_Ruida::UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload, bool machineFileForm)
{
    const int result = transferJob(data, machineFileForm, true, runAfterUpload, name);
    closeProgress();
    if (result == TransferFailed) {
        playFailedTransferSound();
        reportMessage(MsgInfo, translated("File upload failed"));
    } else if (result == TransferOk) {
        reportMessage(MsgInfo, translated("File upload succeeded"));
    }
    return result;
}

// A machine file is scrambled with the magic of the controller it was made
// for, which need not be the one connected now: its first byte, a D8, tells.
QByteArray Protocol_Ruida::plainJob(const QByteArray& data, bool machineFileForm)
{
    if (!machineFileForm || data.isEmpty())
        return data;
    RuidaCodec file;
    file.detectMagic(quint8(data[0]), kJobStart);
    QByteArray plain = data;
    file.unscramble(plain);
    return plain;
}

int Protocol_Ruida::transferJob(const QByteArray& data, bool machineFileForm, bool upload, bool runAfter,
                                const QString& proposedName)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    stopOwed = false; // the user moved on from the last Stop
    const QByteArray job = plainJob(data, machineFileForm);
    qint32 fileCount = 0;
    const int checked = checkBeforeTransfer(job.size(), fileCount);
    if (checked != TransferOk)
        return checked;
    QByteArray name;
    if (upload) {
        const int prepared = prepareUpload(proposedName, fileCount, name);
        if (prepared != TransferOk)
            return prepared;
    }
    if (!sendJobPackets(job, upload))
        return TransferFailed;
    if (!upload)
        return TransferOk;
    QThread::msleep(kAfterUploadPauseMs);
    readRegister(kFileCountRegister);
    if (!runAfter)
        return TransferOk;
    int index = -1;
    const bool looked = findFile(name, index);
    closeProgress();
    return looked && index >= 0 && RunFile(index) ? TransferOk : TransferFailed;
}

// The controller answers, runs no job, has room for the job (or the user
// goes on anyway); the count of its stored files.
int Protocol_Ruida::checkBeforeTransfer(qsizetype size, qint32& fileCount)
{
    qint32 status = 0;
    if (!connection.load() || !probeMagic() || !readStatus(status) || (status & kJobRunning))
        return TransferFailed;
    qint32 freeBytes = 0;
    if (!readRegister(kFreeMemoryRegister, &freeBytes))
        return TransferFailed;
    if (freeBytes < size) {
        playFailedTransferSound();
        const QString text = translated("Your file is %1 Kb, but your controller has only %2 Kb free.  Continue?\n\n"
                                        "(If you are overwriting a file of the same size it is likely safe to ignore "
                                        "this)")
                                 .arg(kilobytes(size, 1), kilobytes(freeBytes, 1));
        if (!showDriverMessage(this, translated("Possible low controller memory"), text, true, true))
            return TransferNothingDone;
    }
    if (!readRegister(kFileCountRegister, &fileCount) || !readRegister(kHardwareIdRegister) ||
        !readRegister(kSetUpRegister) || !probeMagic())
        return TransferFailed;
    return TransferOk;
}

int Protocol_Ruida::prepareUpload(const QString& proposed, qint32 fileCount, QByteArray& name)
{
    const int limit = model == int(RuidaModel::RDC8445S) ? 16 : 8;
    QString chosen = proposedTargetName(proposed, true, limit);
    // A stored file is replaced without asking only once the device says so.
    bool overwrite = false;
    UserDevice* record = device.load();
    if (record)
        readJsonBool(record->Settings, QLatin1StringView("overwriteFileByDefault"), overwrite);
    ProjectDocument* document = currentDocument();
    if (document && document->AskForSendName) {
        if (!askTargetFileName(this, translated("Enter a name for the target file"),
                               translated("Filename: ", "enter filename prompt"), limit, chosen, overwrite, true))
            return TransferNothingDone;
        if (overwrite && record)
            writeJsonBool(record->Settings, QLatin1StringView("overwriteFileByDefault"), true);
    }
    chosen = chosen.toUpper();
    if (chosen.isEmpty() || !isPrintableAsciiName(chosen)) {
        reportMessage(MsgError, printableAsciiNameRefusal(chosen));
        return TransferNothingDone;
    }
    name = chosen.left(limit).toLatin1();
    if (document)
        document->sendName = name;
    int index = -1;
    const bool looked = findFile(name, index);
    closeProgress();
    if (!looked || !Connect())
        return TransferFailed;
    if (index < 0) {
        const int maximum = model == int(RuidaModel::RDC8445S) ? kFileLimit8445S : kFileLimit;
        if (fileCount >= maximum) {
            playFailedTransferSound();
            showDriverMessage(this, translated("Too many files"),
                              translated("Your controller has %1 files stored, and will reject new files unless some "
                                         "are deleted.")
                                  .arg(maximum),
                              false, true);
            return TransferNothingDone;
        }
    } else {
        const int replaced = replaceStoredFile(index, overwrite);
        if (replaced != TransferOk)
            return replaced;
    }
    QByteArray namePacket("\xE8\x02\xE7\x01", 4);
    namePacket.append(name).append('\0');
    return sendPacket(makePacket(namePacket)) ? TransferOk : TransferFailed;
}

// Deletes the stored file of the same name, after asking unless overwriting is
// the device's default; the controller is away while it reorganises its memory.
int Protocol_Ruida::replaceStoredFile(int index, bool overwrite)
{
    if (!overwrite &&
        !showDriverMessage(this, translated("Overwrite?"), translated("File exists already - overwrite it?"), true, true))
        return TransferNothingDone;
    QByteArray command("\xE8\x00", 2);
    appendPacked14(command, index + 1);
    appendPacked14(command, index + 1);
    if (!sendPacket(makePacket(command)))
        return TransferFailed;
    for (int attempt = 1; attempt <= kDeletionReturnTries; ++attempt) {
        QThread::msleep(kDeletionReturnPauseMs);
        const bool back = probeMagic();
        qDebug() << "Waiting for the controller after the deletion, attempt" << attempt << back;
        if (back)
            return TransferOk;
    }
    return TransferFailed;
}

// The packet size, checksum included, for this link and operation.
int Protocol_Ruida::packetLimit(bool upload) const
{
    Connection* transport = connection.load();
    const ConnectionKind kind = transport->GetKind();
    if (isStreamPacketLink(kind))
        return kStreamPacket;
    int limit = upload ? kUploadPacket : model == int(RuidaModel::RDC644XG_LY_1Gb) ? kSendPacketLy1Gb : kSendPacket;
    if (kind == ConnectionKind::UDP) {
        const int mtu = transport->FindLocalInterface();
        if (mtu > 0 && mtu < limit) {
            qDebug() << "MTU changed:" << mtu;
            limit = mtu;
        }
    }
    return limit;
}

// The next packet's command bytes from `at`: a run of the job for an upload;
// for a send whole commands only, the first even when it alone is too long.
QByteArray Protocol_Ruida::nextPacketBytes(const QByteArray& job, qsizetype at, int room, bool upload)
{
    if (upload)
        return job.mid(at, room);
    qsizetype end = commandEnd(job, at);
    while (end < job.size()) {
        const qsizetype next = commandEnd(job, end);
        if (next - at > room)
            break;
        end = next;
    }
    return job.mid(at, end - at);
}

bool Protocol_Ruida::sendJobPackets(const QByteArray& job, bool upload)
{
    Connection* transport = connection.load();
    const int room = packetLimit(upload) - 2;
    const qint64 total = job.size();
    showProgress(DspTransferProgress::kRange, transferSizeLabel(total), false);
    const ConnectionKind kind = transport->GetKind();
    const bool fastLink =
        kind == ConnectionKind::UDP || kind == ConnectionKind::TCP_Relay || kind == ConnectionKind::TCP_Packet;
    TransferThrottle throttle(fastLink ? 600 : 300);
    const auto send = [&](qsizetype at) -> qsizetype {
        const QByteArray bytes = nextPacketBytes(job, at, room, upload);
        if (!sendPacket(makePacket(bytes)))
            return -1;
        throttle.packetDone(int(bytes.size()));
        return bytes.size();
    };
    const auto refused = [&] {
        // The controller stopped answering: not ready until a probe finds it again.
        ready = false;
        sendPacket(makePacket(kAbortCommand));
    };
    if (!sendTransferPackets({.total = total,
                              .valueEvery = kValueEvery,
                              .longWait = &longAckWait,
                              .send = send,
                              .refused = refused,
                              .sent = [&] { transport->Drain(networkTimeout); }}))
        return false;
    endTransfer(longAckWait);
    return true;
}
