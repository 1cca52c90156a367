#include "FuzzDatagramRecorder.h"

#include "laser/transport/Connection_UDP.h"

#include <QHostAddress>
#include <QUdpSocket>

qint64 FuzzDatagramRecorder::Send(const char* bytes, int length)
{
    answered = false;
    return link.Send(bytes, length);
}

bool FuzzDatagramRecorder::Receive(QByteArray& bytes)
{
    const qsizetype before = bytes.size();
    if (!link.Receive(bytes))
        return false;
    recorded.append({bytes.mid(before), true, answered});
    answered = true;
    return true;
}

QList<FuzzDatagramLink::Datagram> recordDatagramSession(quint16 controllerPort,
                                                        const std::function<void(Connection&)>& session)
{
    QUdpSocket probe; // a local port that was free a moment ago
    probe.bind(QHostAddress::LocalHost, 0);
    Connection_UDP udp;
    udp.setPorts(probe.localPort(), controllerPort);
    probe.close();
    udp.setTarget(QStringLiteral("127.0.0.1"));
    FuzzDatagramRecorder recorder(udp);
    session(recorder);
    return recorder.datagrams();
}
