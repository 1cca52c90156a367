#include "GalvoDeviceSettingsFixture.h"

#include "NextModalDialog.h"
#include "Screenshots.h"


#include "laser/transport/ConnectionKindNames.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QScrollArea>
#include <QTabBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What OK writes into a record that held no galvo key.
QJsonObject defaultGalvoKeys()
{
    return QJsonObject{
        {"FrameSpeed", 4000.0},          {"MaxSpeed", 7000.0},           {"Galvo_1_is_X", true},
        {"Default_LaserOn_TC", 100},      {"Default_LaserOff_TC", 100},   {"Default_End_TC", 100},
        {"Default_Polygon_TC", 100},      {"FieldOffsetX", 0.0},          {"FieldOffsetY", 0.0},
        {"FieldAngle", 0.0},              {"Galvo_1_Sign", 1.0},          {"Galvo_1_Scale", 1.0},
        {"Galvo_1_Bulge", 1.0},           {"Galvo_1_Skew", 1.0},          {"Galvo_1_Trapezoid", 1.0},
        {"Galvo_2_Sign", 1.0},            {"Galvo_2_Scale", 1.0},         {"Galvo_2_Bulge", 1.0},
        {"Galvo_2_Skew", 1.0},            {"Galvo_2_Trapezoid", 1.0},     {"CorScaleOverride", false},
        {"Default_JumpSpeed", 4000.0},    {"Default_MinJumpDelay", 200},  {"Default_MaxJumpDelay", 400},
        {"Default_MaxJumpDistance", 10.0}, {"RedDotOffsetX", 0.0},        {"RedDotOffsetY", 0.0},
        {"RedDotScaleX", 1.0},            {"RedDotScaleY", 1.0},          {"RedDotRestX", 0.0},
        {"RedDotRestY", 0.0},             {"PlayCompletionSound", false}, {"RequireFrameBeforeStart", true},
        {"Checklist", false},             {"SaveRotaryConfig", false},
    };
}

QJsonObject defaultEzCad3Keys()
{
    return QJsonObject{
        {"Laser_PulseWidthReverse", false}, {"AlwaysOpenMO", false},
        {"EnableFirstOpenLaserDelay", false}, {"LaserOnTime", 0},
        {"PWMOnDelay", 0},                  {"LaserCoolingTime", 0.0},
        {"Laser_OnLagTime", 0.0},           {"ScannerType", 0},
        {"EnableInPosition", false},        {"InPositionTime", 30},
        {"InPositionTimeLimit", 300},       {"PositionTolerance", double(0.005f)},
        {"HardFlyEnabled", false},          {"ParamIntEnHardFly", 0},
        {"MinDistanceTriggerEnabled", false}, {"MinTimeTriggerEnabled", false},
        {"FlyMinTriggerDistance", 5.0},     {"FlyMinTriggerTime", 1.0},
        {"StepperPulseWidth", 5},           {"CmdList_Size", 1000},
        {"ReverseZ", false},
    };
}

