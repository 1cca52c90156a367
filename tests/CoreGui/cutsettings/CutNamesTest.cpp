#include "cutsettings/CutType.h"
#include "cutsettings/SubLayerFields.h"
#include "image/DitherMode.h"

#include <gtest/gtest.h>

TEST(CutNames, TypeNames)
{
    const char* const names[] = {"Cut", "Scan", "Offset", "", "Image", "Tool"};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(cutTypeName(type), QString::fromLatin1(names[type]));
    EXPECT_EQ(cutTypeName(-1), QString());
    EXPECT_EQ(cutTypeName(6), QString());
    int type = -1;
    EXPECT_TRUE(cutTypeFromName(QStringLiteral("Scan+Cut"), type));
    EXPECT_EQ(type, CutType_ScanCut);
    EXPECT_FALSE(cutTypeFromName(QString(), type));
    EXPECT_FALSE(cutTypeFromName(QStringLiteral("cut"), type));
    EXPECT_EQ(type, CutType_ScanCut);

    EXPECT_EQ(cutTypeDisplayName(0), QStringLiteral("Line"));
    EXPECT_EQ(cutTypeDisplayName(2), QStringLiteral("Offset Fill"));
    EXPECT_EQ(cutTypeDisplayName(3), QString());
    EXPECT_EQ(cutTypeDisplayName(5), QStringLiteral("Tool"));
}

TEST(CutNames, DitherNamesAreTwoVocabularies)
{
    for (int mode = 0; mode < DitherModeCount; ++mode) {
        EXPECT_EQ(ditherModeFromName(ditherModeName(mode)), mode);
        int fromFile = -1;
        EXPECT_TRUE(ditherModeFromFileName(ditherModeFileName(mode), fromFile));
        EXPECT_EQ(fromFile, mode);
        EXPECT_FALSE(ditherModeHelpText(mode).isEmpty());
    }
    EXPECT_EQ(ditherModeFromName(QStringLiteral("Dot Mode")), 11);
    EXPECT_EQ(ditherModeFromName(QStringLiteral("3DSlice")), 10);
    EXPECT_EQ(ditherModeFromName(QStringLiteral("dotmode")), 0);
    EXPECT_EQ(ditherModeFromName(QStringLiteral("threshold")), 0);
    EXPECT_EQ(ditherModeFileName(10), QStringLiteral("3dslice"));
    int mode = 5;
    EXPECT_FALSE(ditherModeFromFileName(QStringLiteral("Stucki"), mode));
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(ditherModeName(12), QString());
    EXPECT_EQ(ditherModeHelpText(-1), QString());
    EXPECT_TRUE(ditherModeHelpText(0).contains(QStringLiteral("outside of Corvane.")));
}

// The stored names of the parameter sets' kinds stand for the same values
// both ways; an unknown name keeps the value, a value past the names has none.
TEST(CutNames, LeadStyleAndScanOptimisationNames)
{
    const SubLayerField& lead = *findSubLayerField(u"leadStyle");
    const SubLayerField& scan = *findSubLayerField(u"scanOpt");
    const std::pair<LeadStyle, const char*> leads[] = {{LeadStyle::Line, "line"}, {LeadStyle::Arc, "arc"}};
    const std::pair<ScanOptimisation, const char*> scans[] = {{ScanOptimisation::Individual, "individual"},
                                                              {ScanOptimisation::ByGroup, "byGroup"},
                                                              {ScanOptimisation::MergeAll, "mergeAll"}};
    for (const auto& [style, name] : leads) {
        EXPECT_EQ(fieldValueName(lead, style), QLatin1StringView(name));
        LeadStyle read = style == LeadStyle::Line ? LeadStyle::Arc : LeadStyle::Line;
        EXPECT_TRUE(fieldValueFromName(lead, QString::fromLatin1(name), read)) << name;
        EXPECT_EQ(read, style) << name;
    }
    for (const auto& [option, name] : scans) {
        EXPECT_EQ(fieldValueName(scan, option), QLatin1StringView(name));
        ScanOptimisation read = option == ScanOptimisation::MergeAll ? ScanOptimisation::Individual
                                                                      : ScanOptimisation::MergeAll;
        EXPECT_TRUE(fieldValueFromName(scan, QString::fromLatin1(name), read)) << name;
        EXPECT_EQ(read, option) << name;
    }
    LeadStyle kept = LeadStyle::Line;
    EXPECT_FALSE(fieldValueFromName(lead, QStringLiteral("Arc"), kept));
    EXPECT_EQ(kept, LeadStyle::Line);
    ScanOptimisation keptScan = ScanOptimisation::ByGroup;
    EXPECT_FALSE(fieldValueFromName(scan, QStringLiteral("merge"), keptScan));
    EXPECT_EQ(keptScan, ScanOptimisation::ByGroup);
    EXPECT_TRUE(fieldValueName(lead, static_cast<LeadStyle>(2)).isEmpty());
    EXPECT_TRUE(fieldValueName(scan, static_cast<ScanOptimisation>(-1)).isEmpty());
}
