// The controller's stored files, addressed by their 0-based list index: one
// name per request, each with its running time.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "base/ProgressReporter.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kNameWaitMs = 800;
constexpr int kNameHeader = 4; // E1 01 and the index, or the acknowledgement
constexpr int kRunningTimeReply = 9;
constexpr int kDeleteAllRounds = 1000;

bool endOfList(const QByteArray& name)
{
    return name.isEmpty() || quint8(name[0]) == 0xFF || name[0] == '\0';
}

// "m:ss.fff", or "h:mm:ss.fff" from an hour on.
QByteArray runningTimeText(qint64 t)
{
    const qint64 h = t / 3600000, m = t / 60000 - 60 * h, s = t / 1000 - 60 * (t / 60000), f = t % 1000;
    if (h == 0)
        return QString::asprintf("%lld:%02lld.%03lld", m, s, f).toLatin1();
    return QString::asprintf("%lld:%02lld:%02lld.%03lld", h, m, s, f).toLatin1();
}

} // namespace

bool Protocol_Topwisdom::fileCommand(quint8 command, int index, bool twice)
{
    QByteArray packet = QByteArray::fromHex("0000e1");
    packet.append(char(command));
    appendPacked14(packet, index);
    if (twice)
        appendPacked14(packet, index);
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, 0);
}

bool Protocol_Topwisdom::readFileName(int index, QByteArray& name)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    Connection* transport = connection.load();
    if (!transport || !fileCommand(0x01, index))
        return false;
    name.clear();
    QElapsedTimer clock;
    clock.start();
    bool datagram = false;
    for (;;) {
        if (transport->Receive(name)) {
            if (isDspDatagramLink(*transport)) {
                datagram = true;
                break;
            }
        } else {
            QThread::msleep(1);
        }
        if ((name.size() >= kNameHeader && name.endsWith('\0')) || clock.elapsed() >= kNameWaitMs)
            break;
    }
    if (!datagram && (name.isEmpty() || !name.endsWith('\0')))
        return false;
    name.remove(0, kNameHeader);
    // The controller keeps "NAMEOUT"; the list shows "NAME.OUT".
    if (name.size() > 4 && name.endsWith(QByteArray("OUT\0", 4)))
        name.insert(name.size() - 4, '.');
    return true;
}

bool Protocol_Topwisdom::readRunningTime(int index, qint64& ms)
{
    QByteArray packet = QByteArray::fromHex("0000e106");
    appendPacked14(packet, index);
    applyKey(packet);
    QByteArray reply;
    if (!exchange(packet, reply, kRunningTimeReply))
        return false;
    ms = decodePacked32(reply, replyHeaderOffset + 4);
    return true;
}

bool Protocol_Topwisdom::ListFiles(QList<ControllerFileEntry>& files, bool)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    openProgress(100, QCoreApplication::translate("RuidaProtocol", "Getting file list..."));
    const bool listed = [&] {
        if (keyProbe && !Connect())
            return false;
        for (int i = 0;; ++i) {
            progress->report(i);
            QByteArray name;
            if (!readFileName(i, name) || endOfList(name))
                return true;
            qint64 ms = 0;
            if (!readRunningTime(i, ms))
                return false;
            files.append({name, runningTimeText(ms)});
        }
    }();
    closeProgress();
    return listed;
}

bool Protocol_Topwisdom::RunFile(int index)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    return fileCommand(0x03, index);
}

bool Protocol_Topwisdom::DeleteFile(int index)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    return fileCommand(0x00, index, true);
}

bool Protocol_Topwisdom::findFileIndex(const QByteArray& wanted, int& index)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    index = -1;
    if (keyProbe && !Connect())
        return false;
    QByteArray name;
    if (!readFileName(0, name))
        return false;
    for (int i = 0;; ++i) {
        if (endOfList(name))
            return false;
        name.chop(1); // the zero byte
        if (name == wanted) {
            index = i;
            return true;
        }
        if (progress)
            progress->report(i);
        if (!readFileName(i + 1, name))
            return false;
    }
}

// By name: names go into controller commands, so only printable ASCII ones.
bool Protocol_Topwisdom::onFileNamed(const QString& name, bool (Protocol_Topwisdom::*operation)(int))
{
    if (!isPrintableAsciiName(name)) {
        reportMessage(MsgError, printableAsciiNameRefusal(name));
        return false;
    }
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    int index = -1;
    findFileIndex(name.toLatin1(), index);
    closeProgress();
    return index >= 0 && (this->*operation)(index);
}

bool Protocol_Topwisdom::RunFileByName(const QString& name)
{
    return onFileNamed(name, &Protocol_Topwisdom::RunFile);
}

bool Protocol_Topwisdom::DeleteFileByName(const QString& name)
{
    return onFileNamed(name, &Protocol_Topwisdom::DeleteFile);
}

// Deletes the first file until none is left; a first file that survives its
// delete ends the work, as does a controller that never runs out.
bool Protocol_Topwisdom::DeleteAllFiles()
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    if (keyProbe && !Connect())
        return false;
    openProgress(100, QCoreApplication::translate("TopwisdomProtocol", "Deleting all files..."));
    const bool deleted = [&] {
        QByteArray previous;
        for (int i = 0; i < kDeleteAllRounds; ++i) {
            progress->report(i);
            QByteArray name;
            if (!readFileName(0, name))
                return false;
            if (endOfList(name))
                return true;
            if (i > 0 && name == previous)
                return false;
            if (!DeleteFile(0))
                return false;
            previous = name;
        }
        return false;
    }();
    closeProgress();
    return deleted;
}

QMap<QString, int> Protocol_Topwisdom::GetStepsSettingIds()
{
    return {{QStringLiteral("U"), 0x0051}, {QStringLiteral("V"), 0x0061}, {QStringLiteral("X"), 0x0021},
            {QStringLiteral("Y"), 0x0031}, {QStringLiteral("Z"), 0x0041}};
}
