#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "XorDspJobDecoder.h"

#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <gtest/gtest.h>

namespace {

QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray withSigned(const char* opcode, std::initializer_list<qint32> values)
{
    QByteArray bytes = hexBytes(opcode);
    for (const qint32 v : values)
        appendPacked32Signed(bytes, v);
    return bytes;
}

QByteArray with14(const char* opcode, int value)
{
    QByteArray bytes = hexBytes(opcode);
    appendPacked14(bytes, value);
    return bytes;
}

} // namespace

// Hand-built jobs as the job builder leaves them, encoded for each dialect.
class XorDspJobEncoding : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        job.originMode = JobSettings::AbsoluteCoords;
    }

    template <class Driver>
    QByteArray encode(Driver& driver, bool toFile = false)
    {
        driver.ApplySettings(&record);
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, toFile));
        return out;
    }

    XorDspDecodedJob topwisdomJob()
    {
        XorDspDecodedJob decoded = decodeXorDspJob(encode(topwisdom));
        EXPECT_TRUE(decoded.ok) << decoded.error.toStdString();
        EXPECT_EQ(decoded.dialect, XorDspDecodedJob::Dialect::Topwisdom);
        return decoded;
    }

    XorDspDecodedJob trocenJob()
    {
        XorDspDecodedJob decoded = decodeXorDspJob(encode(trocen));
        EXPECT_TRUE(decoded.ok) << decoded.error.toStdString();
        EXPECT_EQ(decoded.dialect, XorDspDecodedJob::Dialect::Trocen);
        return decoded;
    }

    // A square of four 5 mm sides from (10, 10).
    PathShape* square(CutSetting* layer) { return addPath(layer, {{10, 10}, {15, 10}, {15, 15}, {10, 15}}, true); }

    Protocol_Topwisdom topwisdom;
    Protocol_Trocen trocen;
};

TEST_F(XorDspJobEncoding, TopwisdomLayerRecordsCarrySpeedAndClampedPowers)
{
    CutSetting* layer = addLayer(QStringLiteral("a"), CutType_Cut, 100.0f, 50.0f);
    layer->Params().minPower = 20.0f;
    square(layer);
    CutSetting* extremes = addLayer(QStringLiteral("b"), CutType_Cut, 10.0f, 100.0f);
    extremes->Params().minPower = 0.0f;
    addPath(extremes, {{30, 30}, {31, 30}}, false);
    CutSetting* outOfRange = addLayer(QStringLiteral("c"), CutType_Cut, 10.0f, 130.0f);
    outOfRange->Params().minPower = -5.0f;
    addPath(outOfRange, {{40, 30}, {41, 30}}, false);
    const XorDspDecodedJob decoded = topwisdomJob();
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("c502")),
              (QList<QByteArray>{hexBytes("c5020000060d20"), withSigned("c502", {10000}), withSigned("c502", {10000})}));
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("c001")),
              (QList<QByteArray>{hexBytes("c001194d"), hexBytes("c0010010"), hexBytes("c0010010")}))
        << "0 % is sent as 16, and so is a negative percent";
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("c002")),
              (QList<QByteArray>{hexBytes("c0024000"), hexBytes("c0027f7f"), hexBytes("c0027f7f")}))
        << "above 100 % is full power, never its low 14 bits";
    ASSERT_EQ(decoded.layers.size(), 3);
    EXPECT_EQ(decoded.layers[2].number, 2);
}

TEST_F(XorDspJobEncoding, TopwisdomScanCodesAndLayerBlocks)
{
    CutSetting* scan = addLayer(QStringLiteral("scan"), CutType_Scan, 100.0f, 50.0f);
    scan->Params().bidir = true;
    for (const float angle : {0.0f, 90.0f}) {
        PathShape* rows = addRows(scan, {{{10, 10}, {20, 10}}, {{20, 10.1f}, {10, 10.1f}}});
        rows->outputFlags = PathShape::ScanOutput;
        rows->scanAngle = angle;
    }
    CutSetting* line = addLayer(QStringLiteral("line"), CutType_Scan, 100.0f, 50.0f);
    line->subLayers.append(SubLayer());
    line->subLayers.last().type = CutType_Cut;
    PathShape* lined = addRows(line, {{{10, 20}, {20, 20}}});
    lined->outputFlags = PathShape::ScanOutput;
    // Two paths of the same layer, angle and scan flag share their block.
    square(addLayer(QStringLiteral("cut"), CutType_Cut, 20.0f, 50.0f));
    square(cuts.layerCopies.last());
    const XorDspDecodedJob decoded = topwisdomJob();
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("cd01")),
              (QList<QByteArray>{hexBytes("cd0101"), hexBytes("cd0103"), hexBytes("cd0100"), hexBytes("cd0100")}));
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("e000")).size(), 4) << "three block ends and the body's";
}

