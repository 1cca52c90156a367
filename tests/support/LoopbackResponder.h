#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

// A receiver's announcement service on a free loopback port: answers every
// announcement with each of its names, from its own socket, to the sender.
class LoopbackResponder
{
public:
    explicit LoopbackResponder(QList<QByteArray> answers) : m_answers(std::move(answers))
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = m_socket.receiveDatagram();
                m_payloads << d.data();
                m_senderPorts << d.senderPort();
                for (const QByteArray& answer : m_answers)
                    m_socket.writeDatagram(answer, d.senderAddress(), quint16(d.senderPort()));
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }
    // Answers the last announcement once more, from the announcement port.
    void answerAgain(const QByteArray& answer)
    {
        m_socket.writeDatagram(answer, QHostAddress(QHostAddress::LocalHost), quint16(m_senderPorts.last()));
    }
    QList<QByteArray> payloads() const { return m_payloads; }
    QList<int> senderPorts() const { return m_senderPorts; }

private:
    QUdpSocket m_socket;
    QList<QByteArray> m_answers;
    QList<QByteArray> m_payloads;
    QList<int> m_senderPorts;
};
