// Sending a job for the controller to run, or storing it under a name: a name
// packet, then the job in keyed packets (numbered on datagram links).
#include "laser/dsp/Protocol_Trocen.h"

#include "document/ProjectDocument.h"
#include "laser/dsp/DspTransfer.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtEndian>

namespace {

constexpr int kTrocenNameLimit = 12;
constexpr int kTrocenPacketData = 1024;
constexpr int kTrocenValueEvery = 16;
constexpr quint8 kTrocenJobStart = 0xD8; // a plain job begins D8 12

QString trocenText(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("TrocenProtocol", text, disambiguation);
}

} // namespace

int Protocol_Trocen::SendJob(const QByteArray& data, int machineFileForm, bool)
{
    const int result = transferJob(data, machineFileForm != 0, false);
    closeProgress();
    return result;
}

int Protocol_Trocen::UploadFile(const QByteArray& data, const QString& name, bool, bool machineFileForm)
{
    const int result = transferJob(data, machineFileForm, true, name);
    closeProgress();
    if (result == TransferFailed)
        playFailedTransferSound();
    else if (result == TransferOk)
        reportMessage(MsgInfo, trocenText("File upload succeeded"));
    return result;
}

// A machine file is masked with the key of the controller it was made for,
// which need not be the one connected now: its first byte, a D8, tells.
quint8 Protocol_Trocen::machineFileKey(const QByteArray& job) const
{
    if (job.isEmpty())
        return key;
    const quint8 fileKey = quint8(job[0]) ^ kTrocenJobStart;
    for (const quint8 candidate : kKeys) {
        if (candidate == fileKey)
            return fileKey;
    }
    return key;
}

int Protocol_Trocen::transferJob(QByteArray job, bool machineFileForm, bool upload, const QString& proposedName)
{
    Connection* transport = connection.load();
    if (!transport)
        return TransferFailed;
    ConnectionLock lock(transport, networkTimeout, kSettleMs);
    stopOwed = false; // the user moved on from the last Stop
    qDebug() << "sending" << job.size() << "bytes";
    if (machineFileForm)
        xorDspBytes(job, machineFileKey(job));
    int status = 0;
    if (!transport->IsConnected() || !readMachineStatus(status))
        return TransferFailed;
    if (status & 1) {
        qDebug() << "Controller busy";
        return TransferFailed;
    }
    QByteArray name("CORVANE");
    if (upload) {
        const int chosen = chooseUploadName(proposedName, name);
        if (chosen != TransferOk)
            return chosen;
    }
    QByteArray namePacket = QByteArray::fromHex("00000001e702e801");
    namePacket.append(name).append('\0');
    const QByteArray padded = name.left(kTrocenNameLimit).leftJustified(kTrocenNameLimit, '\0');
    // The name again, as three big-endian words.
    for (int word = 0; word < 3; ++word)
        appendPacked32(namePacket, qFromBigEndian<qint32>(padded.constData() + word * 4));
    applyKey(namePacket);
    QByteArray reply;
    if (!exchange(namePacket, reply, kAcknowledgementLength))
        return TransferFailed;
    const int sent = sendJobPackets(job);
    if (sent != TransferOk || upload)
        return sent;
    if (!exchangeAck(QByteArray::fromHex("00000001d843"))) {
        qDebug() << "Job failed to start after sending";
        return TransferFailed;
    }
    return TransferOk;
}

// The stored name: proposed or derived, upper case, asked for when the
// document says so; written back as the document's target name.
int Protocol_Trocen::chooseUploadName(const QString& proposed, QByteArray& name)
{
    QString chosen = proposedTargetName(proposed, true, kTrocenNameLimit);
    ProjectDocument* document = currentDocument();
    if (document && document->AskForSendName) {
        bool overwrite = true;
        if (!askTargetFileName(this, trocenText("Enter a name for the target file"),
                               trocenText("Filename: ", "filename prompt"), kTrocenNameLimit, chosen, overwrite, false))
            return TransferNothingDone;
    }
    chosen = chosen.toUpper();
    if (chosen.isEmpty() || !isPrintableAsciiName(chosen)) {
        reportMessage(MsgError, printableAsciiNameRefusal(chosen));
        return TransferNothingDone;
    }
    name = chosen.left(kTrocenNameLimit).toLatin1();
    if (document)
        document->sendName = name;
    return TransferOk;
}

int Protocol_Trocen::sendJobPackets(const QByteArray& job)
{
    const bool numbered = isDspDatagramLink(*connection.load());
    const qint64 total = job.size();
    openProgress(DspTransferProgress::kRange, transferSizeLabel(total));
    QByteArray reply;
    int sequence = 0;
    const auto send = [&](qsizetype at) -> qsizetype {
        QByteArray packet(2, '\0');
        if (numbered)
            appendBigEndian16(packet, ++sequence);
        const QByteArray data = job.mid(at, kTrocenPacketData);
        packet.append(data);
        applyKey(packet);
        return exchange(packet, reply, kAcknowledgementLength) ? data.size() : -1;
    };
    if (!sendTransferPackets({.total = total,
                              .valueEvery = kTrocenValueEvery,
                              .longWait = &longWait,
                              .send = send,
                              .sent = [] { qDebug() << "Done"; }}))
        return TransferFailed;
    endTransfer(longWait);
    return TransferOk;
}
