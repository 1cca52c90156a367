#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"
#include "EventRecorder.h"
#include "base/LaserEvent.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoHistory.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList g_messages;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_messages.append(msg);
}

struct UndoChangeCutSettingTest : ::testing::Test {
    QtMessageHandler previousHandler = qInstallMessageHandler(captureMessages);
    EventRecorder events;
    CutSetting setting;

    UndoChangeCutSettingTest() { g_messages.clear(); }
    ~UndoChangeCutSettingTest() override { qInstallMessageHandler(previousHandler); }
};

} // namespace

TEST_F(UndoChangeCutSettingTest, SpeedOfSecondSetUndoesExactlyAndNeverReachesASharingSetting)
{
    setting.subLayers.append(SubLayer());
    setting.subLayers[1].speed = 12.345f;
    const CutSetting sharing = setting; // shares the set list until written

    UndoChangeCutSetting command(&setting, CutField_Speed, 80.5f, 1);
    EXPECT_TRUE(command.applies());
    EXPECT_EQ(setting.subLayers[1].speed, 80.5f);
    EXPECT_EQ(sharing.subLayers[1].speed, 12.345f);
    command.undo();
    EXPECT_EQ(setting.subLayers[1].speed, 12.345f);
    command.redo();
    EXPECT_EQ(setting.subLayers[1].speed, 80.5f);
    EXPECT_EQ(setting.subLayers[0].speed, SubLayer().speed);
    EXPECT_EQ(command.name(), "Set cut speed");
}

TEST_F(UndoChangeCutSettingTest, EachKindChangesItsFieldAndUndoes)
{
    struct Case {
        int field;
        std::function<UndoChangeCutSetting*(CutSetting*)> make;
        std::function<QString(const CutSetting&)> read;
        QString before, after;
    };
    const Case cases[] = {
        {CutField_Name, [](CutSetting* s) { return new UndoChangeCutSetting(s, CutField_Name, QStringLiteral("Wood"), 0); },
         [](const CutSetting& s) { return s.name; }, "", "Wood"},
        {CutField_NumPasses, [](CutSetting* s) { return new UndoChangeCutSetting(s, CutField_NumPasses, 3, 0); },
         [](const CutSetting& s) { return QString::number(s.subLayers[0].numPasses); }, "1", "3"},
        {CutField_Dpi, [](CutSetting* s) { return new UndoChangeCutSetting(s, CutField_Dpi, 300.0f, 0); },
         [](const CutSetting& s) { return QString::number(s.dpi); }, "254", "300"},
        {CutField_Frequency,
         [](CutSetting* s) { return new UndoChangeCutSetting(s, CutField_Frequency, 20000.9f, 0); },
         [](const CutSetting& s) { return QString::number(s.subLayers[0].frequency); }, "30000", "20000"},
        {CutField_Bidir, [](CutSetting* s) { return new UndoChangeCutSetting(s, CutField_Bidir, false, 0); },
         [](const CutSetting& s) { return QString::number(s.subLayers[0].bidir); }, "1", "0"},
    };
    for (const Case& c : cases) {
        CutSetting s;
        s.subLayers[0].frequency = 30000;
        ASSERT_EQ(c.read(s), c.before) << c.field;
        std::unique_ptr<UndoChangeCutSetting> command(c.make(&s));
        EXPECT_EQ(c.read(s), c.after) << c.field;
        command->undo();
        EXPECT_EQ(c.read(s), c.before) << c.field;
    }
}

TEST_F(UndoChangeCutSettingTest, HideSendsShapesAndLayerEventsBothWays)
{
    UndoChangeCutSetting command(&setting, CutField_Hide, true, 0);
    EXPECT_TRUE(setting.hide);
    command.undo();
    EXPECT_FALSE(setting.hide);
    const QVector<int> oneChange{LE_ShapesAddedRemoved, LE_CutSettingChanged};
    EXPECT_EQ(events.codes(), oneChange + oneChange);
    EXPECT_EQ(events.events[1].arg, &setting);
    EXPECT_EQ(events.events[3].arg, &setting);
}