// The record's keys but the motion model's, the units' and the camera list (which
// the record file adds), which their own tests own.
// The "Ports and Laser Settings" tab's keys of a record without them (the
// second source's row is not offered by the fake): the kind's driver's
// defaults; the Kqw rows on Kqw only.
QJsonObject defaultPortsAndLaserKeys(const QString& kind)
{
    const bool kqw = kind == "KQWFiber"_L1;
    QJsonObject keys{
        {"Laser_Type", 1},           {"Laser_FiberType", 0},         {"Laser_MinFreq", 20.0},
        {"Laser_MaxFreq", 80.0},     {"Laser_PWMEnabled", true},     {"Laser_AnalogEnabled", false},
        {"Laser_TickleEnable", true}, {"Laser_TicklePulse", 1.0},    {"Laser_TickleFreq", 5.0},
        {"Laser_QPulseWidthEnabled", false}, {"Laser_OscillatorOnDemand", false}, {"Laser_OpenMODelay", 8000.0},
        {"Laser_CO2FPKEnable", false}, {"Laser_CO2FPKStart", 10.0},  {"Laser_CO2FPKIncrement", 10.0},
        {"Laser_UV_MinPulse", 1.0},  {"Laser_UV_MaxPulse", 20.0},    {"Laser_SPI_Simmer", 0.0},
        {"StartMarkPulseMode", true}, {"DoneMarkDuration", 50},      {"RedLightAlways", false},
        {"RedLightBlanking", false}, {"RedLightJumpDelay", 100},     {"EnableZ", false},
        {"ZMotorIndex", 0},          {"ZStepsPerUnit", 100.0},       {"ZStepsUnits", 1.0},
        {"ZminSpeed", 50},           {"ZmaxSpeed", 3000},            {"ZAccelTime", 250},
        {"ZHomingSpeed", 2000},      {"ZHomingTimeout", 10},
    };
    for (const char* signal : {"Ready", "Busy", "RedLight", "StartFrame", "StartMark", "StopMark", "DoorProtect",
                               "DoneMark"}) {
        keys.insert(QLatin1StringView(signal) + "PortBit"_L1, -1);
        keys.insert(QLatin1StringView(signal) + "BitHigh"_L1, true);
    }
    if (kqw) {
        keys.insert("FocusLightPortBit"_L1, -1);
        keys.insert("FocusLightBitHigh"_L1, true);
        keys.insert("EnableDriveCurrentControls"_L1, false);
        keys.insert("RedLightBlanking"_L1, true);
    }
    if (kind == "EZCad 3"_L1) {
        // A fibre source (RAYCUS) on demand with its simmer, the red dot always
        // on, and the Z motor on board output 2.
        const QJsonObject ezCad3{{"Laser_Type", 2},     {"Laser_FiberType", 2},  {"Laser_OscillatorOnDemand", true},
                                 {"Laser_SPI_Simmer", 80.0}, {"RedLightAlways", true}, {"ZMotorIndex", 2},
                                 {"ZHomingSpeed", 3000}, {"ZHomingTimeout", 30}};
        for (auto it = ezCad3.begin(); it != ezCad3.end(); ++it)
            keys.insert(it.key(), it.value());
    }
    return keys;
}

QJsonObject ownGalvoKeys(const QJsonObject& settings)
{
    QJsonObject own = settings;
    for (const QString& key : settings.keys())
        if (key.startsWith("Sim_"_L1) || key == "Units"_L1 || key == "Cameras"_L1)
            own.remove(key);
    return own;
}

std::string galvoSettingsJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson().toStdString();
}

} // namespace

class GalvoDeviceSettingsTest : public GalvoDeviceSettingsFixture
{
};

TEST_F(GalvoDeviceSettingsTest, TabsAndZGroupFollowTheKind)
{
    struct Case {
        const char* kind;
        int tabs;
        bool ezcad3;
    };
    for (const Case& c : {Case{"JCZFiber", 3, false}, Case{"KQWFiber", 3, false}, Case{"EZCad 3", 4, true},
                          Case{"ezcad 3", 3, false}}) {
        SCOPED_TRACE(c.kind);
        makeDevice(QString::fromLatin1(c.kind));
        open();
        auto* tabs = child<QTabWidget>("twTabs");
        EXPECT_EQ(tabs->count(), c.tabs);
        EXPECT_EQ(hasTab("tpEzCad3Settings"), c.ezcad3);
        EXPECT_EQ(shown("grpZAxis"), c.ezcad3);
        EXPECT_EQ(shown("pbStopZ"), c.ezcad3);
        EXPECT_FALSE(shown("grpUnitAndGrids"));
        EXPECT_EQ(dialog->windowTitle(), u"Device settings for Marker "_s + QString::fromLatin1(c.kind));
        const QString kindName = QString::fromLatin1(c.kind).remove(u' ');
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            EXPECT_TRUE(saveScreenshot(*dialog, u"GalvoDeviceSettings_"_s + kindName + u'_' + QString::number(i)));
        }
        dialog.reset();
    }
}

