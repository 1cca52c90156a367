#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "RuidaJobDecoder.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/RuidaCodec.h"

#include <QJsonValue>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The plain bytes as spaced hex, for readable failures.
std::string spaced(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

} // namespace

// Hand-built jobs as the job builder leaves them, encoded for a model.
class RuidaJobEncoding : public GCodeJobFixture
{
protected:
    CutSetting* layer(int number, int type = CutType_Cut, float speed = 30.0f, float power = 50.0f)
    {
        CutSetting* s = addLayer(QStringLiteral("L%1").arg(number), type, speed, power);
        s->priority = number;
        return s;
    }

    QByteArray encode(int model = int(RuidaModel::RDC644XG), bool toFile = false)
    {
        driver.setModelNumber(model);
        driver.ApplySettings(&record);
        driver.LoadDeviceSettings();
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, toFile));
        return out;
    }

    RuidaDecodedJob decoded(int model = int(RuidaModel::RDC644XG))
    {
        RuidaDecodedJob result = decodeRuidaJob(encode(model));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result;
    }

    Protocol_Ruida driver;
};

TEST_F(RuidaJobEncoding, ThePreambleFollowsTheOriginModeAndTheModelClass)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {10, 0}}, false);
    job.originMode = JobSettings::AbsoluteCoords;
    EXPECT_TRUE(encode(int(RuidaModel::RDC644XG)).startsWith(hex("D810E601F0F10200"))) << spaced(encode().left(8));
    EXPECT_TRUE(encode(int(RuidaModel::RDLC220)).startsWith(hex("D810D800")));
    job.originMode = JobSettings::CurrentPosition;
    EXPECT_TRUE(encode(int(RuidaModel::RDC644XG)).startsWith(hex("D812F0F10200")));
    job.originMode = JobSettings::UserOrigin;
    job.feederEnabled = true;
    EXPECT_TRUE(encode(int(RuidaModel::RDC644XG)).startsWith(hex("D811F0F10200F10400D800")));
    EXPECT_TRUE(encode(int(RuidaModel::RDC6445G)).startsWith(hex("D811F0F10200F10400E73B41D800")));
}

TEST_F(RuidaJobEncoding, StepsBelowEightMillimetresAreRelativeAndTheFirstMoveOfAPathIsAbsolute)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{1, 1}, {1.002f, 1}, {9.001f, 1}, {17.001f, 1}, {17.001f, 1}, {17.002f, 1}}, false);
    addPath(cuts.layerCopies[0], {{17.003f, 1}, {17.002f, 1}}, false);
    const RuidaDecodedJob d = decoded();
    const QList<QByteArray> steps = [&] {
        QList<QByteArray> out;
        for (const QByteArray& c : d.commands) {
            if ((quint8(c[0]) & 0xDC) == 0x88)
                out << c;
        }
        return out;
    }();
    const QList<QByteArray> expected{
        hex("88") + hex("0000000768") + hex("0000000768"), // the first move: absolute (1000, 1000)
        hex("AA0002"),                                     // 2 µm along X
        hex("AA3E3F"),                                     // 7.999 mm: relative
        hex("A8") + hex("0000010469") + hex("0000000768"), // 8.000 mm: absolute
        hex("AA0001"),                                     // the repeated vertex wrote nothing
        hex("88") + hex("000001046B") + hex("0000000768"), // a new path: absolute although 1 µm away
        hex("AA7F7F"),                                     // -1 µm in 14 bits
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (int i = 0; i < steps.size(); ++i)
        EXPECT_EQ(spaced(steps[i]), spaced(expected[i])) << "step " << i;
    // The zero cut added no length: 16.002 mm of X travel in all, 16 whole mm.
    EXPECT_EQ(d.cutLength, 16);
}

TEST_F(RuidaJobEncoding, NegativeAbsoluteCoordinatesAreTwosComplementIn32Bits)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{-0.001f, 0}, {5, 0}}, false);
    const RuidaDecodedJob d = decoded();
    ASSERT_FALSE(d.commandsStartingWith(hex("88")).isEmpty());
    EXPECT_EQ(spaced(d.commandsStartingWith(hex("88")).first()), spaced(hex("880F7F7F7F7F0000000000")));
}

TEST_F(RuidaJobEncoding, TheJobStartDelayIsSplitIntoTenSecondDwells)
{
    record.Settings.insert(QStringLiteral("JobStartDelay"), 25.0);
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {10, 0}}, false);
    const RuidaDecodedJob d = decoded();
    EXPECT_EQ(d.delays, (QList<qint32>{10000000, 10000000, 5000000}));
}

