#include "CoreGui/laser/galvo/CorFileFixture.h"
#include "laser/galvo/Ez3CorFile.h"
#include "laser/galvo/LmcCorFile.h"

#include "MessageCapture.h"
#include "base/DebugLogFlag.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

struct CorFiles : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("lens.cor"));

    LmcCorFile lmc(const CorFileBytes& bytes)
    {
        EXPECT_TRUE(bytes.writeTo(path));
        LmcCorFile file;
        file.setFileName(path);
        return file;
    }
};

TEST_F(CorFiles, LmcHeadersAndScales)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        CorFileBytes file;
        bool valid, enabled;
        double unitsPerMm, fieldSize;
    };
    const Case cases[] = {
        {"JCZ_COR_2_1 327.68", jczCor2(327.68), true, true, 327.68, 200.0},
        {"JCZ_COR_2_1 4.99", jczCor2(4.99), false, false, -1.0, -1.0},
        {"JCZ_COR_2_1 NaN", jczCor2(nan), false, false, -1.0, -1.0},
        {"JCZ_COR_2_1 infinite", jczCor2(inf), false, false, -1.0, -1.0},
        {"LMC1COR_1.0 with a table", lmc1Cor(1).float64(368, 400.0).float64(376, 163.84), true, true, 400.0, 163.84},
        {"LMC1COR_1.0 without a table", lmc1Cor(0), true, false, 0.0, 0.0},
        {"neither header", CorFileBytes(2000).ascii(0, "JCZ_COR_3_1"), false, false, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        LmcCorFile file = lmc(c.file);
        EXPECT_EQ(file.isValid(), c.valid) << c.what;
        EXPECT_EQ(file.isEnabled(), c.enabled) << c.what;
        EXPECT_DOUBLE_EQ(file.unitsPerMm, c.unitsPerMm) << c.what;
        EXPECT_NEAR(file.fieldSize, c.fieldSize, 1e-9) << c.what;
    }
}

TEST_F(CorFiles, ARecognisedHeaderIsReadOnceAndAnUnknownOneEveryTime)
{
    LmcCorFile rejected = lmc(jczCor2(4.99));
    EXPECT_FALSE(rejected.isValid());
    EXPECT_TRUE(rejected.checked);
    ASSERT_TRUE(jczCor2(327.68).writeTo(path));
    EXPECT_FALSE(rejected.isValid()) << "the header was checked: the file is not read again";

    LmcCorFile unknown = lmc(CorFileBytes(64).ascii(0, "NOT_A_COR_FILE"));
    EXPECT_FALSE(unknown.isValid());
    ASSERT_TRUE(jczCor2(327.68).writeTo(path));
    EXPECT_TRUE(unknown.isValid()) << "an unknown header is read at every call";

    LmcCorFile accepted = lmc(jczCor2(327.68));
    EXPECT_TRUE(accepted.isValid());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(accepted.isValid()) << "the file removed in between is not read again";

    LmcCorFile empty;
    empty.setFileName(QString());
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.checked);
}

TEST_F(CorFiles, Ez3ValidityCheckLogsOnlyWhileTheDebugLogIsOpen)
{
    ASSERT_TRUE(ez3Cor(10.0).writeTo(path));
    struct Case {
        const char* what;
        QString fileName;
        bool debugLog;
        QStringList lines;
    };
    const Case cases[] = {
        {"an empty path", QString(), true, {"Ez3CorFile::IsValid"}},
        {"a valid file", path, true, {"Ez3CorFile::IsValid", "fileValid: 1"}},
        {"a missing file", dir.filePath("missing.cor"), true, {"Ez3CorFile::IsValid", "fileValid: 0"}},
        {"the log closed", path, false, {}},
    };
    for (const Case& c : cases) {
        const bool wasOn = debugLogFlag();
        setDebugLogFlag(c.debugLog);
        MessageCapture log;
        Ez3CorFile file;
        file.setFileName(c.fileName);
        file.IsValid();
        setDebugLogFlag(wasOn);
        EXPECT_EQ(log.messages(), c.lines) << c.what;
    }
}

TEST_F(CorFiles, LmcTablesTakeSignMagnitudeWords)
{
    CorFileBytes cor2 = jczCor2(327.68);
    cor2.int32(36, -5).int32(40, 40000).int32(36 + 8 * 4224, 7).int32(40 + 8 * 4224, -32767);
    LmcCorFile file = lmc(cor2);
    ASSERT_TRUE(file.isValid());
    QList<quint16> x;
    QList<quint16> y;
    ASSERT_TRUE(file.getTables(x, y));
    ASSERT_EQ(x.size(), 4225);
    ASSERT_EQ(y.size(), 4225);
    EXPECT_EQ(x[0], 0x8005);
    EXPECT_EQ(y[0], 0x9C40) << "only the low 16 bits are kept";
    EXPECT_EQ(x[4224], 7);
    EXPECT_EQ(y[4224], 0xFFFF);
    EXPECT_EQ(x[1], 0);

    // Doubles truncate toward zero; beyond the int32 range and NaN saturate.
    CorFileBytes cor1 = lmc1Cor(1);
    cor1.float64(528, -3.7).float64(536, 1e12).float64(544, std::numeric_limits<double>::quiet_NaN())
        .float64(552, -1e12).float64(528 + 16 * 4224, 12.9);
    LmcCorFile lmc1 = lmc(cor1);
    ASSERT_TRUE(lmc1.isValid());
    ASSERT_TRUE(lmc1.getTables(x, y));
    EXPECT_EQ(x[0], 0x8003);
    EXPECT_EQ(y[0], 0xFFFF);
    EXPECT_EQ(x[1], 0);
    EXPECT_EQ(y[1], 0x8000);
    EXPECT_EQ(x[4224], 12);
}