TEST_F(GalvoDeviceSettingsTest, TheDialogReopensOnTheTabLeft)
{
    makeDevice(u"EZCad 3"_s);
    open();
    EXPECT_EQ(child<QTabWidget>("twTabs")->currentWidget(), tabPage("tpBasicSettings"));
    child<QTabWidget>("twTabs")->setCurrentWidget(tabPage("tpSimulation"));
    press(QDialogButtonBox::Cancel);
    dialog.reset();
    open();
    EXPECT_EQ(child<QTabWidget>("twTabs")->currentWidget(), tabPage("tpSimulation"));
    child<QTabWidget>("twTabs")->setCurrentWidget(tabPage("tpEzCad3Settings"));
    dialog.reset();
    // The remembered EZCad 3 tab is removed for a JCZ marker: its neighbour shows.
    makeDevice(u"JCZFiber"_s);
    open();
    EXPECT_EQ(child<QTabWidget>("twTabs")->currentWidget(), tabPage("tpSimulation"));
}

TEST_F(GalvoDeviceSettingsTest, ARecordWithoutKeysShowsAndWritesTheDefaults)
{
    for (const char* kind : {"JCZFiber", "KQWFiber", "EZCad 3"}) {
        SCOPED_TRACE(kind);
        makeDevice(QString::fromLatin1(kind));
        open();
        EXPECT_EQ(child<QSpinBox>("sbJumpSpeed")->value(), 4000);
        EXPECT_EQ(child<QSpinBox>("sbMinJumpDelay")->value(), 200);
        EXPECT_EQ(child<QSpinBox>("sbMaxJumpDelay")->value(), 400);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbJumpDistLimit")->value(), 10.0);
        for (const char* delay : {"sbLaserOnTC", "sbLaserOffTC", "sbEndTC", "sbPolygonTC"})
            EXPECT_EQ(child<QSpinBox>(delay)->value(), 100) << delay;
        EXPECT_EQ(child<QSpinBox>("sbFrameSpeed")->value(), 4000);
        EXPECT_EQ(child<QSpinBox>("sbMaxSpeed")->value(), 7000);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbPointerScaleX")->value(), 1.0);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbPointerScaleY")->value(), 1.0);
        for (const char* zero : {"sbPointerOffsetX", "sbPointerOffsetY", "sbPointerRestX", "sbPointerRestY",
                                 "sbOffsetX", "sbOffsetY", "sbRotAngle"})
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(zero)->value(), 0.0) << zero;
        EXPECT_TRUE(child<QCheckBox>("cbRequireFraming")->isChecked());
        for (const char* off : {"cbJobFinishedSound", "cbChecklist", "cbSaveRotaryConfig"})
            EXPECT_FALSE(child<QCheckBox>(off)->isChecked()) << off;
        accept();
        QJsonObject expected = defaultGalvoKeys();
        if (QLatin1StringView(kind) == "EZCad 3"_L1) {
            const QJsonObject board = defaultEzCad3Keys();
            for (auto it = board.begin(); it != board.end(); ++it)
                expected.insert(it.key(), it.value());
        }
        const QJsonObject portsAndLaser = defaultPortsAndLaserKeys(QString::fromLatin1(kind));
        for (auto it = portsAndLaser.begin(); it != portsAndLaser.end(); ++it)
            expected.insert(it.key(), it.value());
        EXPECT_EQ(galvoSettingsJson(ownGalvoKeys(device->Settings)), galvoSettingsJson(expected));
        // The record as its file keeps it still holds them.
        QJsonObject stored;
        ASSERT_TRUE(device->WriteJson(stored, false, connectionKindNames()));
        UserDevice back;
        back.ReadJson(stored, connectionKindNames());
        EXPECT_EQ(galvoSettingsJson(ownGalvoKeys(back.Settings)), galvoSettingsJson(expected));
        EXPECT_FLOAT_EQ(back.Width, 110.0f);
    }
}

