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

int32_t KqwCardSearch::count() const
{
    return overNetwork() ? orvCall(&OrvEntryPoints::eth_count_cards) : orvCall(&OrvEntryPoints::count_cards);
}

int32_t KqwCardSearch::search() const
{
    if (!overNetwork())
        return orvCall(&OrvEntryPoints::search_cards);
    const QHostAddress card(address);
    const QHostAddress local = card.protocol() == QAbstractSocket::IPv4Protocol ? localAddressTowards(card)
                                                                                : QHostAddress();
    if (local.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    return orvCall(&OrvEntryPoints::eth_search_cards, networkOrder(local), networkOrder(card));
}

QString KqwCardSearch::countCall() const
{
    return overNetwork() ? QStringLiteral("orv_eth_count_cards()") : QStringLiteral("orv_count_cards()");
}

QString KqwCardSearch::searchCall() const
{
    return overNetwork() ? QStringLiteral("orv_eth_search_cards(%1)").arg(address) : QStringLiteral("orv_search_cards()");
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
