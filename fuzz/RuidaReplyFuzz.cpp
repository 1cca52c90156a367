#include "FuzzTarget.h"
#include "FuzzDatagramLink.h"
#include "FuzzDatagramRecorder.h"
#include "FuzzDspSession.h"
#include "FuzzPauseClock.h"

#include "FakeRuidaController.h"
#include "device/UserDevice.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/RuidaCodec.h"

// A Ruida controller's datagrams through the driver: the acknowledgements and
// the magic probe, register answers (identification, status, position,
// settings, counters, rotary, scanning offsets) and the file list, each
// operation of a session on what came. A datagram not marked raw is the
// controller's plain answer, scrambled with the magic the driver holds when it
// arrives; a raw one arrives as it stands (a wrong magic, a bad byte).
namespace {

QByteArray scrambled(QByteArray bytes, quint8 magic)
{
    RuidaCodec codec;
    codec.setMagic(magic);
    for (char& byte : bytes)
        byte = char(codec.encodeByte(quint8(byte)));
    return bytes;
}

// The session on the link, with the device record of a 300 x 200 mm bed.
void runOn(Protocol_Ruida& driver, Connection& link)
{
    UserDevice record;
    record.Width = 300.0f;
    record.Height = 200.0f;
    driver.ApplySettings(&record);
    driver.LoadConnectionSettings(&link);
    runDspSession(driver);
    driver.LoadConnectionSettings(nullptr);
    driver.ApplySettings(nullptr);
}

void feed(const QByteArray& input)
{
    // A script spent before the session ends leaves the driver waiting out its
    // time-outs, polling a millisecond apart: on the input's clock they cost nothing.
    const FuzzPauseClock clock;
    Protocol_Ruida driver;
    driver.setWaitClock([&clock] { return clock.elapsedMs(); });
    FuzzDatagramLink link(
        input,
        [&driver](const FuzzDatagramLink::Datagram& d, const QByteArray&) {
            return scrambled(d.bytes, driver.currentMagic());
        },
        // The acknowledgement, then an empty datagram that ends a reply's wait.
        [&driver](const QByteArray&) {
            return QList<QByteArray>{scrambled(QByteArray(1, char(RuidaCodec::plainAck)), driver.currentMagic()),
                                     QByteArray()};
        },
        FuzzDatagramLink::LastWordsRepeat::OncePerPacket);
    runOn(driver, link);
}

// A session with the tests' fake controller of this hardware id, as it
// arrived and, unscrambled, as the plain answers.
QList<QByteArray> recordedSession(qint32 hardwareId)
{
    FakeRuidaController fake;
    fake.setRegister(FakeRuidaController::kHardwareId, hardwareId);
    fake.setTextRegister(FakeRuidaController::kFirmwareText, "FW 1.0");
    fake.setFiles({{"first", 61000, 2}, {"Second", 0, 0}});
    QList<FuzzDatagramLink::Datagram> datagrams = recordDatagramSession(fake.listenUdp(), [](Connection& link) {
        Protocol_Ruida driver;
        runOn(driver, link);
    });
    const QByteArray raw = FuzzDatagramLink::write(datagrams);
    RuidaCodec codec; // the fake's magic, the default
    for (FuzzDatagramLink::Datagram& d : datagrams) {
        codec.unscramble(d.bytes);
        d.raw = false;
    }
    return {raw, FuzzDatagramLink::write(datagrams)};
}

QList<QByteArray> seeds()
{
    // A 644XG, an 8445S (its file records) and a Korun (its scanning offsets).
    QList<QByteArray> all;
    for (const quint32 id : {0x65000000u, 0x90100000u, 0x65290000u})
        all += recordedSession(qint32(id));
    return all;
}

} // namespace

CORVANE_FUZZ_TARGET(RuidaReply, feed, seeds)
