// The files stored in the controller's memory: listing them with their run
// times, finding one by name, running, timing and deleting them, and the
// axes' step-length registers of the settings editor.
#include "laser/dsp/Protocol_Ruida.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kSettleMs = 150;
constexpr quint16 kHardwareIdRegister = 0x057E;
constexpr quint16 kFileCountRegister = 0x0405;
constexpr quint16 kFileRunTimeRegister = 0x0710; // + the 1-based file number
constexpr quint8 kFileCommand = 0xE8;
enum FileCommand : quint8 { Delete = 0x00, Name = 0x01, Run = 0x03, CalculateTime = 0x04 };
constexpr int kNameHeaderLength = 4;
constexpr int kRecordHeaderLength = 2;
constexpr int kRecordLength = 32;
constexpr int kRecordsPerRequest = 10;
constexpr int kStoredNameLength = 16;
constexpr int kListRange = 10000;
constexpr int kDeletionRange = 1000;
constexpr qint32 kJobRunning = 0x1;

QString translated(const char* text)
{
    return QCoreApplication::translate("RuidaProtocol", text);
}

// The 16 name bytes of a record: four 32-bit words from offset 2.
QByteArray recordName(const QByteArray& record)
{
    QByteArray name;
    for (int w = 0; w < 4; ++w) {
        const quint32 word = quint32(decodePacked32(record, 2 + 5 * w));
        for (int shift = 24; shift >= 0; shift -= 8)
            name.append(char((word >> shift) & 0xFF));
    }
    const qsizetype end = name.indexOf('\0');
    return end < 0 ? name : name.left(end);
}

} // namespace

QString Protocol_Ruida::formatDuration(qint64 ms)
{
    const qint64 t = ms + 500;
    const qint64 h = t / 3600000;
    const qint64 m = t / 60000;
    const qint64 s = t / 1000 - m * 60;
    if (h <= 0)
        return QString::asprintf("%lld:%02lld", m, s);
    return QString::asprintf("%lld:%02lld:%02lld", h, m - 60 * h, s);
}

bool Protocol_Ruida::connectIfUnknown()
{
    return !probeMagicPending || Connect();
}

bool Protocol_Ruida::readyForFileCommand()
{
    qint32 status = 0;
    return connectIfUnknown() && probeMagic() && readStatus(status) && !(status & kJobRunning);
}

bool Protocol_Ruida::sendFileCommand(quint8 command, int index)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!readyForFileCommand())
        return false;
    QByteArray bytes(1, char(kFileCommand));
    bytes.append(char(command));
    appendPacked14(bytes, index + 1);
    if (command == Delete)
        appendPacked14(bytes, index + 1);
    return sendPacket(makePacket(bytes));
}

bool Protocol_Ruida::RunFile(int index)
{
    return sendFileCommand(Run, index);
}

bool Protocol_Ruida::GetFileRunTime(int index)
{
    return sendFileCommand(CalculateTime, index);
}

bool Protocol_Ruida::DeleteAllFiles()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!readyForFileCommand())
        return false;
    return sendPacket(makePacket(QByteArray("\xE8\x00\x00\x00\x00\x00", 6)));
}

bool Protocol_Ruida::DeleteFile(int index)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    return sendFileCommand(Delete, index) && waitForDeletion();
}

// The controller does not answer while it reorganises its memory. Only its
// return counts: a time-out, a lost link or a cancel is a failed deletion.
bool Protocol_Ruida::waitForDeletion()
{
    showProgress(kDeletionRange, translated("Waiting for file deletion..."), true);
    QElapsedTimer clock;
    clock.start();
    bool back = false;
    Connection* transport = connection.load();
    while (transport && transport->IsConnected() && clock.elapsed() < timing.deletionWaitMs) {
        progress->report(500);
        QThread::msleep(ulong(timing.deletionPollMs));
        progress->report(501);
        if (readRegister(kHardwareIdRegister)) {
            back = true;
            break;
        }
        if (progress->cancelled())
            break;
    }
    closeProgress();
    return back;
}