TEST_F(UndoChangeCutSettingTest, UnlinkingIsNamedSoAndUndoRestoresTheLink)
{
    setting.LinkPath = "Acrylic/3mm/Cut";
    setting.collectMark = false;
    UndoChangeCutSetting command(&setting, CutField_LinkPath, QString(), 0);
    EXPECT_EQ(command.name(), "Unlink from cut library");
    EXPECT_TRUE(setting.LinkPath.isEmpty());
    EXPECT_TRUE(setting.collectMark);
    EXPECT_EQ(events.codes(), (QVector<int>{LE_ShapesAddedRemoved, LE_CutSettingChanged, LE_LayerListChanged}));
    command.undo();
    EXPECT_EQ(setting.LinkPath, "Acrylic/3mm/Cut");

    UndoChangeCutSetting link(&setting, CutField_LinkPath, QStringLiteral("Wood/Engrave"), 0);
    EXPECT_EQ(link.name(), "Link with cut library");
}

TEST_F(UndoChangeCutSettingTest, MissingSubLayerIsRefusedAndLoggedNotAppliedToTheFirstSet)
{
    const float speed = setting.subLayers[0].speed;
    UndoChangeCutSetting command(&setting, CutField_Speed, 999.0f, 3);
    EXPECT_FALSE(command.applies());
    EXPECT_EQ(g_messages, QStringList{"Sub layer 3 specified, but max is 0"});
    command.redo();
    command.undo();
    EXPECT_EQ(setting.subLayers[0].speed, speed);
    EXPECT_TRUE(events.codes().isEmpty());

    // A setting-level field ignores the index.
    UndoChangeCutSetting repeat(&setting, CutField_GlobalRepeat, 4, 3);
    EXPECT_TRUE(repeat.applies());
    EXPECT_EQ(setting.globalRepeat, 4);
}

TEST_F(UndoChangeCutSettingTest, SetRemovedAfterTheChangeIsLeftAlone)
{
    setting.subLayers.append(SubLayer());
    UndoChangeCutSetting command(&setting, CutField_Speed, 5.0f, 1);
    setting.subLayers.removeLast();
    command.undo();
    EXPECT_EQ(setting.subLayers.size(), 1);
    EXPECT_EQ(setting.subLayers[0].speed, SubLayer().speed);
    EXPECT_EQ(g_messages, QStringList{"Sub layer 1 specified, but max is 0"});
}

TEST_F(UndoChangeCutSettingTest, IdOfAnotherKindChangesNothing)
{
    UndoChangeCutSetting command(&setting, CutField_Hide, 1.0f, 0);
    EXPECT_FALSE(command.applies());
    EXPECT_EQ(g_messages, QStringList{"UndoCutSetting constructor invalid float of type 18"});
    command.redo();
    EXPECT_FALSE(setting.hide);

    UndoChangeCutSetting comparisonOnly(&setting, CutField_TabValues, true, 0);
    comparisonOnly.redo();
    EXPECT_FALSE(comparisonOnly.applies());
    EXPECT_EQ(comparisonOnly.name(), "Set cut ???");
    EXPECT_TRUE(events.codes().isEmpty());
}

TEST_F(UndoChangeCutSettingTest, UndoNamesFollowTheFieldTable)
{
    struct Case {
        int field;
        const char* name;
    };
    const Case cases[] = {{CutField_Type, "Set cut type"}, {CutField_Overscan, "Set cut ???"},
                          {CutField_UsePen, "Set cut ???"}, {CutField_QPulseWidth, "Set Q-Pulse Width"},
                          {CutField_LeadStyle, "Set Lead Style"}, {CutField_SubLayerCount, "Set cut ???"},
                          {-1, "Set cut ???"}, {CutField_Kerf, "Set cut kerf offset"}};
    for (const Case& c : cases)
        EXPECT_EQ(UndoChangeCutSetting(&setting, c.field, 0, 0).name(), c.name) << c.field;
}

TEST_F(UndoChangeCutSettingTest, ConsecutiveChangesOfOneFieldAreSeparateEntries)
{
    UndoHistory history;
    history.push(new UndoChangeCutSetting(&setting, CutField_Speed, 10.0f, 0));
    history.push(new UndoChangeCutSetting(&setting, CutField_Speed, 20.0f, 0));
    EXPECT_EQ(history.undoList().count, 2u);
    history.undo();
    EXPECT_EQ(setting.subLayers[0].speed, 10.0f);
    history.undo();
    EXPECT_EQ(setting.subLayers[0].speed, SubLayer().speed);
}
