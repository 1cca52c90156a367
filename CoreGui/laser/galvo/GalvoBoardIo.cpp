#include "laser/galvo/GalvoBoardIo.h"

#include "laser/galvo/JczCommandList.h"
#include "laser/transport/Connection.h"

namespace {

constexpr int kGalvoRecordBytes = 12;

} // namespace

bool sendGalvoRecord(Connection& link, quint16 opcode, int p1, int p2, int p3, int p4, int p5)
{
    QByteArray record;
    appendCommandRecord(record, opcode, p1, p2, p3, p4, p5);
    return link.Send(record) == kGalvoRecordBytes || link.Send(record) == kGalvoRecordBytes;
}

bool readGalvoReply(Connection& link, QByteArray& reply)
{
    reply.clear();
    if (!link.IsConnected())
        return true;
    while (reply.size() < galvoReplyBytes) {
        if (!link.Receive(reply))
            return false;
        if (!link.IsConnected())
            return true;
    }
    return true;
}

void drainGalvoLink(Connection& link, const std::function<void()>& onRead)
{
    QByteArray stale;
    while (link.Receive(stale)) {
        onRead();
        stale.clear();
    }
}

void setGalvoOutput(quint16& word, const GalvoPort& port, bool active)
{
    if (port.bit < 0)
        return;
    const auto bit = quint16(1u << port.bit);
    if (active == port.activeHigh)
        word |= bit;
    else
        word &= quint16(~bit);
}

void showGalvoIdleOutputs(quint16& word, const GalvoPort& busy, const GalvoPort& ready,
                          const std::function<void()>& write)
{
    if (busy.bit >= 0) {
        setGalvoOutput(word, busy, false);
        write();
    }
    if (ready.bit >= 0) {
        setGalvoOutput(word, ready, true);
        write();
    }
}

void pulseGalvoOutput(quint16& word, const GalvoPort& port, int ms, const GalvoWorkerSleep& sleep,
                      const std::function<void()>& write)
{
    if (port.bit < 0)
        return;
    setGalvoOutput(word, port, true);
    write();
    sleep.ms(ms);
    setGalvoOutput(word, port, false);
    write();
}