TEST_F(GalvoDeviceSettingsTest, StoredValuesAreShownAndWrittenAsTheBoxesHoldThem)
{
    struct Case {
        const char* kind;
        const char* key;
        QJsonValue stored;
        QJsonValue written;
    };
    const Case cases[] = {
        {"JCZFiber", "Default_JumpSpeed", 2500.9, 2500.0},
        {"JCZFiber", "Default_MinJumpDelay", 50000, 50000}, // beyond the box's range, kept
        {"JCZFiber", "Galvo_1_Sign", -1.0, -1.0},
        {"JCZFiber", "Galvo_1_Sign", 0.0, 1.0},
        {"JCZFiber", "Galvo_1_Scale", 0.5, 0.5},
        {"EZCad 3", "ParamIntEnHardFly", 7, 1},
        {"EZCad 3", "InPositionTime", 12.9, 12},
        {"EZCad 3", "CmdList_Size", 0, 0},
        {"EZCad 3", "CmdList_Size", "many", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + QJsonDocument(QJsonArray{c.stored}).toJson().toStdString());
        UserDevice& record = makeDevice(QString::fromLatin1(c.kind));
        record.Settings.insert(QLatin1StringView(c.key), c.stored);
        open();
        accept();
        EXPECT_EQ(record.Settings.value(QLatin1StringView(c.key)), c.written);
    }
}

TEST_F(GalvoDeviceSettingsTest, AJczMarkerKeepsTheEzCad3KeysItHolds)
{
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    record.Settings.insert("CmdList_Size"_L1, 0);
    open();
    accept();
    EXPECT_EQ(record.Settings.value("CmdList_Size"_L1), QJsonValue(0));
    EXPECT_FALSE(record.Settings.contains("ReverseZ"_L1));
}

TEST_F(GalvoDeviceSettingsTest, JumpDelaysKeepTheirOrderWhenABoxIsLeft)
{
    makeDevice(u"JCZFiber"_s);
    open();
    auto* min = child<QSpinBox>("sbMinJumpDelay");
    auto* max = child<QSpinBox>("sbMaxJumpDelay");
    min->setValue(600);
    emit min->editingFinished();
    EXPECT_EQ(max->value(), 600);
    min->setValue(200);
    max->setValue(100);
    emit max->editingFinished();
    EXPECT_EQ(min->value(), 100);
}

TEST_F(GalvoDeviceSettingsTest, TheFieldIsShownInDesignUnitsAndStoredInMillimetres)
{
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    record.Height = 100.0f;
    open();
    auto* width = child<QDoubleSpinBox>("sbPageWidth");
    auto* height = child<QDoubleSpinBox>("sbPageHeight");
    EXPECT_DOUBLE_EQ(width->value(), 110.0);
    EXPECT_DOUBLE_EQ(height->value(), 100.0);
    EXPECT_FALSE(height->isEnabled());
    width->setValue(120.0);
    EXPECT_DOUBLE_EQ(height->value(), 120.0);
    dialog.reset();

    designUnits().setMode(3);
    record.Width = record.Height = 110.0f;
    open();
    EXPECT_EQ(width = child<QDoubleSpinBox>("sbPageWidth"), width);
    EXPECT_EQ(width->text(), u"4.331in"_s);
    EXPECT_EQ(child<QDoubleSpinBox>("sbOffsetX")->suffix(), u"mm"_s);
    accept();
    EXPECT_NEAR(record.Width, 110.0f, 0.01f);
    EXPECT_NEAR(record.Height, 110.0f, 0.01f);
}