TEST_F(CorFiles, TablesLoadOnlyFromFilesOfTheirSize)
{
    struct Case {
        const char* what;
        CorFileBytes file;
        bool tables;
    };
    const Case cases[] = {
        {"LMC1COR_1.0 of 68 127 bytes", lmc1Cor(1, 68127), false},
        {"LMC1COR_1.0 of 68 129 bytes", lmc1Cor(1, 68129), false},
        {"LMC1COR_1.0 without a table", lmc1Cor(0), false},
        {"JCZ_COR_2_1 above 131 072 bytes", jczCor2(327.68, 131073), false},
        {"JCZ_COR_2_1 of 131 072 bytes", jczCor2(327.68, 131072), true},
    };
    for (const Case& c : cases) {
        LmcCorFile file = lmc(c.file);
        EXPECT_TRUE(file.isValid()) << c.what;
        QList<quint16> x{1, 2};
        QList<quint16> y;
        EXPECT_EQ(file.getTables(x, y), c.tables) << c.what;
        if (!c.tables) {
            EXPECT_EQ(x, (QList<quint16>{1, 2})) << c.what << ": the outputs stay";
        }
    }
    LmcCorFile factors = lmc(lmc1Cor(0).float64(40, 1.1).float64(48, 1.2).float64(56, 1.3).float64(64, 1.4)
                                 .float64(72, 1.5).float64(80, 1.6));
    ASSERT_TRUE(factors.isValid());
    EXPECT_EQ((QList<double>{factors.bulge1, factors.bulge2, factors.skew1, factors.skew2, factors.trapezoid1,
                             factors.trapezoid2}),
              (QList<double>{1.1, 1.2, 1.3, 1.4, 1.5, 1.6}));
}

TEST_F(CorFiles, AShortJczFileGivesThePairsItHoldsAndZerosAfter)
{
    // 64 bytes of pairs: the first eight.
    LmcCorFile file = lmc(jczCor2(327.68, 100).int32(36, -5).int32(96, 9));
    ASSERT_TRUE(file.isValid());
    QList<quint16> x;
    QList<quint16> y;
    ASSERT_TRUE(file.getTables(x, y));
    EXPECT_EQ(x[0], 0x8005);
    EXPECT_EQ(y[7], 9);
    EXPECT_EQ(x[8], 0) << "the ninth pair lies past the end";
    EXPECT_EQ(x[4224], 0);
}

TEST_F(CorFiles, Ez3HeaderValuesAndFloatTables)
{
    CorFileBytes bytes = ez3Cor(10.0);
    bytes.float64(56, -1.25).float64(64, 0.1).float64(56 + 16 * 4224, 3.5);
    ASSERT_TRUE(bytes.writeTo(path));
    Ez3CorFile file;
    file.setFileName(path);
    ASSERT_TRUE(file.IsValid());
    EXPECT_TRUE(file.isEnabled());
    EXPECT_EQ(file.axisFlag, 3);
    EXPECT_EQ(file.tableParam, 0.25);
    EXPECT_DOUBLE_EQ(file.fieldSize, 6553.6);
    QList<float> x;
    QList<float> y;
    ASSERT_TRUE(file.getTables(x, y));
    ASSERT_EQ(x.size(), 4225);
    EXPECT_EQ(x[0], -1.25f);
    EXPECT_EQ(y[0], 0.1f);
    EXPECT_EQ(x[4224], 3.5f);

    struct Case {
        const char* what;
        CorFileBytes file;
        bool valid, tables;
    };
    const Case cases[] = {
        {"200 000 bytes", ez3Cor(10.0, 200000), true, false},
        {"scale 4.99", ez3Cor(4.99), false, false},
        {"scale NaN", ez3Cor(std::numeric_limits<double>::quiet_NaN()), false, false},
        {"the LMC header", jczCor2(327.68), false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.file.writeTo(path));
        Ez3CorFile other;
        other.setFileName(path);
        EXPECT_EQ(other.IsValid(), c.valid) << c.what;
        EXPECT_EQ(other.getTables(x, y), c.tables) << c.what;
    }
}

} // namespace
