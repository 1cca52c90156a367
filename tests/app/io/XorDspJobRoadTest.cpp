#include "CoreGui/laser/dsp/XorDspFixture.h"
#include "PtyPair.h"
#include "XorDspJobDecoder.h"
#include "app/io/DspJobDrawing.h"

#include "job/MachineFile.h"
#include "laser/transport/Connection_Serial_Sync.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Dialect = XorDspDecodedJob::Dialect;

// The cuts of one decoded layer block's setting as burning moves; `first`
// is the number the dialect gives the first output setting.
QList<rs274::BurningMove> decodedMovesOn(const XorDspDecodedJob& decoded, const CutBuilder& cuts,
                                         const CutSetting* layer, int first)
{
    QList<rs274::BurningMove> out;
    for (const XorDspDecodedJob::Segment& s : decoded.cuts) {
        const int number = decoded.layers.value(s.layer).number - first;
        if (number < 0 || number >= cuts.layerCopies.size() || cuts.layerCopies[number]->priority != layer->priority)
            continue;
        out.append({Point2(float(s.x0), float(s.y0)), Point2(float(s.x1), float(s.y1)), 0.0f, 0.0f});
    }
    return out;
}

} // namespace

// The drawing's job, sent to the fake TopWisdom and Trocen controllers and
// written as their machine files.
class XorDspJobRoad : public DspJobDrawing
{
protected:
    void expectTheDrawing(const XorDspDecodedJob& decoded, int first)
    {
        ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
        expectOnTheDrawing([&](const CutSetting* layer) { return decodedMovesOn(decoded, cuts, layer, first); });
        // Each layer's block carries its speed (µm/s) and powers (14-bit).
        struct Expected {
            CutSetting* layer;
            qint32 speed;
            int minPower;
            int maxPower;
        };
        for (const Expected& e : {Expected{rectLayer, 30000, 6553, 9830}, Expected{circleLayer, 45000, 3277, 4096},
                                  Expected{fillLayer, 200000, 2457, 2457}}) {
            bool seen = false;
            for (const XorDspDecodedJob::Layer& l : decoded.layers) {
                const int number = l.number - first;
                if (number < 0 || number >= cuts.layerCopies.size()
                    || cuts.layerCopies[number]->priority != e.layer->priority)
                    continue;
                seen = true;
                EXPECT_EQ(l.speed, e.speed);
                EXPECT_EQ(l.minPower, e.minPower);
                EXPECT_EQ(l.maxPower, e.maxPower);
            }
            EXPECT_TRUE(seen) << e.layer->priority;
        }
    }

    // The machine file as the program writes it, read back from the disk.
    template <class Driver>
    QByteArray machineFile(Driver& driver, const QString& name)
    {
        QByteArray file;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, file, true));
        const QString path = temp.filePath(name);
        EXPECT_TRUE(MachineFile::write(path, file, nullptr));
        QFile saved(path);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        return saved.readAll();
    }
};

TEST_F(XorDspJobRoad, ATopwisdomOverAPtyCutsTheDrawing)
{
    PtyPair pair;
    ASSERT_TRUE(pair.start());
    FakeXorDspController fake(FakeXorDspController::Personality::Topwisdom);
    ASSERT_TRUE(fake.openPty(pair.peerPath()));
    Connection_Serial_Sync transport;
    transport.setPortSpec(pair.devicePath());
    Protocol_Topwisdom driver;
    driver.LoadConnectionSettings(&transport);
    build(driver);
    QByteArray data;
    ASSERT_TRUE(driver.GenerateCuts(cuts, job, data, false));
    ASSERT_EQ(driver.SendJob(data, 0, false), TransferOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.jobs().isEmpty() && fake.jobs().last().started; }, 5000));
    const QByteArray received = fake.jobs().last().bytes;
    EXPECT_EQ(received.mid(16), data.mid(16)) << "all but the name the transfer wrote into the header";
    expectTheDrawing(decodeXorDspJob(received), 0);
    EXPECT_TRUE(decodeXorDspJob(received).checksumMatches);

    const XorDspDecodedJob fromFile = decodeXorDspFile(machineFile(driver, QStringLiteral("job.out")), Dialect::Topwisdom);
    EXPECT_EQ(fromFile.key, 0x63);
    EXPECT_EQ(fromFile.commands, decodeXorDspJob(data).commands);
    driver.LoadConnectionSettings(nullptr);
}

TEST_F(XorDspJobRoad, ATrocenOverUdpCutsTheDrawing)
{
    XorDspOverUdp<Protocol_Trocen> run(FakeXorDspController::Personality::Trocen);
    build(run.driver);
    QByteArray data;
    ASSERT_TRUE(run.driver.GenerateCuts(cuts, job, data, false));
    ASSERT_EQ(run.driver.SendJob(data, 0, false), TransferOk);
    ASSERT_EQ(run.fake.jobs().size(), 1);
    EXPECT_EQ(run.fake.jobs()[0].bytes, data);
    EXPECT_TRUE(run.fake.jobs()[0].started);
    const XorDspDecodedJob decoded = decodeXorDspJob(run.fake.jobs()[0].bytes);
    expectTheDrawing(decoded, 1);
    EXPECT_TRUE(decoded.byteSumMatches);
    EXPECT_EQ(decoded.cutCount, 2 * decoded.relativeCuts + decoded.absoluteCuts);

    const XorDspDecodedJob fromFile =
        decodeXorDspFile(machineFile(run.driver, QStringLiteral("job.ud5")), Dialect::Trocen);
    EXPECT_EQ(fromFile.key, 0x7D);
    EXPECT_EQ(fromFile.commands, decoded.commands);
}
