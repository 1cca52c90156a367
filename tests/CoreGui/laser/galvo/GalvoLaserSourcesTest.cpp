#include "laser/galvo/Ez2ConfigImport.h"
#include "laser/galvo/GalvoLaserSources.h"
#include "laser/galvo/GalvoPenDefaults.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <limits>

namespace {

using namespace galvolaser;

TEST(GalvoLaserSources, EzCadNumbersBecomeTheProgramsOwn)
{
    struct Case {
        int ezcad;
        int type; // -1: no entry
        QString name;
    };
    const Case laserTypes[] = {{0, 0, "CO2"}, {1, 2, "UV/YAG"}, {2, 2, "UV/YAG"}, {3, 1, "Fiber"}, {4, 3, "SPI"},
                               {5, -1, ""}};
    for (const Case& c : laserTypes) {
        EXPECT_EQ(mappedOr(ezcad2LaserTypeMap(), c.ezcad), c.type) << c.ezcad;
        EXPECT_EQ(laserTypeNames().value(c.type), c.name) << c.ezcad;
    }
    struct Source {
        int ezcad;
        int source;
        QString name;
        bool supported;
    };
    const Source sources[] = {{7, 1, "JPT", true},           {4, 5, "QUANTEL_M20", false}, {0, 2, "IPG_YLP", true},
                              {2, 0, "RAYCUS", true},        {13, 13, "Orion Laser", false}, {14, -1, "", false}};
    for (const Source& s : sources) {
        EXPECT_EQ(mappedOr(ezcad2FiberSourceMap(), s.ezcad), s.source) << s.ezcad;
        EXPECT_EQ(fiberSourceNames().value(s.source), s.name) << s.ezcad;
        EXPECT_EQ(fiberSourceSupported().value(s.source, false), s.supported) << s.ezcad;
    }
    EXPECT_EQ(fiberSourceNames().size(), 14);
    EXPECT_EQ(fiberSourceSupported().keys(), fiberSourceNames().keys());

    EXPECT_EQ(ezcad3FiberSourceNames().value(16), "BRIMO Laser");
    EXPECT_FALSE(ezcad3FiberSourceSupported().value(16));
    EXPECT_TRUE(ezcad3FiberSourceSupported().value(17));
    EXPECT_EQ(ezcad3FiberSourceNames().value(22), "MaxP_MFPT(TypeD)");
    EXPECT_EQ(mappedOr(ezcad3FiberSourceMap(), 22), 22);
    EXPECT_EQ(mappedOr(ezcad3FiberSourceMap(), 23), -1);
    EXPECT_EQ(ezcad3LaserKindNames().value(6), "UV");
    EXPECT_EQ(mappedOr(ezcad3LaserKindMap(), 6), 6);
    EXPECT_EQ(mappedOr(ezcad3LaserKindMap(), 7), -1);
}

TEST(GalvoPenDefaults, TheDefaultSectionGivesAllEightKeys)
{
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("MarkParam.lib"));
    const float most = std::numeric_limits<float>::max();
    const QMap<QString, float> defaults{{"Default_LaserOn_TC", 100}, {"Default_LaserOff_TC", 100},
                                        {"Default_End_TC", 100},     {"Default_Polygon_TC", 100},
                                        {"Default_JumpSpeed", 4000}, {"Default_MinJumpDelay", 100},
                                        {"Default_MaxJumpDelay", 200}, {"Default_MaxJumpDistance", 10}};
    struct Case {
        const char* what;
        QByteArray text;
        QMap<QString, float> changed; // from the defaults; empty with `none`
        bool none = false;
    };
    const Case cases[] = {
        {"a fraction is truncated", "[Default]\nSTARTTC=12.9\nLASEROFFTC=-3.9\n",
         {{"Default_LaserOn_TC", 12}, {"Default_LaserOff_TC", -3}}},
        {"text takes the default", "[Default]\nSTARTTC=abc\nJUMPSPEED=\n", {}},
        {"every source key", "[Pen1]\nSTARTTC=1\n[Default]\nSTARTTC=1\nLASEROFFTC=2\nENDTC=3\nPOLYTC=4\n"
                             "JUMPSPEED=2500.5\nm_nMinJumpDelayTCUs=6\nm_nMaxJumpDelayTCUs=7\nm_dJumpLengthLimit=8.5\n",
         {{"Default_LaserOn_TC", 1}, {"Default_LaserOff_TC", 2}, {"Default_End_TC", 3}, {"Default_Polygon_TC", 4},
          {"Default_JumpSpeed", 2500.5f}, {"Default_MinJumpDelay", 6}, {"Default_MaxJumpDelay", 7},
          {"Default_MaxJumpDistance", 8.5f}}},
        {"numbers beyond the ranges saturate", "[Default]\nSTARTTC=1e20\nENDTC=-1e20\nJUMPSPEED=1e300\n",
         {{"Default_LaserOn_TC", 2147483647.0f}, {"Default_End_TC", -2147483648.0f}, {"Default_JumpSpeed", most}}},
        {"case matters", "[default]\nSTARTTC=5\n", {}, true},
        {"no Default section", "[Pen0]\nSTARTTC=5\n", {}, true},
    };
    for (const Case& c : cases) {
        writeTestFile(library, c.text);
        Ez2ConfigImport importer(dir.filePath(QStringLiteral("markcfg7")), dir.path(), [] { return QString(); });
        importer.penDefaultsPath = library;
        importer.values.insert("Default_End_TC", 55.0f);
        EXPECT_TRUE(readPenDefaults(importer)) << c.what;
        QMap<QString, QVariant> expected{{"Default_End_TC", 55.0f}};
        if (!c.none) {
            expected.clear();
            for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
                expected.insert(it.key(), c.changed.value(it.key(), it.value()));
        }
        EXPECT_EQ(importer.values, expected) << c.what;
    }

    Ez2ConfigImport unread(dir.filePath(QStringLiteral("markcfg7")), dir.path(), [] { return QString(); });
    unread.penDefaultsPath = dir.filePath(QStringLiteral("missing.lib"));
    unread.values.insert("FIELDSIZE", 110.0f);
    EXPECT_FALSE(readPenDefaults(unread));
    EXPECT_EQ(unread.values, (QMap<QString, QVariant>{{"FIELDSIZE", 110.0f}}));
}

} // namespace
