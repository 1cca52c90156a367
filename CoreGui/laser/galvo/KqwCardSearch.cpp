#include "laser/galvo/KqwCardSearch.h"

#include "laser/galvo/OrvLibrary.h"
#include "laser/galvo/Protocol_KQWFiber.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QtEndian>

namespace {

// The cards' own port: only the route to it matters here, nothing is sent.
constexpr quint16 kCardPort = 2000;

// An address as the library takes it: IPv4 in network byte order.
int32_t networkOrder(const QHostAddress& address)
{
    return int32_t(qToBigEndian(address.toIPv4Address()));
}

// The local address this machine sends from to reach the card: the card binds
// itself to the host that asked from it. Connecting a datagram socket only
// chooses the route.
QHostAddress localAddressTowards(const QHostAddress& card)
{
    QUdpSocket socket;
    socket.connectToHost(card, kCardPort);
    return socket.state() == QAbstractSocket::ConnectedState ? socket.localAddress() : QHostAddress();
}

} // namespace

KqwCardSearch::KqwCardSearch(QString networkAddress) : address(std::move(networkAddress).trimmed()) {}

int32_t KqwCardSearch::count(bool traced) const
{
    const int32_t n = overNetwork() ? orvCall(&OrvEntryPoints::eth_count_cards) : orvCall(&OrvEntryPoints::count_cards);
    if (traced)
        Protocol_KQWFiber::traceCall(
            QStringLiteral("orv_%1count_cards() returned: %2").arg(overNetwork() ? "eth_" : "").arg(n));
    return n;
}

int32_t KqwCardSearch::search() const
{
    if (!overNetwork()) {
        const int32_t m = orvCall(&OrvEntryPoints::search_cards);
        Protocol_KQWFiber::traceCall(QStringLiteral("orv_search_cards() returned: %1").arg(m));
        return m;
    }
    const QHostAddress card(address);
    const QHostAddress local = card.protocol() == QAbstractSocket::IPv4Protocol ? localAddressTowards(card)
                                                                                : QHostAddress();
    if (local.protocol() != QAbstractSocket::IPv4Protocol) {
        Protocol_KQWFiber::traceCall(QStringLiteral("no route to the card at %1").arg(address));
        return 0;
    }
    const int32_t m = orvCall(&OrvEntryPoints::eth_search_cards, networkOrder(local), networkOrder(card));
    Protocol_KQWFiber::traceCall(
        QStringLiteral("orv_eth_search_cards(%1, %2) returned: %3").arg(local.toString(), address).arg(m));
    return m;
}

void KqwCardSearch::assign(int32_t index) const
{
    if (!overNetwork()) {
        orvCall(&OrvEntryPoints::assign_card, index, index);
        Protocol_KQWFiber::traceCall(QStringLiteral("orv_assign_card(%1,%1);").arg(index));
        return;
    }
    const int32_t code = orvCall(&OrvEntryPoints::eth_assign_card, index, index);
    Protocol_KQWFiber::traceCall(QStringLiteral("orv_eth_assign_card(%1,%1) returned: %2").arg(index).arg(code));
}