TEST_F(XorDspJobEncoding, TopwisdomCutsAreRelativeBelowEightMillimetresAndMovesAbsolute)
{
    addPath(addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f), {{10, 10}, {15, 10}, {10, 10}, {20, 10}},
            false);
    const XorDspDecodedJob decoded = topwisdomJob();
    QList<QByteArray> motion;
    for (const QByteArray& c : decoded.commands) {
        if (quint8(c[0]) == 0x80 || (quint8(c[0]) & 0xF0) == 0xA0)
            motion << c;
    }
    EXPECT_EQ(motion, (QList<QByteArray>{withSigned("80", {10000, 10000}), hexBytes("a22708"), hexBytes("a25878"),
                                         withSigned("a0", {20000, 10000})}));
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("820000")).size(), 1) << "the travel's mark";
}

TEST_F(XorDspJobEncoding, TopwisdomScanLinesSendPowerOnlyWhenItChanges)
{
    CutSetting* scan = addLayer(QStringLiteral("scan"), CutType_Scan, 100.0f, 50.0f);
    PathShape* rows = addPath(scan, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}, false);
    rows->outputFlags = PathShape::ScanOutput;
    rows->verts.edit()[1].c0x = 0.5f;
    rows->verts.edit()[2].c0x = 0.5f;
    rows->verts.edit()[3].c0x = 1.0f;
    PathShape* second = addPath(scan, {{10, 11}, {11, 11}}, false);
    second->outputFlags = PathShape::ScanOutput;
    second->verts.edit()[1].c0x = 0.5f;
    const XorDspDecodedJob decoded = topwisdomJob();
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("c1")),
              (QList<QByteArray>{with14("c1", 8192), with14("c1", 16383), with14("c1", 8192)}))
        << "a new path sends its first power again";
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("c2")).size(), 3);
}

TEST_F(XorDspJobEncoding, TopwisdomHeaderMirroringLengthChecksumAndFileMask)
{
    square(addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f));
    job.mirrorX = true;
    const QByteArray data = encode(topwisdom);
    const XorDspDecodedJob decoded = decodeXorDspJob(data);
    const QList<QByteArray> sizes = decoded.commandsStartingWith(hexBytes("e3010002"));
    EXPECT_EQ(sizes, (QList<QByteArray>{withSigned("e3010002", {5000}), withSigned("e3010002", {-5000})}));
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("e00a")), QList<QByteArray>{hexBytes("e00a02")});
    EXPECT_EQ(data.mid(6, 11), hexBytes("e201") + QByteArray("Corvanex", 9));
    EXPECT_TRUE(decoded.lengthMatches) << "the length record holds the size less 20";
    EXPECT_TRUE(decoded.checksumMatches);
    QByteArray outsideSum = data;
    outsideSum[16] = char(outsideSum[16] ^ 0x01);
    EXPECT_TRUE(decodeXorDspJob(outsideSum).checksumMatches) << "the first 17 bytes are not summed";
    QByteArray insideSum = data;
    insideSum[17] = char(insideSum[17] ^ 0x01);
    EXPECT_FALSE(decodeXorDspJob(insideSum).checksumMatches);

    const QByteArray file = encode(topwisdom, true);
    EXPECT_EQ(quint8(file[0]), 0x81) << "E2 masked with 0x63";
    const XorDspDecodedJob fromFile = decodeXorDspFile(file, XorDspDecodedJob::Dialect::Topwisdom);
    EXPECT_EQ(fromFile.key, 0x63);
    EXPECT_EQ(fromFile.commands, decoded.commands);
}

TEST_F(XorDspJobEncoding, AJobWithoutPathsHasZeroBoundsAndAnEndlessOvercutEnds)
{
    XorDspDecodedJob empty = topwisdomJob();
    EXPECT_EQ(empty.commandsStartingWith(hexBytes("e006")), QList<QByteArray>{withSigned("e006", {0})});
    EXPECT_EQ(empty.commandsStartingWith(hexBytes("e004")), QList<QByteArray>{withSigned("e00400010001", {0, 0})});
    EXPECT_TRUE(trocenJob().commandsStartingWith(hexBytes("e811")) == QList<QByteArray>{hexBytes("e811") + QByteArray(10, '\0')});

    // A closed path of one point: the overcut covers no length and must stop.
    CutSetting* layer = addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f);
    layer->Params().overcut = 2.0f;
    addPath(layer, {{10, 10}, {10, 10}}, true);
    EXPECT_TRUE(topwisdomJob().cuts.isEmpty());
    EXPECT_TRUE(trocenJob().cuts.isEmpty());
}

