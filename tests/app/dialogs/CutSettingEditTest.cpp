#include "dialogs/CutSettingEdit.h"

#include "AppStartupRecord.h"
#include "prefs/Preferences.h"
#include "GlobalStateFixture.h"
#include "TestFiles.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/DifferingFields.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "palette/PaletteIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A driver without a Z axis, with a separate minimum power and two lasers.
class TwoLaserDriver : public Protocol_Dummy
{
public:
    bool SupportsMinPower() override { return true; }
    int GetLaserCount() override { return lasers; }
    int GetLaserOutputMask() override { return lasers > 1 ? 3 : 1; }
    int lasers = 2;
};

class CutSettingEditTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        controlUnits().setMode(0);
        line = layerSettingAt(3, false);
        line->Params().type = CutType_Cut;
        fill = layerSettingAt(4, false);
        fill->Params().type = CutType_Scan;
        image = layerSettingAt(5, true);
        image->Params().type = CutType_Image;
    }
    // The dialog's copies point into the layer tables the record owns.
    void TearDown() override
    {
        dialog.reset();
        appStartupRecord().device = nullptr;
        GlobalStateFixture::TearDown();
    }

    template <typename T = QWidget>
    T* child(const char* name)
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void open(const QList<CutSetting*>& layers, int row, Protocol* driver)
    {
        dialog = std::make_unique<CutSettingEdit>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
        dialog->setQuestionHandler([this](CutSettingEdit::QuestionKind, const QString& title, const QString& text) {
            questions << title + QLatin1Char('|') + text;
            return answer;
        });
        dialog->loadLayers(layers, row, driver);
        dialog->open();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Types a value and leaves the box with Tab, as a user does (Return
    // would also press the dialog's OK button).
    void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    void clickTab(int index)
    {
        auto* bar = child<QTabBar>("tabCuts");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    void clickRow(int row)
    {
        auto* list = child<QListWidget>("lwPalette");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    void pressOk() { QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton); }

    CutSetting* line = nullptr;
    CutSetting* fill = nullptr;
    CutSetting* image = nullptr;
    std::unique_ptr<CutSettingEdit> dialog;
    QStringList questions;
    bool answer = false;
};

QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

TEST_F(CutSettingEditTest, ThePaletteListShowsTheLayersNumberedPaletteIcons)
{
    Protocol_GRBL grbl;
    open({line, fill}, 0, &grbl);
    auto* list = child<QListWidget>("lwPalette");
    ASSERT_EQ(list->count(), 2);
    const QSize size = list->iconSize();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const LayerRecord& record = *(row == 0 ? line : fill)->layer;
        const QImage shown = list->item(row)->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage palette = paletteLayerIcons(record.color, record.index, size.height(), true)
                                   .wide.pixmap(size)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, palette);
        // The number is drawn over the colour: not every pixel is the layer's.
        int others = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                others += shown.pixelColor(x, y) != record.color;
        EXPECT_GT(others, 0);
    }
}

