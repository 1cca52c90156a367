#include "FuzzTarget.h"

#include "base/SubnetSweep.h"
#include "laser/transport/WendrixConnection.h"

#include <cstdio>
#include <cstdlib>

// What the finding of machines and receivers reads from the network and the
// system, each from the same bytes: a companion receiver's answer to the
// announcement (its name goes into request headers, so it must never carry a
// control character or line break), and the neighbour and route tables the
// wireless and bridge scans read (every entry a dotted address, as the table
// wrote it, with a six-part lower-case hardware address).
namespace {

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, qPrintable(text));
    std::abort();
}

void feed(const QByteArray& input)
{
    if (const std::optional<QString> name = wendrixReceiverName(input)) {
        for (const QChar c : *name) {
            if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
                || c.category() == QChar::Separator_Paragraph)
                fail("a receiver name holds a control character", *name);
        }
    }
    for (const NeighbourEntry& entry : readNeighbourTable(input)) {
        if (entry.address.split(u'.').size() != 4)
            fail("a neighbour entry without a dotted address", entry.address);
        if (entry.hardwareAddress.split(u':').size() != 6 || entry.hardwareAddress != entry.hardwareAddress.toLower())
            fail("a neighbour entry without a six-part hardware address", entry.hardwareAddress);
    }
    if (const std::optional<quint32> gateway = readDefaultGateway(input))
        dottedAddress(*gateway);
}

QList<QByteArray> seeds()
{
    return {"Wendrix on desk-pc\n",
            "IP address       HW type     Flags       HW address            Mask     Device\n"
            "192.168.1.1      0x1         0x2         a4:2b:b0:11:22:33     *        wlan0\n"
            "192.168.1.40     0x1         0x2         24-0A-C4-01-02-03     *        wlan0\n"
            "192.168.1.41     0x1         0x0         00:00:00:00:00:00     *        wlan0\n",
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
            "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
            "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"};
}

} // namespace

CORVANE_FUZZ_TARGET(DiscoveryAnswer, feed, seeds)