bool Protocol_Ruida::findFile(const QByteArray& name, int& index)
{
    index = -1;
    // The name goes into the lookup commands as it stands.
    if (!isPrintableAsciiName(QString::fromLatin1(name))) {
        reportMessage(MsgError, printableAsciiNameRefusal(QString::fromLatin1(name)));
        return false;
    }
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    showProgress(kListRange, translated("Looking for file..."), false);
    qint32 status = 0;
    if (!connectIfUnknown() || !probeMagic() || !readStatus(status) || (status & kJobRunning))
        return false;
    qint32 count = 0;
    if (!readRegister(kHardwareIdRegister) || !Connect() || !readRegister(kFileCountRegister, &count))
        return false;
    if (count <= 0)
        return true;
    QByteArray reply;
    if (model == int(RuidaModel::RDC8445S)) {
        QByteArray padded = name.left(kStoredNameLength);
        padded.append(kStoredNameLength - padded.size(), '\0');
        QByteArray command("\xE5\x0B", 2);
        for (int w = 0; w < 4; ++w) {
            quint32 word = 0;
            for (int b = 0; b < 4; ++b)
                word = (word << 8) | quint8(padded[w * 4 + b]);
            appendPacked32(command, qint32(word));
        }
        if (!sendPacket(makePacket(command)) || !readReplyText(reply) || reply.size() < 4)
            return false;
        const int n = quint8(reply[2]) * 128 + quint8(reply[3]);
        if (n != 0)
            index = n - 1;
        return true;
    }
    for (int n = 1; n <= count; ++n) {
        QByteArray command(1, char(kFileCommand));
        command.append(char(Name));
        appendPacked14(command, n);
        if (!sendPacket(makePacket(command)) || !readReplyText(reply))
            return false;
        QByteArray stored = reply.mid(kNameHeaderLength);
        if (stored.endsWith('\0'))
            stored.chop(1);
        if (stored == name) {
            index = n - 1;
            return true;
        }
        progress->report(int(qint64(kListRange) * n / count));
    }
    closeProgress();
    return true;
}

bool Protocol_Ruida::RunFileByName(const QString& name)
{
    int index = -1;
    const bool looked = findFile(name.toLatin1(), index);
    closeProgress();
    return looked && index >= 0 && RunFile(index);
}

bool Protocol_Ruida::GetFileRunTimeByName(const QString& name)
{
    int index = -1;
    const bool looked = findFile(name.toLatin1(), index);
    closeProgress();
    return looked && index >= 0 && GetFileRunTime(index);
}

bool Protocol_Ruida::DeleteFileByName(const QString& name)
{
    int index = -1;
    const bool looked = findFile(name.toLatin1(), index);
    closeProgress();
    return looked && index >= 0 && DeleteFile(index);
}

bool Protocol_Ruida::ListFiles(QList<ControllerFileEntry>& files, bool withInfo)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    showProgress(kListRange, translated("Getting file list..."), false);
    qint32 count = 0;
    bool listed = connectIfUnknown() && probeMagic() && readRegister(kFileCountRegister, &count);
    if (listed && count > 0) {
        listed = model == int(RuidaModel::RDC8445S) ? listFileRecords(files, count)
                                                     : listFileNames(files, count, withInfo);
    }
    closeProgress();
    return listed;
}

// The 8445S sends ten records a request, with run times and run counts.
bool Protocol_Ruida::listFileRecords(QList<ControllerFileEntry>& files, int count)
{
    for (int a = 1; a <= count;) {
        const int d = std::min(kRecordsPerRequest, count - a + 1);
        progress->report(int(qint64(a) * kListRange / count));
        QByteArray command("\xE5\x0A", 2);
        appendPacked14(command, a);
        appendPacked14(command, a + d);
        QByteArray reply;
        if (!sendPacket(makePacket(command)) || !readReplyText(reply))
            return false;
        for (int r = 0; r < d; ++r) {
            const QByteArray record = reply.mid(kRecordHeaderLength + r * kRecordLength, kRecordLength);
            const qint32 runTime = decodePacked32(record, 22);
            const qint32 runs = decodePacked32(record, 27);
            QString info = formatDuration(runTime) + QStringLiteral("    %1 runs").arg(runs);
            if (runs != 0)
                info += QStringLiteral(" (%1)").arg(formatDuration(qint64(runTime) * runs));
            files.append({recordName(record), info.toLatin1()});
        }
        a += d;
    }
    return true;
}

bool Protocol_Ruida::listFileNames(QList<ControllerFileEntry>& files, int count, bool withInfo)
{
    for (int n = 1; n <= count; ++n) {
        progress->report(int(qint64(kListRange) * n / count));
        QByteArray command(1, char(kFileCommand));
        command.append(char(Name));
        appendPacked14(command, n);
        QByteArray reply;
        if (!sendPacket(makePacket(command)) || !readReplyText(reply))
            return false;
        QByteArray name = reply.mid(kNameHeaderLength);
        if (name.endsWith('\0'))
            name.chop(1);
        QByteArray info;
        if (withInfo) {
            qint32 runTime = 0;
            if (!readRegister(quint16(kFileRunTimeRegister + n), &runTime))
                return false;
            info = formatDuration(runTime).toLatin1();
        }
        files.append({name, info});
    }
    return true;
}

QMap<QString, int> Protocol_Ruida::GetStepsSettingIds()
{
    return {{QStringLiteral("U"), 0x51}, {QStringLiteral("X"), 0x21}, {QStringLiteral("Y"), 0x31},
            {QStringLiteral("Z"), 0x41}};
}