TEST_F(CutSettingEditTest, EditsCopiesAndLeavesTheLiveLayers)
{
    Protocol_GRBL grbl;
    const CutSetting lineBefore(*line), fillBefore(*fill), imageBefore(*image);
    open({line, fill, image}, 0, &grbl);

    typeInto(child<QDoubleSpinBox>("sbSpeed"), QStringLiteral("42.5"));
    clickRow(1);
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 1);
    clickRow(2);
    EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), 2);
    clickRow(0);
    EXPECT_EQ(child<QDoubleSpinBox>("sbSpeed")->value(), 42.5);

    auto* add = child<QToolButton>("btnAddSubLayer");
    auto* bar = child<QTabBar>("tabCuts");
    int clicks = 0;
    while (add->isEnabled() && clicks < 20) {
        QTest::mouseClick(add, Qt::LeftButton);
        ++clicks;
    }
    EXPECT_EQ(clicks, 10);
    EXPECT_EQ(bar->count(), 11);
    EXPECT_FALSE(child<QToolButton>("btnCloneSubLayer")->isEnabled());

    // Pick tab 3 (as pressing it to drag does), name it, then move it to the front.
    clickTab(3);
    child<QLineEdit>("txtSubLayerName")->selectAll();
    QTest::keyClicks(child<QLineEdit>("txtSubLayerName"), QStringLiteral("Front"));
    bar->moveTab(3, 0);
    EXPECT_EQ(bar->tabText(0), "1 Front");
    EXPECT_EQ(bar->tabText(1), "2 Line");
    EXPECT_EQ(bar->tabText(4), "5 Line");
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const QList<CutSetting>& edited = dialog->editedLayers();
    ASSERT_EQ(edited.size(), 3);
    EXPECT_TRUE(DifferingFields(edited[1], fillBefore).isEmpty());
    EXPECT_TRUE(DifferingFields(edited[2], imageBefore).isEmpty());
    EXPECT_EQ(sorted(DifferingFields(edited[0], lineBefore)), (QList<int>{CutField_Other, CutField_SubLayerCount}));
    const QList<SubLayer>& sets = edited[0].subLayers;
    ASSERT_EQ(sets.size(), 11);
    SubLayer front;
    front.subname = QStringLiteral("Front");
    EXPECT_TRUE(DifferingFields(sets[0], front).isEmpty());
    EXPECT_EQ(DifferingFields(sets[1], lineBefore.ConstParams()), QList<int>{CutField_Speed});
    EXPECT_EQ(sets[1].speed, 42.5f);
    for (int i = 2; i < sets.size(); ++i)
        EXPECT_TRUE(DifferingFields(sets[i], SubLayer()).isEmpty()) << i;
    CutSetting sameCount(edited[0]);
    sameCount.subLayers = lineBefore.subLayers;
    EXPECT_TRUE(DifferingFields(sameCount, lineBefore).isEmpty());

    EXPECT_TRUE(DifferingFields(*line, lineBefore).isEmpty());
    EXPECT_TRUE(DifferingFields(*fill, fillBefore).isEmpty());
    EXPECT_TRUE(DifferingFields(*image, imageBefore).isEmpty());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(CutSettingEditTest, SwitchingToADisabledSubLayerChangesNeither)
{
    Protocol_GRBL grbl;
    line->subLayers = {SubLayer(), SubLayer()};
    line->subLayers[1].suboutput = false;
    line->subLayers[1].speed = 55;
    line->subLayers[1].type = CutType_Scan;
    const CutSetting before(*line);
    open({line}, 0, &grbl);
    clickTab(1);
    EXPECT_FALSE(child<QCheckBox>("cbSubOutput")->isChecked());
    clickTab(0);
    EXPECT_TRUE(child<QCheckBox>("cbSubOutput")->isChecked());
    // The only enabled sub-layer cannot be switched off.
    EXPECT_FALSE(child<QCheckBox>("cbSubOutput")->isEnabled());
    clickTab(1);
    pressOk();
    EXPECT_TRUE(DifferingFields(dialog->editedLayers()[0], before).isEmpty());
}

TEST_F(CutSettingEditTest, RemovingStopsAtOneAndEnablesTheSurvivor)
{
    Protocol_GRBL grbl;
    line->subLayers = {SubLayer(), SubLayer()};
    line->subLayers[0].suboutput = false;
    open({line}, 0, &grbl);
    clickTab(1);
    auto* remove = child<QToolButton>("btnRemoveSubLayer");
    EXPECT_FALSE(remove->isEnabled()); // the only enabled one
    clickTab(0);
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(child<QTabBar>("tabCuts")->count(), 1);
    EXPECT_FALSE(remove->isEnabled());
    pressOk();
    ASSERT_EQ(dialog->editedLayers()[0].subLayers.size(), 1);
    EXPECT_TRUE(dialog->editedLayers()[0].subLayers[0].suboutput);
}