TEST_F(RuidaJobEncoding, LayerPowersHaveAFloorOfSixteenAndAreClampedToTheirRange)
{
    struct Case {
        float percent;
        bool byController;
        const char* bytes;
    };
    // -1 % would keep its low 14 bits (16220, 99 %) without the clamp.
    const Case cases[] = {{0.05f, false, "0010"}, {100.0f, false, "7F7F"}, {50.0f, true, "0000"},
                          {-1.0f, false, "0010"}, {250.0f, false, "7F7F"}};
    for (const Case& c : cases) {
        cuts.clear();
        CutSetting* s = layer(3);
        s->Params().minPower = c.percent;
        s->Params().maxPower = c.percent;
        s->Params().defaultPower1 = c.byController;
        addPath(s, {{0, 0}, {10, 0}}, false);
        const RuidaDecodedJob d = decoded();
        ASSERT_EQ(d.commandsStartingWith(hex("C63103")).size(), 1);
        EXPECT_EQ(spaced(d.commandsStartingWith(hex("C63103")).first()), spaced(hex("C63103") + hex(c.bytes)))
            << c.percent;
        EXPECT_EQ(spaced(d.commandsStartingWith(hex("C602")).first()), spaced(hex("C602") + hex(c.bytes)))
            << c.percent;
    }
}

TEST_F(RuidaJobEncoding, AFillAcrossYGivesItsScanModeInTheTableAndTheOtherPairingAtItsPaths)
{
    CutSetting* fill = layer(2, CutType_Scan);
    fill->Params().angle = 90.0f;
    fill->Params().bidir = true;
    PathShape* rows = addRows(fill, {{{1, 1}, {1, 5}}, {{1.1f, 5}, {1.1f, 1}}});
    rows->outputFlags = PathShape::ScanOutput;
    rows->scanAngle = 90.0f;
    const RuidaDecodedJob d = decoded();
    EXPECT_EQ(d.commandsStartingWith(hex("CA4102")), (QList<QByteArray>{hex("CA410204")}));
    EXPECT_EQ(d.commandsStartingWith(hex("CA0103")).size(), 1);
    EXPECT_EQ(d.layer(2)->scanMode, 4);
}

TEST_F(RuidaJobEncoding, AFeederThatFeedsFirstWritesItsRepeatCountAndTheFeedMove)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {10, 0}}, false);
    job.feederEnabled = true;
    job.feedFirst = true;
    job.feedRepeatCount = 3;
    job.feedDistance = 12.5f;
    const QByteArray out = encode();
    EXPECT_TRUE(out.contains(hex("E7060000000003") + hex("0000000000") + hex("E73800"))) << spaced(out);
    EXPECT_TRUE(out.contains(hex("C906040000000000") + hex("8004") + hex("0000006154")));
}

TEST_F(RuidaJobEncoding, TheTrailerOfEachModelClass)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {10, 0}, {10, 20}}, false);
    // 6332M: the cut length twice and no checksum.
    const QByteArray m4 = encode(int(RuidaModel::RDC6332M));
    EXPECT_TRUE(m4.endsWith(hex("E700") + hex("DA010620") + hex("000000001E") + hex("000000001E") + hex("D7")))
        << spaced(m4.right(20));
    EXPECT_EQ(decodeRuidaJob(m4).checksum, -1);
    // Class R: the byte sum before E5, plus the final D7.
    const RuidaDecodedJob r = decoded();
    ASSERT_GE(r.checksum, 0);
    EXPECT_EQ(r.checksum, r.byteSumBeforeChecksum + 0xD7);
    EXPECT_EQ(r.cutLength, 30);
    EXPECT_TRUE(encode().endsWith(hex("D7")));
    // Outside class R: E7 00 and D7 only.
    EXPECT_TRUE(encode(int(RuidaModel::RDLC220)).endsWith(hex("E700D7")));
}

TEST_F(RuidaJobEncoding, TheSmallControllersLeaveOutTheLayerTableAndTheLaserSelection)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {10, 0}}, false);
    const RuidaDecodedJob m1 = decoded(int(RuidaModel::RDLC320));
    EXPECT_TRUE(m1.commandsStartingWith(hex("C904")).isEmpty());
    EXPECT_FALSE(m1.commandsStartingWith(hex("E70500")).isEmpty());
    EXPECT_FALSE(m1.commandsStartingWith(hex("CA03")).isEmpty());
    const RuidaDecodedJob m2 = decoded(int(RuidaModel::RDLC420));
    EXPECT_TRUE(m2.commandsStartingWith(hex("C904")).isEmpty());
    EXPECT_TRUE(m2.commandsStartingWith(hex("E705")).isEmpty());
    EXPECT_TRUE(m2.commandsStartingWith(hex("CA03")).isEmpty());
    const RuidaDecodedJob m5 = decoded();
    EXPECT_EQ(m5.layer(0)->speed, 30000);
}