// The design units are not chosen in this dialog: OK keeps every stored mode,
// per-second speeds included (the hidden metric and imperial buttons once
// turned 0 into 1 and 2, 4 or 5 into 3).
TEST_F(GalvoDeviceSettingsTest, DesignUnitsReturnOnCancelAndOkKeepsTheStoredUnits)
{
    for (const int stored : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(stored);
        UserDevice& record = makeDevice(u"KQWFiber"_s);
        record.Settings.insert("Units"_L1, stored);
        open();
        accept();
        EXPECT_EQ(record.Settings.value("Units"_L1).toInt(), stored);
    }
    makeDevice(u"KQWFiber"_s);
    designUnits().setMode(1);
    open();
    dialog->UpdateUnits(3);
    EXPECT_EQ(designUnits().mode, 3);
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(designUnits().mode, 1);
}

TEST_F(GalvoDeviceSettingsTest, TheXGalvoIsAlwaysOne)
{
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    open();
    EXPECT_TRUE(child<QCheckBox>("cbGalvo1IsX")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("cbGalvo2IsX")->isChecked());
    child<QCheckBox>("cbGalvo2IsX")->click();
    EXPECT_FALSE(child<QCheckBox>("cbGalvo1IsX")->isChecked());
    accept();
    EXPECT_EQ(record.Settings.value("Galvo_1_is_X"_L1), QJsonValue(false));
}

TEST_F(GalvoDeviceSettingsTest, OkIsRefusedWhileTheMachineIsBusy)
{
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    open();
    driver.busy = true;
    bool warned = false;
    onNextModalDialog<QMessageBox>([&](QMessageBox& box) {
        warned = true;
        box.accept();
    });
    press(QDialogButtonBox::Ok);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(record.Settings.contains("FrameSpeed"_L1));
    driver.busy = false;
    accept();
    EXPECT_TRUE(record.Settings.contains("FrameSpeed"_L1));
}

TEST_F(GalvoDeviceSettingsTest, TheTimerRunsFromLoadingToOkAndStartsOnce)
{
    makeDevice(u"JCZFiber"_s);
    open();
    EXPECT_TRUE(dialog->timerRunning());
    child<QDoubleSpinBox>("sbOffsetX")->setValue(3.5);
    dialog->showMinimized();
    dialog->showNormal();
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbOffsetX")->value(), 3.5);
    press(QDialogButtonBox::Ok);
    EXPECT_FALSE(dialog->timerRunning());
}

// Maximised, or made larger or smaller by the user, the dialog follows: its
// pages take the room (and scroll when short of it) and OK and Cancel stay
// in their row at the bottom, for every galvo kind's pages.
TEST_F(GalvoDeviceSettingsTest, TheDialogResizesWithItsPagesAndKeepsItsButtonRowAtTheBottom)
{
    for (const char* kind : {"JCZFiber", "EZCad 3", "KQWFiber"}) {
        SCOPED_TRACE(kind);
        makeDevice(QString::fromLatin1(kind));
        open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto* pages = child<QTabWidget>("twTabs");
        auto* buttons = child<QDialogButtonBox>("buttonBox");
        ASSERT_TRUE(pages && buttons);
        for (const QSize change : {QSize(160, 120), QSize(-160, -240)}) {
            const QSize before = dialog->size();
            const int pagesBefore = pages->height();
            dialog->resize(before + change);
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->size() == before + change; }, 2000))
                << "the dialog stays " << dialog->width() << " x " << dialog->height();
            EXPECT_EQ(pages->height() - pagesBefore, change.height()) << "the pages take the height";
            const int rowBottom = buttons->mapTo(dialog.get(), QPoint(0, buttons->height())).y();
            EXPECT_GE(rowBottom, dialog->height() - 30) << "the button row ends at the bottom";
            EXPECT_LE(rowBottom, dialog->height());
        }
        // Each page scrolls below the tab bar: scrolled to its end, the tabs still show.
        const QTabBar* bar = pages->tabBar();
        for (int index = 0; index < pages->count(); ++index) {
            pages->setCurrentIndex(index);
            for (QScrollArea* area : dialog->findChildren<QScrollArea*>())
                if (area->isVisible())
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->visibleRegion().boundingRect(), bar->rect()) << pages->tabText(index).toStdString();
        }
        dialog.reset();
    }
}