TEST_F(CutSettingEditTest, IntervalAndLinesPerInchByDisplayMode)
{
    struct Case {
        int mode;
        double shown;
        const char* text;
    };
    const Case cases[] = {{0, 0.1, "0.1000"}, {2, 0.003937, "0.003937"}, {4, 0.1, "0.100"}, {5, 0.1, "0.100"}};
    Protocol_GRBL grbl;
    fill->Params().interval = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        controlUnits().setMode(c.mode);
        open({fill}, 0, &grbl);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbInterval")->value(), c.shown);
        EXPECT_EQ(child<QDoubleSpinBox>("sbInterval")->text(), QString::fromLatin1(c.text));
        EXPECT_NEAR(child<QDoubleSpinBox>("sbLinesPerInch")->value(), 254.0, 1e-9);
        typeInto(child<QDoubleSpinBox>("sbLinesPerInch"), QStringLiteral("127"));
        pressOk();
        EXPECT_NEAR(dialog->editedLayers()[0].ConstParams().interval, 0.2, 1e-5);
    }
}

TEST_F(CutSettingEditTest, PowerBoxesPullTheirPartner)
{
    struct Case {
        const char* typed;
        const char* other;
        float typedValue;
        float otherBefore;
        float otherAfter;
    };
    const Case cases[] = {
        {"sbMaxPower", "sbMinPower", 10, 20, 10},      {"sbMinPower", "sbMaxPower", 80, 50, 80},
        {"sbMaxPower", "sbMinPower", 60, 20, 20},      {"sbMaxPower_L2", "sbMinPower_L2", 5, 30, 5},
        {"sbMinPower_L2", "sbMaxPower_L2", 90, 40, 90},
    };
    TwoLaserDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open({line}, 0, &driver);
        auto* typed = child<QDoubleSpinBox>(c.typed);
        auto* other = child<QDoubleSpinBox>(c.other);
        other->setValue(c.otherBefore);
        typeInto(typed, QString::number(c.typedValue));
        EXPECT_EQ(other->value(), c.otherAfter);
        EXPECT_EQ(typed->value(), c.typedValue);
    }
}

// Some Ruida controllers switch the air between high and low instead of on and off.
TEST_F(CutSettingEditTest, RuidaModelsThatSwitchTheAirCallItHighAir)
{
    struct Case {
        RuidaModel model;
        bool highAir;
    };
    for (const Case& c : {Case{RuidaModel::RDC644XG_LY, true}, Case{RuidaModel::RDC644XG_LY_1Gb, true},
                          Case{RuidaModel::RDC644XG_Korun, true}, Case{RuidaModel::RDC6445G, false}}) {
        Protocol_Ruida ruida;
        setUpRuidaKind(ruida);
        ruida.setModelNumber(int(c.model));
        open({line}, 0, &ruida);
        auto* air = child<QCheckBox>("cbAirAssist");
        EXPECT_EQ(air->text() == QStringLiteral("High Air"), c.highAir) << int(c.model);
        EXPECT_EQ(air->toolTip() == QStringLiteral("Choose between high or low air assist output"), c.highAir);
    }
}

TEST_F(CutSettingEditTest, DpiSanityQuestion)
{
    struct Case {
        int dpi;
        int mode;
        bool answer;
        const char* limit; // empty: no question
        bool accepted;
    };
    const Case cases[] = {
        {601, 1, false, "600", false}, {601, 1, true, "600", true}, {1001, 7, true, "1000", true},
        {1001, 7, false, "1000", false}, {800, 0, false, "", true},   {600, 4, false, "", true},
    };
    Protocol_GRBL grbl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        questions.clear();
        answer = c.answer;
        open({image}, 0, &grbl);
        child<QComboBox>("cbImgMode")->setCurrentIndex(c.mode);
        typeInto(child<QSpinBox>("sbImgDPI"), QString::number(c.dpi));
        pressOk();
        if (*c.limit) {
            ASSERT_EQ(questions.size(), 1);
            EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Setting sanity check|Your DPI setting is over ")
                                                 + QLatin1String(c.limit) + QLatin1Char(',')));
        } else {
            EXPECT_TRUE(questions.isEmpty());
        }
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog->editedLayers()[0].dpi, float(c.dpi));
        }
    }
}