TEST_F(RuidaJobEncoding, TheLyAndKorunModelsCarryBothPreviewPictures)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true);
    for (const int model : {int(RuidaModel::RDC644XG_LY_1Gb), int(RuidaModel::RDC644XG_Korun)}) {
        const RuidaDecodedJob d = decoded(model);
        const QList<QByteArray> small = d.commandsStartingWith(hex("E711"));
        const QList<QByteArray> large = d.commandsStartingWith(hex("E712"));
        ASSERT_EQ(small.size(), 3);
        ASSERT_EQ(large.size(), 15);
        for (const QByteArray& r : small)
            EXPECT_EQ(r.size(), 2 + 1008);
        for (const QByteArray& r : large)
            EXPECT_EQ(r.size(), 2 + 860);
        // The rectangle's outline makes some pixels dark.
        EXPECT_TRUE(std::any_of(small.begin(), small.end(), [](const QByteArray& r) {
            return r.mid(2).count('\0') < r.size() - 2;
        }));
        // They come after the feeder records and before EA 00.
        const int f207 = int(d.commands.indexOf(hex("F20700")));
        const int ea = int(d.commands.indexOf(hex("EA00")));
        EXPECT_LT(f207, int(d.commands.indexOf(small.first())));
        EXPECT_GT(ea, int(d.commands.indexOf(large.last())));
    }
    EXPECT_TRUE(decoded().commandsStartingWith(hex("E711")).isEmpty());
}

TEST_F(RuidaJobEncoding, AMachineFileIsTheWholeStreamScrambledWithoutChecksumBytes)
{
    layer(0);
    addPath(cuts.layerCopies[0], {{0, 0}, {10, 0}, {10, 20}}, false);
    const QByteArray plain = encode();
    const QByteArray file = encode(int(RuidaModel::RDC644XG), true);
    ASSERT_EQ(file.size(), plain.size());
    const RuidaCodec codec;
    for (qsizetype i = 0; i < plain.size(); ++i)
        ASSERT_EQ(quint8(file[i]), codec.encodeByte(quint8(plain[i]))) << "byte " << i;
    const RuidaDecodedJob d = decodeRuidaFile(file);
    EXPECT_EQ(d.magic, 0x88);
    EXPECT_EQ(d.commands, decodeRuidaJob(plain).commands);
}

TEST_F(RuidaJobEncoding, AnEmptyJobWritesZeroBounds)
{
    const RuidaDecodedJob d = decoded();
    EXPECT_EQ(d.commandsStartingWith(hex("E703")), (QList<QByteArray>{hex("E703") + QByteArray(10, '\0')}));
    EXPECT_EQ(d.commandsStartingWith(hex("E707")), (QList<QByteArray>{hex("E707") + QByteArray(10, '\0')}));
    EXPECT_TRUE(d.steps.isEmpty());
}

TEST_F(RuidaJobEncoding, AnOvercutOfCoincidentPointsEndsAfterOneRound)
{
    CutSetting* s = layer(0);
    s->Params().overcut = 2.0f;
    addPath(s, {{5, 5}, {5, 5}, {5, 5}}, true);
    const RuidaDecodedJob d = decoded();
    EXPECT_TRUE(d.cuts().isEmpty());
    EXPECT_EQ(d.cutLength, 0);
}