TEST_F(XorDspJobEncoding, TrocenFeederRecords)
{
    square(addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f));
    XorDspDecodedJob decoded = trocenJob();
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("e806")), QList<QByteArray>{hexBytes("e806") + QByteArray(10, '\0')});
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("e810")), QList<QByteArray>{hexBytes("e810") + QByteArray(5, '\0')});
    job.feederEnabled = true;
    job.feedRepeatCount = 3;
    job.feedDistance = 250.0f;
    job.feedDelay = 1.5f;
    decoded = trocenJob();
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("e806")), QList<QByteArray>{hexBytes("e806000000000300000f2110")});
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("e810")), QList<QByteArray>{hexBytes("e8100000000b5c")});
}

TEST_F(XorDspJobEncoding, TrocenAnchorAndMirrorByte)
{
    square(addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f));
    job.alignH = 0;
    job.alignV = 0;
    EXPECT_EQ(trocenJob().commandsStartingWith(hexBytes("e817")), QList<QByteArray>{hexBytes("e8170b0000000000")});
    job.mirrorX = job.mirrorY = true;
    EXPECT_EQ(trocenJob().commandsStartingWith(hexBytes("e817")), QList<QByteArray>{hexBytes("e8170a0000000000")});
}

TEST_F(XorDspJobEncoding, TrocenLayerRecordsAndTable)
{
    CutSetting* first = addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 33.35f);
    square(first);
    CutSetting* off = addLayer(QStringLiteral("b"), CutType_Cut, 20.0f, 50.0f);
    off->Params().enableLaser1 = false;
    addPath(off, {{30, 30}, {31, 30}}, false);
    CutSetting* gray = addLayer(QStringLiteral("c"), CutType_Image, 20.0f, 50.0f);
    gray->ditherMode = 9;
    const XorDspDecodedJob decoded = trocenJob();
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("cb02")), (QList<QByteArray>{hexBytes("cb020001"), hexBytes("cb020002")}));
    EXPECT_EQ(decoded.commandsStartingWith(hexBytes("c900")), QList<QByteArray>{hexBytes("c9000000")});
    const QList<QByteArray> table = decoded.commandsStartingWith(hexBytes("dd"));
    const auto entry = [&](int number) {
        QList<QByteArray> records;
        bool inEntry = false;
        for (const QByteArray& c : table) {
            if (c.startsWith(hexBytes("dd00")))
                inEntry = c == with14("dd00", number);
            if (inEntry)
                records << c;
        }
        return records;
    };
    EXPECT_TRUE(entry(1).contains(with14("dd03", 333))) << "tenths truncated";
    EXPECT_TRUE(entry(2).contains(hexBytes("dd030000")) && entry(2).contains(hexBytes("dd040000"))) << "laser 1 off";
    const QList<QByteArray> grayscale = entry(3);
    EXPECT_TRUE(grayscale.contains(hexBytes("dd0700")) && grayscale.contains(hexBytes("dd1800"))
                && grayscale.contains(hexBytes("dd170000")));
    EXPECT_EQ(grayscale.last(), hexBytes("dd7f"));
}

TEST_F(XorDspJobEncoding, TrocenMarksTheMovesOfAFurtherParameterSet)
{
    CutSetting* layer = addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f);
    layer->subLayerIndex = 1;
    PathShape* path = addRows(layer, {{{10, 10}, {12, 10}}, {{20, 10}, {22, 10}}});
    (void)path;
    const XorDspDecodedJob decoded = trocenJob();
    QByteArray shape;
    for (const QByteArray& c : decoded.commands) {
        const quint8 op = quint8(c[0]);
        if (op == 0xD6)
            shape += 'D';
        else if (op == 0x80)
            shape += 'M';
        else if ((op & 0xF0) == 0xA0)
            shape += 'C';
    }
    EXPECT_EQ(shape, "MDCDMDCD") << "after the first move, around the move between, after the last cut";
}

TEST_F(XorDspJobEncoding, TrocenCountsRelativeCutsTwiceAndSumsItsBytes)
{
    square(addLayer(QStringLiteral("a"), CutType_Cut, 20.0f, 50.0f));
    const QByteArray data = encode(trocen);
    const XorDspDecodedJob decoded = decodeXorDspJob(data);
    EXPECT_EQ(decoded.relativeCuts, 4);
    EXPECT_EQ(decoded.cutCount, 8);
    EXPECT_TRUE(decoded.byteSumMatches) << "from offset 4 to the body's end, the count included";
    const XorDspDecodedJob fromFile = decodeXorDspFile(encode(trocen, true), XorDspDecodedJob::Dialect::Trocen);
    EXPECT_EQ(fromFile.key, 0x7D);
    EXPECT_EQ(fromFile.commands, decoded.commands);
    ASSERT_EQ(decoded.cuts.size(), 4);
    EXPECT_DOUBLE_EQ(decoded.cuts[0].x1, 15.0);
    EXPECT_DOUBLE_EQ(decoded.cuts[3].y0, 15.0);
}
