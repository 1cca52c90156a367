#include "shapes/text/VariableTextEval.h"

#include "AppStartupRecord.h"
#include "cutsettings/CutSetting.h"
#include "GlobalStateFixture.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"

#include <gtest/gtest.h>

TEST(VariableTextEval, DateTimeTemplates)
{
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 5, 7));
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"'Week' W", "Week 2026/51"},
        {"yyyy-MM-dd HH:mm:ss", "2026-12-15 09:05:07"},
        {"w", "51"},
        {"'W w' W", "W w 2026/51"},
        {"'it''s' yy", "it's 26"},
        {"'open", "open"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evalDateTimeTemplate(QString::fromUtf8(c.pattern), when), QString::fromUtf8(c.expected))
            << c.pattern;
    // The ISO week-year differs from the calendar year around New Year.
    EXPECT_EQ(evalDateTimeTemplate(QStringLiteral("W"), QDateTime(QDate(2027, 1, 1), QTime(0, 0))),
              QLatin1String("2026/53"));
}

TEST(VariableTextEval, SerialTemplates)
{
    struct Case {
        const char* pattern;
        int number;
        const char* expected;
    };
    const Case cases[] = {
        {"ddd", 7, "7"},           {"0ddd", 7, "007"},       {"SN-0hh", 7, "SN-07"},
        {"0ddd", 1234, "234"},     {"dddd", 123456, "3456"}, {"0000dd", 5, "00005"},
        {"hh-hh", 1, "bad serial format"},                   {"''", 1, "'"},
        {"'0'dd", 3, "03"},        {"0HHHH", 48879, "BEEF"}, {"0hhhhhh", 255, "0000ff"},
        {"A0", 1, "A0"},           {"0dd", -3, "-3"},        {"'d' d", 9, "d 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evalSerialTemplate(QString::fromUtf8(c.pattern), c.number), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.number;
}

class VariableTextEvalGlobal : public GlobalStateFixture
{
};

TEST_F(VariableTextEvalGlobal, MergeTemplates)
{
    VariableText& data = variableText();
    data.rows = {{"Ann", "", "12"}, {"Bob", "x", "13"}};
    struct Case {
        const char* pattern;
        int row;
        bool ignoreEmpty;
        const char* expected;
    };
    const Case cases[] = {
        {"%0 is %2", 0, false, "Ann is 12"},
        {"%0", 5, false, ""},
        {"100%%", 0, false, "100%"},
        {"5% off", 0, false, "5 off"},
        {"50%", 0, false, "50"},
        {"%0\n%1", 0, true, "Ann"},
        {"%1\n%0", 0, true, "Ann"},
        {"%0\n%1", 0, false, "Ann\n"},
        {"%0\n%1", 1, true, "Bob\nx"},
        {"%99999999999", 0, false, "---"},
        {"a1%", 0, false, "a1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evalMergeTemplate(QString::fromUtf8(c.pattern), c.row, c.ignoreEmpty), QString::fromUtf8(c.expected))
            << c.pattern;
}

TEST_F(VariableTextEvalGlobal, CutSettingTemplates)
{
    CutSetting* own = layerSettingAt(5, false);
    own->Params().speed = 12.5f;
    own->Params().frequency = 20000;
    own->Params().maxPower = 55.0f;
    own->Params().numPasses = 3;
    layerSettingAt(0, false)->Params().speed = 80.0f;
    layerSettingAt(3, true)->Params().speed = 250.0f;

    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"S", "12.5 mm/sec"},     {"s", "12.5"},         {"K", "20.0 kHz"},  {"P / n", "55% / 3"},
        {"CI3S", "250 mm/sec"},   {"C99s", "80"},        {"C5c", "C05"},     {"'S'S", "S12.5 mm/sec"},
        {"le", "le"},             {"Cs", "C12.5"},       {"L", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evalCutSettingTemplate(QString::fromUtf8(c.pattern), own), QString::fromUtf8(c.expected)) << c.pattern;

    controlUnits().setMode(1);
    defaultUnits().setMode(2);
    own->Params().interval = 0.254f;
    EXPECT_EQ(evalCutSettingTemplate(QStringLiteral("S|I"), own), QLatin1String("750 mm/min|0.01 in"));

    UserDevice device;
    device.DisplayName = QStringLiteral("Bench Laser");
    appStartupRecord().device = &device;
    EXPECT_EQ(evalCutSettingTemplate(QStringLiteral("L"), own), QLatin1String("Bench Laser"));
    EXPECT_EQ(evalCutSettingTemplate(QStringLiteral("L6"), own), QLatin1String("Laser"));
    EXPECT_EQ(evalCutSettingTemplate(QStringLiteral("L0,5!"), own), QLatin1String("Bench!"));
    EXPECT_EQ(evalCutSettingTemplate(QStringLiteral("L40,3"), own), QLatin1String("Ben"));
    EXPECT_EQ(evalCutSettingTemplate(QStringLiteral("L6,99"), own), QLatin1String("Laser"));
    appStartupRecord().device = nullptr;
}

TEST(VariableTextEval, BarCodeModeFromOlderFiles)
{
    EXPECT_EQ(barCodeModeFromFile(true, 2, false, 0), VariableTextMerge);
    EXPECT_EQ(barCodeModeFromFile(true, 3, false, 0), VariableTextSerial);
    EXPECT_EQ(barCodeModeFromFile(true, 9, false, 0), VariableTextNormal);
    EXPECT_EQ(barCodeModeFromFile(false, 0, true, 1), VariableTextSerial);
    EXPECT_EQ(barCodeModeFromFile(false, 0, true, 0), VariableTextNormal);
    EXPECT_EQ(barCodeModeFromFile(true, 1, true, 1), VariableTextDateTime);
}
