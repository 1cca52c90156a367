#include "laser/transport/LocalInterfaceMtu.h"

#include <QNetworkInterface>

#include <algorithm>

int localDatagramPayload()
{
    constexpr int kHeaderAllowance = 12;
    int mtu = 0;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        const auto type = interface.type();
        if (!interface.isValid() || !flags.testFlag(QNetworkInterface::IsUp)
            || (type != QNetworkInterface::Ethernet && type != QNetworkInterface::Wifi))
            continue;
        if (mtu == 0 || interface.maximumTransmissionUnit() < mtu)
            mtu = interface.maximumTransmissionUnit();
    }
    return std::max(mtu - kHeaderAllowance, 0);
}
