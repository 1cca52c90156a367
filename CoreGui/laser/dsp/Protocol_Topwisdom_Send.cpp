// Sending a job for the controller to run, or storing it under a name: the
// name goes into the job's header, then the job travels in keyed packets.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "document/ProjectDocument.h"
#include "laser/dsp/DspTransfer.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr int kTopwisdomNameLimit = 8;
// The name that follows E2 01 in the job header.
constexpr int kHeaderNameAt = 8;
constexpr int kTopwisdomPacketData = 998;
constexpr int kTopwisdomValueEvery = 32;

QString topwisdomText(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("TopWisdomProtocol", text, disambiguation);
}

} // namespace

int Protocol_Topwisdom::SendJob(const QByteArray& data, int, bool)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    const int result = transferJob(data, false);
    closeProgress();
    return result;
}

int Protocol_Topwisdom::UploadFile(const QByteArray& data, const QString& name, bool, bool)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    const int result = transferJob(data, true, name);
    closeProgress();
    if (result == TransferFailed)
        playFailedTransferSound();
    else if (result == TransferOk)
        reportMessage(MsgInfo, QCoreApplication::translate("TopwisdomProtocol", "File upload succeeded"));
    return result;
}

int Protocol_Topwisdom::transferJob(QByteArray job, bool upload, const QString& proposedName)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    stopOwed = false; // the user moved on from the last Stop
    qDebug() << "sending" << job.size() << "bytes";
    QString name = proposedTargetName(proposedName, false, kTopwisdomNameLimit);
    ProjectDocument* document = currentDocument();
    if (document && document->AskForSendName) {
        bool overwrite = true;
        if (!askTargetFileName(this, topwisdomText("Enter a name for the target file"),
                               topwisdomText("Filename: ", "enter filename prompt"), kTopwisdomNameLimit, name,
                               overwrite, false))
            return TransferNothingDone;
    }
    name = name.toUpper();
    if (name.isEmpty() || !isPrintableAsciiName(name)) {
        reportMessage(MsgError, printableAsciiNameRefusal(name));
        return TransferNothingDone;
    }
    const QByteArray stored = name.left(kTopwisdomNameLimit).toLatin1();
    if (document)
        document->sendName = stored;
    if (job.size() >= kHeaderNameAt + kTopwisdomNameLimit)
        job.replace(kHeaderNameAt, kTopwisdomNameLimit, stored.leftJustified(kTopwisdomNameLimit, '\0'));

    const qint64 total = job.size();
    openProgress(DspTransferProgress::kRange, transferSizeLabel(total));
    QByteArray reply;
    const auto send = [&](qsizetype at) -> qsizetype {
        QByteArray packet = QByteArray(2, '\0') + job.mid(at, kTopwisdomPacketData);
        const qsizetype size = packet.size() - 2;
        applyKey(packet);
        return exchange(packet, reply, 0) ? size : -1;
    };
    if (!sendTransferPackets({.total = total, .valueEvery = kTopwisdomValueEvery, .longWait = &longWait, .send = send}))
        return TransferFailed;
    bool started = true;
    if (!upload) {
        QByteArray start = QByteArray::fromHex("0000e104d100");
        applyKey(start);
        started = exchange(start, reply, 0);
        if (!started)
            qDebug() << "Job failed to start after sending";
    }
    endTransfer(longWait);
    return started ? TransferOk : TransferFailed;
}