TEST_F(CutSettingEditTest, ResetToDefault)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        const char* name;
        float speed;
    };
    const Case cases[] = {{Qt::ShiftModifier, "C05", SubLayer().speed}, {Qt::NoModifier, "Device five", 33}};
    UserDevice device;
    auto deviceDefault = std::make_shared<CutSetting>();
    deviceDefault->setLayer(layerColorAt(5));
    deviceDefault->name = QStringLiteral("Device five");
    deviceDefault->Params().speed = 33;
    device.DefaultCutList = {deviceDefault};
    appStartupRecord().device = &device;
    Protocol_GRBL grbl;
    CutSetting* layer = layerSettingAt(5, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->name = QStringLiteral("Custom");
        layer->Params().speed = 77;
        open({layer}, 0, &grbl);
        QTest::mouseClick(child<QPushButton>("pbResetToDefault"), Qt::LeftButton, c.modifiers);
        EXPECT_EQ(child<QLineEdit>("leLayerName")->text(), QString::fromLatin1(c.name));
        pressOk();
        EXPECT_EQ(dialog->editedLayers()[0].name, QString::fromLatin1(c.name));
        EXPECT_EQ(dialog->editedLayers()[0].ConstParams().speed, c.speed);
    }
    appStartupRecord().device = nullptr;
}

TEST_F(CutSettingEditTest, ZControlsFollowTheDriverAndDevice)
{
    struct Case {
        bool driverHasZ;
        bool enableZ;
        bool shown;
        bool enabled;
    };
    const Case cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, false}};
    const char* zControls[] = {"lblZOffset",        "sbZOffset",         "lblZOffsetDir",    "lblZOffset_Scan",
                               "sbZOffset_Scan",    "lblScanZOffsetDir", "lblZOffset_Img",   "sbZOffset_Img",
                               "lblImgZOffsetDir",  "lblZPassStep",      "sbZPassStep",      "lblZStepDir",
                               "lblZPassStep_Scan", "sbZPassStep_Scan",  "lblScanZStepDir"};
    UserDevice device;
    appStartupRecord().device = &device;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.driverHasZ << c.enableZ);
        device.Settings.insert(QStringLiteral("EnableZ"), c.enableZ);
        Protocol_GRBL grbl;
        Protocol_Dummy noZ;
        open({line}, 0, c.driverHasZ ? static_cast<Protocol*>(&grbl) : &noZ);
        for (const char* name : zControls) {
            QWidget* widget = child(name);
            EXPECT_EQ(!widget->isHidden(), c.shown) << name;
            if (c.shown) {
                EXPECT_EQ(widget->isEnabled(), c.enabled) << name;
            }
        }
        dialog.reset();
    }
    appStartupRecord().device = nullptr;
}

