#include "FuzzTarget.h"
#include "FuzzDatagramLink.h"
#include "FuzzDatagramRecorder.h"
#include "FuzzDspSession.h"

#include "FakeXorDspController.h"
#include "device/UserDevice.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

// The answers of the TopWisdom and Trocen controllers' keyed channels through
// their drivers (the input's first byte: even TopWisdom, odd Trocen): the
// acknowledgements and key search, register records (work area, position,
// user origin, status, settings) and the file list, each operation of a
// session on what came. A datagram not marked raw is the controller's answer
// after its acknowledgement header, which the link puts in front as the
// controller does (for the packet it answers), masked with the driver's key on
// a Trocen; a raw one arrives as it stands. A datagram joined to another comes
// on its own, without a header (TopWisdom's file names).
namespace {

bool isTrocen(quint8 family)
{
    return (family & 1) != 0;
}

// 00 00 and the packet's bytes 2 and 3, unmasked, plus one.
QByteArray acknowledgement(const QByteArray& packet, quint8 key)
{
    if (packet.size() < 3)
        return QByteArray(4, '\0');
    const quint8 low = packet.size() > 3 ? quint8(packet[3]) ^ key : 0;
    const quint16 next = quint16((((quint8(packet[2]) ^ key) << 8) | low) + 1);
    QByteArray ack(2, '\0');
    ack.append(char(next >> 8)).append(char(next & 0xFF));
    return ack;
}

// The session on the link, the driver set up as the program sets it up.
template <class Driver>
void runOn(Driver& driver, Connection& link)
{
    UserDevice record;
    driver.LoadConnectionSettings(&link);
    driver.ApplySettings(&record);
    driver.LoadDeviceSettings();
    runDspSession(driver);
    driver.ApplySettings(nullptr);
    driver.LoadConnectionSettings(nullptr);
}

template <class Driver>
void feedDriver(const QByteArray& script, bool masksReplies)
{
    Driver driver;
    auto frame = [&driver, masksReplies](const QByteArray& bytes, const QByteArray& packet, bool joins) {
        QByteArray answer = joins ? bytes : acknowledgement(packet, driver.currentKey()) + bytes;
        if (masksReplies)
            xorDspBytes(answer, driver.currentKey());
        return answer;
    };
    FuzzDatagramLink link(
        script,
        [&](const FuzzDatagramLink::Datagram& d, const QByteArray& packet) { return frame(d.bytes, packet, d.joins); },
        [&](const QByteArray& packet) { return QList<QByteArray>{frame({}, packet, false)}; });
    runOn(driver, link);
}

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const QByteArray script = input.mid(1);
    if (isTrocen(quint8(input[0])))
        feedDriver<Protocol_Trocen>(script, true);
    else
        feedDriver<Protocol_Topwisdom>(script, false);
}

// A session with the tests' fake controller, as it arrived and as the plain
// answers without their acknowledgement headers.
template <class Driver>
QList<QByteArray> recordedSession(FakeXorDspController::Personality personality, quint8 family, quint8 key,
                                  bool masksReplies)
{
    FakeXorDspController fake(personality);
    fake.setFiles({{"first", 61000}, {"Second", 0}});
    QList<FuzzDatagramLink::Datagram> datagrams = recordDatagramSession(fake.listenUdp(), [](Connection& link) {
        Driver driver;
        runOn(driver, link);
    });
    const QByteArray raw = QByteArray(1, char(family)) + FuzzDatagramLink::write(datagrams);
    for (FuzzDatagramLink::Datagram& d : datagrams) {
        if (masksReplies)
            xorDspBytes(d.bytes, key);
        if (!d.joins)
            d.bytes.remove(0, 4);
        d.raw = false;
    }
    return {raw, QByteArray(1, char(family)) + FuzzDatagramLink::write(datagrams)};
}

QList<QByteArray> seeds()
{
    return recordedSession<Protocol_Topwisdom>(FakeXorDspController::Personality::Topwisdom, 0, 0x63, false)
        + recordedSession<Protocol_Trocen>(FakeXorDspController::Personality::Trocen, 1, 0x7D, true);
}

} // namespace

CORVANE_FUZZ_TARGET(XorDspReply, feed, seeds)