TEST_F(RuidaJobEncoding, AnOvercutLongerThanThePathGoesRoundAgainFromItsFirstPrimitive)
{
    CutSetting* s = layer(0);
    s->Params().overcut = 100.0f;
    addPath(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    const RuidaDecodedJob d = decoded();
    EXPECT_EQ(d.cutLength, 140);
    const QList<RuidaDecodedJob::Segment> c = d.cuts();
    ASSERT_EQ(c.size(), 4 + 10);
    // Round two starts where round one did: primitive 0, along X.
    EXPECT_DOUBLE_EQ(c[4].x1, 10.0);
    EXPECT_DOUBLE_EQ(c[4].y1, 0.0);
    // 2.5 rounds of overcut: the last cut ends with primitive 1.
    EXPECT_DOUBLE_EQ(c.last().x1, 10.0);
    EXPECT_DOUBLE_EQ(c.last().y1, 10.0);
    // A rest shorter than its primitive stops part-way along it.
    cuts.layerCopies[0]->Params().overcut = 95.0f;
    const QList<RuidaDecodedJob::Segment> shorter = decoded().cuts();
    ASSERT_EQ(shorter.size(), 14);
    EXPECT_DOUBLE_EQ(shorter.last().x1, 10.0);
    EXPECT_DOUBLE_EQ(shorter.last().y1, 5.0);
}

TEST_F(RuidaJobEncoding, TheZhiYuanKindNamesItsFilesZy)
{
    Protocol_Ruida& ruida = driver;
    setUpZhiYuanKind(ruida);
    EXPECT_EQ(driver.GetFileTypeName(), QStringLiteral("ZY file"));
    EXPECT_EQ(driver.GetJobFileExtensions(), QStringList{QStringLiteral("zy")});
    setUpRuidaKind(ruida);
    EXPECT_EQ(driver.GetFileTypeName(), QStringLiteral("RD file"));
    EXPECT_EQ(driver.GetJobFileExtensions(), QStringList{QStringLiteral("rd")});
}

TEST_F(RuidaJobEncoding, CutThroughDelaysGoToTheLayerStartAndPlainOnesDwellBeforeEachPath)
{
    CutSetting* through = layer(0);
    through->Params().enableCutThroughStart = true;
    through->Params().startDelay = 40.0f;
    through->Params().throughPower = 80.0f;
    addPath(through, {{0, 0}, {10, 0}}, false);
    CutSetting* dwell = layer(1);
    dwell->Params().startDelay = 40.0f;
    addPath(dwell, {{20, 0}, {30, 0}}, false);
    addPath(dwell, {{40, 0}, {50, 0}}, false);
    const RuidaDecodedJob d = decoded();
    EXPECT_EQ(d.commandsStartingWith(hex("C612")).first(), hex("C612") + hex("0000023840")); // 40 000 µs
    EXPECT_EQ(d.commandsStartingWith(hex("C650")).first(), hex("C650") + hex("6632"));      // 80 % = 13106
    EXPECT_EQ(d.delays, (QList<qint32>{40000, 40000}));
}

TEST_F(RuidaJobEncoding, ZMovesFollowTheLayerOffsetAndEachPassAndReturnAtTheEnd)
{
    record.Settings.insert(QStringLiteral("EnableZ"), true);
    job.startZ = 5.0f;
    CutSetting* s = layer(0);
    s->Params().numPasses = 3;
    s->Params().zPerPass = 1.0f;
    s->Params().zOffset = 0.5f;
    addPath(s, {{0, 0}, {10, 0}}, false);
    const RuidaDecodedJob d = decoded();
    // Relative Z only (the default): 4.5 mm, then 3.5 and 2.5 for the passes, then back to 5.
    EXPECT_EQ(d.zMoves, (QList<qint32>{4500, -1000, -1000, 2500}));
    EXPECT_EQ(d.commandsStartingWith(hex("8003")).size(), 4);
}

TEST_F(RuidaJobEncoding, AFrequencyOverrideReadsTheControllersFrequenciesForTheOtherLayers)
{
    FakeRuidaController fake;
    fake.setRegister(0x0011, 30000);
    fake.setRegister(0x0017, 25000);
    Connection_UDP transport;
    driver.setUdpPorts(freeLoopbackUdpPort(), fake.listenUdp());
    quint16 local = 0, controller = 0;
    driver.GetUDPPorts(local, controller);
    transport.setPorts(local, controller);
    transport.setTarget(QStringLiteral("127.0.0.1"));
    driver.LoadConnectionSettings(&transport);
    CutSetting* own = layer(0);
    own->Params().overrideFrequency = true;
    own->Params().frequency = 50000;
    addPath(own, {{0, 0}, {10, 0}}, false);
    addPath(layer(1), {{20, 0}, {30, 0}}, false);
    const RuidaDecodedJob d = decoded();
    QByteArray f50, f30, f25;
    appendPacked32(f50, 50000);
    appendPacked32(f30, 30000);
    appendPacked32(f25, 25000);
    EXPECT_EQ(d.commandsStartingWith(hex("C660")), (QList<QByteArray>{hex("C6600000") + f50, hex("C6600100") + f50,
                                                                     hex("C6600001") + f30, hex("C6600101") + f25}));
    driver.LoadConnectionSettings(nullptr);
    // Without an override the controller is not asked.
    own->Params().overrideFrequency = false;
    fake.clearRecord();
    EXPECT_TRUE(decoded().commandsStartingWith(hex("C660")).isEmpty());
    EXPECT_TRUE(fake.commands().isEmpty());
}