TEST_F(CutSettingEditTest, LinkedLayerIsLockedUntilUnlinked)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("woods.clb"));
    {
        CutLibrary library;
        CutSetting entrySettings;
        entrySettings.Params().speed = 15;
        library.addEntry(QStringLiteral("Birch"), 3, QStringLiteral("Cut"), QString(), entrySettings, false);
        ASSERT_TRUE(library.save(path));
    }
    ASSERT_TRUE(cutLibrary().load(path));
    line->LinkPath = QStringLiteral("Birch/3.0000/Cut");
    line->Params().speed = 99;
    Protocol_GRBL grbl;
    open({line}, 0, &grbl);

    const char* lockable[] = {"swTypePane",        "rbLaser1",          "rbLaser2",
                              "sbSpeed",           "cbDefaultSpeed",    "sbMaxPower",
                              "sbMaxPower_L2",     "cbAirAssist",       "cbAutoAirAssist",
                              "sbMinPower",        "sbMinPower_L2",     "cbAirAssistPowerOverride",
                              "swPowerMode",       "cbCutMode",         "sbAirAssistPower",
                              "tabCuts",           "btnAddSubLayer",    "btnCloneSubLayer",
                              "btnRemoveSubLayer", "lblSubLayerName",   "txtSubLayerName",
                              "cbSubOutput",       "sbPulseFrequency",  "sbQPulseWidth"};
    EXPECT_EQ(child<QLabel>("lblLinkPath")->text(), "Linked to: Birch > 3.0000mm > Cut");
    EXPECT_TRUE(child<QPushButton>("pbUnlink")->isVisible());
    EXPECT_EQ(child<QDoubleSpinBox>("sbSpeed")->value(), 15.0);
    EXPECT_FALSE(child<QGroupBox>("grp_Tabs")->isCheckable());
    for (const char* name : lockable)
        EXPECT_FALSE(child(name)->isEnabled()) << name;

    QTest::mouseClick(child<QPushButton>("pbUnlink"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>("lblLinkPath")->isHidden());
    EXPECT_TRUE(child<QGroupBox>("grp_Tabs")->isCheckable());
    for (const char* name : {"swTypePane", "sbSpeed", "cbCutMode", "tabCuts", "txtSubLayerName", "sbMaxPower"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    pressOk();
    EXPECT_TRUE(dialog->editedLayers()[0].LinkPath.isEmpty());
    EXPECT_EQ(line->LinkPath, "Birch/3.0000/Cut");

    // Stand-alone editing never shows a link.
    dialog = std::make_unique<CutSettingEdit>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
    dialog->loadCutSetting(line, &grbl);
    EXPECT_TRUE(child<QLabel>("lblLinkPath")->isHidden());
    EXPECT_TRUE(child(("sbSpeed"))->isEnabled());
}

TEST_F(CutSettingEditTest, ImageLayerHidesSubLayerControls)
{
    Protocol_GRBL grbl;
    open({image}, 0, &grbl);
    auto* mode = child<QComboBox>("cbCutMode");
    EXPECT_EQ(mode->count(), 1);
    EXPECT_EQ(mode->itemText(0), "Image");
    EXPECT_FALSE(mode->isEnabled());
    for (const char* name : {"btnAddSubLayer", "btnRemoveSubLayer", "btnCloneSubLayer", "tabCuts", "txtSubLayerName",
                             "lblSubLayerName", "cbSubOutput"})
        EXPECT_TRUE(child(name)->isHidden()) << name;
}

// Pictures of the three type pages, for reviewing the layout.
TEST_F(CutSettingEditTest, ScreenshotsOfTheTypePages)
{
    Protocol_GRBL grbl;
    // Beside the test program, wherever it is run from.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<CutSetting*, const char*> pages[] = {{line, "line"}, {fill, "fill"}, {image, "image"}};
    int page = 0;
    for (const auto& [layer, name] : pages) {
        open({line, fill, image}, page, &grbl);
        EXPECT_EQ(child<QStackedWidget>("swTypePane")->currentIndex(), page);
        const QPixmap shot = dialog->grab();
        ASSERT_FALSE(shot.isNull());
        const QString file = QDir(folder).filePath(QStringLiteral("CutSettingEdit-%1.png").arg(QLatin1String(name)));
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
        ++page;
    }
}

TEST_F(CutSettingEditTest, StandAloneEditsOneSetting)
{
    Protocol_GRBL grbl;
    CutSetting setting;
    setting.Params().speed = 40;
    const CutSetting before(setting);
    dialog = std::make_unique<CutSettingEdit>(CutSettingEditorScope{controlUnits(), globalPreferences(), nullptr, currentDevice()});
    dialog->hideOutputAndDefaults = true;
    dialog->loadCutSetting(&setting, &grbl);
    dialog->open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    for (const char* name : {"lwPalette", "cbOutput", "pbResetToDefault", "pbMakeDefault", "pbMakeDefaultForAll"})
        EXPECT_TRUE(child(name)->isHidden()) << name;
    typeInto(child<QDoubleSpinBox>("sbMaxPower"), QStringLiteral("65"));
    pressOk();
    EXPECT_EQ(DifferingFields(dialog->editedSetting(), before), QList<int>{CutField_MaxPower});
    EXPECT_EQ(dialog->editedSetting().ConstParams().maxPower, 65.0f);
    EXPECT_TRUE(DifferingFields(setting, before).isEmpty());
}

TEST_F(CutSettingEditTest, MakeDefaultWritesTheDeviceLists)
{
    UserDevice device;
    auto other = std::make_shared<CutSetting>();
    other->setLayer(layerColorAt(9));
    auto previous = std::make_shared<CutSetting>();
    previous->setLayer(layerColorAt(3));
    previous->Params().speed = 1;
    device.DefaultCutList = {other, previous};
    appStartupRecord().device = &device;
    Protocol_GRBL grbl;
    const CutSetting lineBefore(*line);
    open({line}, 0, &grbl);
    typeInto(child<QDoubleSpinBox>("sbSpeed"), QStringLiteral("70"));

    QTest::mouseClick(child<QPushButton>("pbMakeDefault"), Qt::LeftButton);
    ASSERT_EQ(device.DefaultCutList.size(), 2);
    EXPECT_EQ(device.DefaultCutList[0], other);
    EXPECT_EQ(device.DefaultCutList[1]->layer->index, 3);
    EXPECT_EQ(device.DefaultCutList[1]->ConstParams().speed, 70.0f);
    EXPECT_TRUE(device.DefaultImageCutList.isEmpty());
    EXPECT_TRUE(questions.isEmpty());

    answer = false;
    QTest::mouseClick(child<QPushButton>("pbMakeDefaultForAll"), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Make Default for All Layers|")));
    EXPECT_EQ(device.DefaultCutList.size(), 2);

    answer = true;
    QTest::mouseClick(child<QPushButton>("pbMakeDefaultForAll"), Qt::LeftButton);
    ASSERT_EQ(device.DefaultCutList.size(), layerSettings().size());
    for (int i = 0; i < device.DefaultCutList.size(); ++i) {
        EXPECT_EQ(device.DefaultCutList[i]->name, layerSettings()[i]->name);
        EXPECT_EQ(device.DefaultCutList[i]->layer, layerSettings()[i]->layer);
        EXPECT_EQ(device.DefaultCutList[i]->ConstParams().speed, 70.0f);
    }
    EXPECT_TRUE(DifferingFields(*line, lineBefore).isEmpty()); // the live layer stays
}

TEST_F(CutSettingEditTest, FormLimitsAndCancel)
{
    Protocol_GRBL grbl;
    const CutSetting before(*line);
    open({line}, 0, &grbl);
    auto* name = child<QLineEdit>("txtSubLayerName");
    QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(name->text(), "abcdefghijklmnop");
    EXPECT_FALSE(child<QGroupBox>("grp_Tabs")->isChecked());
    EXPECT_FALSE(child("sbTabSize")->isEnabled()); // until tabs are switched on
    typeInto(child<QDoubleSpinBox>("sbSpeed"), QStringLiteral("50"));
    QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->editedLayers()[0].ConstParams().speed, before.ConstParams().speed);
}

TEST_F(CutSettingEditTest, BeginnerModeLimitsDpiAndHidesAdvancedOptions)
{
    auto preferences = std::make_unique<Preferences>();
    preferences->SimpleMode = true;
    setGlobalPreferences(preferences.get());
    Protocol_GRBL grbl;
    open({image}, 0, &grbl);
    EXPECT_EQ(dialog->windowTitle(), "Cut Settings Editor (Beginner Mode)");
    child<QComboBox>("cbImgMode")->setCurrentIndex(0);
    typeInto(child<QSpinBox>("sbImgDPI"), QStringLiteral("800"));
    pressOk();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("over 600,")));
    EXPECT_TRUE(dialog->isVisible());
    dialog.reset();

    open({line}, 0, &grbl);
    EXPECT_EQ(child<QTabWidget>("twLine")->count(), 1);
    EXPECT_TRUE(child("sbKerf")->isHidden());
    EXPECT_TRUE(child("grp_Tabs")->isHidden());
    dialog.reset();
    setGlobalPreferences(nullptr);
}
