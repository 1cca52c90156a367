// The controller's stored files, addressed by their 1-based number: a count,
// then names in batches of up to 40.
#include "laser/dsp/Protocol_Trocen.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr quint16 kStoredFileCount = 0x0405;
constexpr int kNamesPerBatch = 40;
// Name requests number the files in 16 bits: a larger count is no count of
// files the controller could name, and listing it would never end.
constexpr qint32 kMaxListedFiles = 0xFFFF;
constexpr int kListRange = 10000;
constexpr int kWholeDatagram = 4096;

} // namespace

bool Protocol_Trocen::trocenFileCommand(quint8 command, int index, bool twice)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    QByteArray packet = QByteArray::fromHex("00000001e7");
    packet.append(char(command));
    appendPacked14(packet, index + 1);
    if (twice)
        appendPacked14(packet, index + 1);
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, kAcknowledgementLength);
}

bool Protocol_Trocen::ListFiles(QList<ControllerFileEntry>& files, bool)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    openProgress(kListRange, QCoreApplication::translate("RuidaProtocol", "Getting file list..."));
    const bool listed = connectedTransport() && listFileNames(files);
    closeProgress();
    return listed;
}

bool Protocol_Trocen::listFileNames(QList<ControllerFileEntry>& files)
{
    QByteArray reply;
    if (!exchange(registerQuery({kStoredFileCount}), reply, kAcknowledgementLength + kRecordLength))
        return false;
    const qint32 count = decodePacked32(reply, replyHeaderOffset + 4);
    qDebug() << "FileCount:" << count;
    if (count > kMaxListedFiles)
        return false;
    for (qint32 done = 0; done < count;) {
        progress->report(int(qint64(done) * kListRange / count));
        const int batch = int(qMin<qint32>(count - done, kNamesPerBatch));
        QByteArray packet = QByteArray::fromHex("00000001");
        for (int k = 1; k <= batch; ++k) {
            packet.append(QByteArray::fromHex("e701"));
            appendBigEndian16(packet, done + k);
        }
        applyKey(packet);
        if (!exchange(packet, reply, kWholeDatagram))
            return false;
        takeBatchNames(reply, done, batch, files);
        done += batch;
    }
    return true;
}

// Each name stands after E7 01 and its number; a number missing from the
// reply repeats the name before it, so every entry keeps its file number.
void Protocol_Trocen::takeBatchNames(const QByteArray& reply, int first, int batch,
                                     QList<ControllerFileEntry>& files) const
{
    qsizetype at = replyHeaderOffset;
    QByteArray name;
    for (int j = 0; j < batch; ++j) {
        QByteArray header = QByteArray::fromHex("e701");
        appendBigEndian16(header, first + 1 + j);
        if (reply.mid(at, 4) == header) {
            qsizetype end = reply.indexOf('\0', at + 4);
            if (end < 0)
                end = reply.size();
            name = reply.mid(at + 4, end - at - 4);
            at = end;
            while (at < reply.size() && reply[at] == '\0')
                ++at;
        }
        files.append({name, QByteArray()});
    }
}

bool Protocol_Trocen::RunFile(int index)
{
    return trocenFileCommand(0x03, index);
}

bool Protocol_Trocen::DeleteFile(int index)
{
    return trocenFileCommand(0x00, index, true);
}

// The controller offers nothing by name.
bool Protocol_Trocen::RunFileByName(const QString&)
{
    if (connection.load()) {
        ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
        closeProgress();
    }
    return false;
}

bool Protocol_Trocen::DeleteFileByName(const QString& name)
{
    return RunFileByName(name);
}

bool Protocol_Trocen::DeleteAllFiles()
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    QByteArray packet = QByteArray::fromHex("00000001e70000000000");
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, kAcknowledgementLength);
}

QMap<QString, int> Protocol_Trocen::GetStepsSettingIds()
{
    return {{QStringLiteral("U"), 0x0051}, {QStringLiteral("X"), 0x0021}, {QStringLiteral("Y"), 0x0031},
            {QStringLiteral("Z"), 0x0041}};
}

bool Protocol_Trocen::FileOperationByName(const QString&, bool)
{
    closeProgress();
    return false;
}
