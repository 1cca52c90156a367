#include "laser/transport/ReceivedBytes.h"

#include "laser/transport/ByteRing.h"

#include <QIODevice>

#include <algorithm>

int moveReceivedBytes(QIODevice& device, ByteRing& ring, char* transfer, int max)
{
    const qint64 count = device.peek(transfer, std::min<qint64>(max, device.bytesAvailable()));
    if (count <= 0)
        return 0;
    const int taken = ring.writeReceived(transfer, static_cast<int>(count));
    if (taken > 0)
        device.skip(taken);
    return taken;
}
