#include "app/PreferencesFixture.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/prefs/FakePreferencesShell.h"

#include "ScopedVariable.h"
#include "TestFiles.h"

#include "base/DisplayUnits.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogHost.h"
#include "shell/EnvironmentSettings.h"
#include "widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include "fonts/QQVFontComboBox.h"
#include <QFontDatabase>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

// The preferences dialog, driven like a user drives it: what it shows of a
// record, what OK writes back (only what was changed), the unit switch, the
// live previews and their undoing on Cancel, and the environment file.

namespace {

// The main window as the dialog sees it: records the calls.
struct FakeMainWindow : SettingsDialogHost {
    QStringList calls;
    void applyDisplayFontSize(float size) override { calls << QStringLiteral("font %1").arg(double(size)); }
    void setToolIconSize(int size) override { calls << QStringLiteral("icons %1").arg(size); }
    void reloadShxFonts() override { calls << QStringLiteral("reload shx"); }
    QString commandPortProblem() const override { return portProblem; }
    bool canTellDisplayPower() const override { return displayPowerKnown; }
    QString portProblem;
    bool displayPowerKnown = true;
};

class SettingsDialogTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // env.json lives in ".Corvane" of the home folder: a temporary one here.
        home.emplace("HOME", temp.path().toUtf8());
        prefs->systemThemeName = QStringLiteral("System Default");
        setSettingsDialogHost(&host);
    }
    void TearDown() override
    {
        dialog.reset();
        setSettingsDialogHost(nullptr);
        home.reset();
        PreferencesFixture::TearDown();
    }

    // Opens the dialog as the main window does: display units from the preferences.
    SettingsDialog& open()
    {
        defaultUnits().setMode(prefs->defaultUnits());
        dialog = std::make_unique<SettingsDialog>(*prefs);
        dialog->show();
        return *dialog;
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Brings the control's page to the front, as a user must.
    void showPageOf(QWidget* control) const
    {
        auto* tabs = child<QTabWidget>("tabWidget");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(control))
                tabs->setCurrentIndex(i);
        }
    }
    void click(const char* name) const
    {
        auto* button = child<QAbstractButton>(name);
        showPageOf(button);
        // Near the left edge: a check box takes clicks on its box and text only.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void keys(const char* name, Qt::Key key, int times = 1) const
    {
        QWidget* control = child(name);
        showPageOf(control);
        control->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(control, key);
    }
    // Replaces the text of a number box and finishes the edit.
    void type(const char* name, const QString& text) const
    {
        auto* box = child<QAbstractSpinBox>(name);
        showPageOf(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    void ok() const { QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton); }
    void cancel() const
    {
        QTest::mouseClick(child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }
    // OK, then the dialog is gone as after the main window's modal run.
    void okAndClose()
    {
        ok();
        dialog.reset();
    }
    void cancelAndClose()
    {
        cancel();
        dialog.reset();
    }

    QString envFile() const { return QDir(temp.path()).filePath(QStringLiteral(".Corvane/env.json")); }
    void writeEnvironment(const QByteArray& scaling, const QByteArray& rounding) const
    {
        QDir().mkpath(QFileInfo(envFile()).path());
        writeTestFile(envFile(), "{\"QT_ENABLE_HIGHDPI_SCALING\": \"" + scaling +
                                     "\", \"QT_SCALE_FACTOR_ROUNDING_POLICY\": \"" + rounding + "\"}");
    }

    std::optional<ScopedVariable> home;
    FakeMainWindow host;
    std::unique_ptr<SettingsDialog> dialog;
};

// A family the font database has, other than the preferences' default.
QString installedFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (family != QLatin1String("Arial") && !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    return {};
}

// The keys whose values differ between two documents.
QStringList changedKeys(const QJsonObject& before, const QJsonObject& after)
{
    QStringList keys;
    for (const QString& key : before.keys() + after.keys()) {
        if (before.value(key) != after.value(key) && !keys.contains(key))
            keys << key;
    }
    return keys;
}

// Switches that a control shows as stored (or inverted).
struct SwitchRow {
    const char* control;
    bool Preferences::*field;
    bool inverted = false;
};
const SwitchRow switchRows[] = {
    {"cbSimpleMode", &Preferences::SimpleMode},
    {"cbAutoCheckForUpdates", &Preferences::AutoCheckForUpdates},
    {"cbUseSystemClipboard", &Preferences::UseSystemClipboard},
    {"cbDiscardOutOfBounds", &Preferences::DiscardOutOfBoundsShapes},
    {"cbInvertZoom", &Preferences::InvertMouseZoom},
    {"cbPlayFailedTransferSound", &Preferences::PlayFailedTransferSound},
    {"cbSaveSelectionPrefsToProject", &Preferences::SaveSelectionPrefsToProject},
    {"cbIgnoreStartIfMonitorOff", &Preferences::IgnoreStartIfMonitorOff},
    {"cbDefaultCutSelected", &Preferences::Optimize_CutSelected},
    {"cbNoStartKBFocus", &Preferences::NoStartKeyboardFocus},
    {"cbDefaultCutSelectedOrigin", &Preferences::Optimize_UseSelectedOrigin},
    {"cbSaveJobLog", &Preferences::SaveJobLog},
    {"cbSaveJobOriginPrefsToProject", &Preferences::SaveJobOriginPrefsToProject},
    {"cbSaveDragHandleEnableState", &Preferences::SaveDragHandleStates},
    {"cbLoadDefaultLayers", &Preferences::LoadDefaultCutLayers},
    {"cbRevertAfterShapeDraw", &Preferences::RevertToSelectModeAfterShape},
    {"cbEnableRTL", &Preferences::EnableRTL},
    {"cbAlwaysTextDlg", &Preferences::AlwaysTextDlg},
    {"cbObjectSnap", &Preferences::ObjSnapEnabled},
    {"cbGridSnap", &Preferences::GridSnapEnabled},
    {"cbAntialias", &Preferences::Antialiasing},
    {"cbFullScreenCursor", &Preferences::ShowFullSpanCursor},
    {"cbFilledRendering", &Preferences::FilledView},
    {"cbShowRotarySettingOnMain", &Preferences::ShowRotaryOnMain},
    {"cbReduceMotion", &Preferences::ReduceMotion},
    {"cbShowCCSettingOnMain", &Preferences::ShowCylinderCorrectionOnMain},
    {"cbDarkBackground", &Preferences::DarkBackground},
    {"cbShowCenterCross", &Preferences::ShowCenterCross},
    {"cbShowPaletteLabels", &Preferences::ShowPaletteLabels},
    {"cbDisplaySanityCheck", &Preferences::WindowScaleIgnoreChecks, true},
    {"cbAutoGroupImportedFiles", &Preferences::GroupImportedShapes},
    {"cbAutoSelectImportedFiles", &Preferences::SelectImportedShapes},
    {"cbImportHiddenAIShapes", &Preferences::ImportHiddenAILayers},
    {"cbAutoCenterImportedFiles", &Preferences::CenterImportedShapes},
    {"cbMatchToolLayerColors", &Preferences::MatchToolLayerColors},
    {"cbDxfAutoDetectUnits", &Preferences::DXFAutoDetectUnits},
    {"cbDxfIgnoreText", &Preferences::DxfIgnoreText},
    {"rb_dxf_ExportArcs", &Preferences::DXFExportArcs},
    {"rb_svg_96dpi", &Preferences::Svg96dpi},
    {"cbSvgAutoDpi", &Preferences::SvgAutoDpi},
    {"rb_hpgl_1000", &Preferences::Hpgl_1000},
    {"rbUseDefaultCapture", &Preferences::UseDefaultCameraCapture},
    {"rbCamColor", &Preferences::ColorCameraView},
    {"cbCameraRotate90", &Preferences::CameraRotate90},
};

// A record in which every value the dialog binds differs from the defaults.
void changeEveryBoundValue(Preferences& p, const QString& family)
{
    for (const SwitchRow& row : switchRows)
        p.*row.field = !(p.*row.field);
    p.AutoSaveSeconds = 600;
    p.DefaultFontName = family;
    p.DefaultFontHeight = 12.7f;
    p.SHXPath = QStringLiteral("/usr/share/fonts/shx");
    p.BypassSystemDialogs = true;
    p.defaultUnitsMode = 5; // inches, speeds in mm/min
    p.GridShade = 192;
    p.GridSpacing = 25.4f;
    p.GridSnap = 12.7f;
    p.ClickSelTolerance = 4.5f;
    p.ObjSnap = 15.0f;
    p.ControlMoveIncrement = 2.54f;
    p.NormalMoveIncrement = 6.35f;
    p.ShiftMoveIncrement = 50.8f;
    p.NodeCursorSize = 2;
    p.ToolButtonSize = 4;
    p.DisplayTolerance = 1.5f;
    p.DisplayFontHeight = 12.0f;
    p.DXFUnits = 4;
    p.DXFAutoClose = 0.5f;
    p.OutputTolerance = 0.1f;
    p.PrintLineWidth = 0.5f;
    p.CameraPreviewQuality = 2;
    p.CameraPreviewFps = 10.0f;
    p.CameraModeFps = 30.0f;
}

} // namespace

TEST_F(SettingsDialogTest, ShowsEveryBoundValue)
{
    const QString family = installedFamily();
    ASSERT_FALSE(family.isEmpty());
    changeEveryBoundValue(*prefs, family);
    writeEnvironment("1", "Round");
    open();

    for (const SwitchRow& row : switchRows)
        EXPECT_EQ(child<QAbstractButton>(row.control)->isChecked(), prefs.get()->*row.field != row.inverted)
            << row.control;
    EXPECT_FALSE(child("cbCameraRotate90")->isHidden()) << "shown while the switch is on";
    EXPECT_TRUE(child<QCheckBox>("cbHighDpiScaling")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbHighDpiRounding")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbDPIDrawEnable")->isChecked());
    EXPECT_TRUE(child("cbDPIDrawEnable")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("cbAutoReuseCorvane")->isChecked()) << "no reuse setting in this run";
    EXPECT_TRUE(child<QRadioButton>("rbBypassSystemDialogs")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("rbUnitIN")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("rb_dxf_in")->isChecked());
    EXPECT_EQ(child<QQVFontComboBox>("fcFont")->currentFont().family, family);
    EXPECT_EQ(child<QLabel>("lblSHXPath")->text(), "/usr/share/fonts/shx");
    EXPECT_TRUE(child("pbClearSHXFonts")->isEnabled());
    EXPECT_EQ(child<QComboBox>("cbGridContrast")->currentText(), "High Contrast");
    EXPECT_EQ(child<QComboBox>("cboTheme")->currentText(), "System Default");

    // Numbers, with distances in inches (mode 5).
    const std::pair<const char*, double> numbers[] = {
        {"sbGridSpacing", 1.0},        {"sbGridSnap", 0.5},         {"sbClickSelTolerance", 4.5},
        {"sbObjectSnap", 15.0},        {"sbControlIncrement", 0.1}, {"sbNormalIncrement", 0.25},
        {"sbShiftIncrement", 2.0},     {"sbAutoClose", 0.5},        {"sbOutputCurveTol", 0.1},
        {"sbPrintLineWidth", 0.5},     {"sbCameraPreviewFps", 10.0}, {"sbCameraModeFps", 30.0},
    };
    for (const auto& [name, shown] : numbers)
        EXPECT_NEAR(child<QDoubleSpinBox>(name)->value(), shown, 1e-4) << name;
    EXPECT_EQ(child<QSpinBox>("sbAutoSaveMinutes")->value(), 10);
    auto* height = child<QNumEntry>("sbDefaultFontHeight");
    EXPECT_EQ(height->units(), QNumEntry::Inches);
    EXPECT_NEAR(height->currentValue(), 0.5, 1e-4);

    // Sliders and the labels beside them.
    const std::tuple<const char*, int, const char*, const char*> sliders[] = {
        {"hsNodeSize", 2, "lblNodeSize", "Large"},
        {"hsIconSize", 4, "lblIconSize", "Large"},
        {"hsCurveQuality", 1, "lblCurveQuality", "Medium"},
        {"hsFontSize", 12, "lblFontSize", "12"},
        {"hsCameraPreviewQuality", 2, "lblCameraPreviewQuality", "Smooth"},
    };
    for (const auto& [slider, value, label, text] : sliders) {
        EXPECT_EQ(child<QSlider>(slider)->value(), value) << slider;
        EXPECT_EQ(child<QLabel>(label)->text(), text) << label;
    }
    EXPECT_EQ(child<QTabWidget>("tabWidget")->currentIndex(), 0);
}

TEST_F(SettingsDialogTest, OkWithoutTouchingAnythingKeepsTheDocument)
{
    const QString family = installedFamily();
    const std::pair<const char*, std::function<void(Preferences&)>> records[] = {
        {"defaults", [](Preferences&) {}},
        {"every value changed", [&](Preferences& p) { changeEveryBoundValue(p, family); }},
        {"units 0", [](Preferences& p) { p.defaultUnitsMode = 0; }},
        {"units 2", [](Preferences& p) { p.defaultUnitsMode = 2; }},
        {"units 4", [](Preferences& p) { p.defaultUnitsMode = 4; }},
        {"grid shade 230", [](Preferences& p) { p.GridShade = 230; }},
        {"tolerance 0.8", [](Preferences& p) { p.DisplayTolerance = 0.8f; }},
        {"auto-save 150 s", [](Preferences& p) { p.AutoSaveSeconds = 150; }},
        {"font height 9.5", [](Preferences& p) { p.DisplayFontHeight = 9.5f; }},
        {"DXF units 9", [](Preferences& p) { p.DXFUnits = 9; }},
        {"icon size 9", [](Preferences& p) { p.ToolButtonSize = 9; }},
        {"node size 7", [](Preferences& p) { p.NodeCursorSize = 7; }},
        {"unknown font", [](Preferences& p) { p.DefaultFontName = QStringLiteral("No Such Family"); }},
        {"fine distances", [](Preferences& p) {
             p.defaultUnitsMode = 3;
             p.GridSpacing = 10.0f;
             p.ControlMoveIncrement = 0.123f;
             p.DefaultFontHeight = 3.333f;
             p.CameraPreviewFps = 2.55f;
         }},
    };
    for (const auto& [name, change] : records) {
        SCOPED_TRACE(name);
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
        prefs->systemThemeName = QStringLiteral("System Default");
        change(*prefs);
        const QJsonObject before = prefs->toJson();
        QSignalSpy announced(prefs.get(), &Preferences::changed);
        open();
        okAndClose();
        EXPECT_EQ(changedKeys(before, prefs->toJson()), QStringList());
        for (const QList<QVariant>& change : std::as_const(announced))
            EXPECT_FALSE(change[0].toString().startsWith("Camera")) << "no camera value changed";
    }
}

TEST_F(SettingsDialogTest, DeviceLinkedValuesComeFromAndGoToTheDevice)
{
    UserDevice* device = selectNewDevice();
    prefs->setGridSpacing(7.5f);
    prefs->GridSpacing = 3.0f; // the record's copy, older than the device's
    open();
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbGridSpacing")->value(), 7.5);
    type("sbGridSnap", "2.5");
    okAndClose();
    EXPECT_DOUBLE_EQ(device->Settings.value("GridSnap").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(device->Settings.value("GridSpacing").toDouble(), 7.5);
    EXPECT_FALSE(device->Settings.contains("GridShade")) << "untouched values are not copied into the device";
}

TEST_F(SettingsDialogTest, UnitButtonsKeepTheSpeedsTimeBase)
{
    EXPECT_EQ(SettingsDialog::unitsModeFor(7, false), 1);
    struct Case {
        int stored;
        std::vector<const char*> clicks;
        int expected;
    };
    const Case cases[] = {
        {0, {"rbUnitIN"}, 4},           {1, {"rbUnitIN"}, 5},           {2, {"rbUnitMM"}, 0},
        {3, {"rbUnitMM"}, 1},           {4, {"rbUnitMM"}, 0},           {5, {"rbUnitMM"}, 1},
        {2, {"rbUnitIN"}, 2},           {0, {"rbUnitMM"}, 0},           {1, {"rbUnitIN", "rbUnitMM"}, 1},
        {4, {"rbUnitMM", "rbUnitIN"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.stored << ", " << c.clicks.size() << " clicks");
        prefs->defaultUnitsMode = c.stored;
        open();
        for (const char* button : c.clicks)
            click(button);
        EXPECT_EQ(defaultUnits().mode, c.expected) << "the dialog's boxes follow at once";
        okAndClose();
        EXPECT_EQ(prefs->defaultUnits(), c.expected);
    }
}

TEST_F(SettingsDialogTest, DistancesSwitchUnitsAndKeepTheirPrecision)
{
    prefs->GridSpacing = 10.0f;
    open();
    auto* spacing = child<QDoubleSpinBox>("sbGridSpacing");
    EXPECT_EQ(spacing->decimals(), 2);
    EXPECT_EQ(spacing->text(), "10.00");
    click("rbUnitIN");
    EXPECT_EQ(spacing->decimals(), 4);
    EXPECT_EQ(spacing->text(), "0.3937");
    EXPECT_NEAR(child<QDoubleSpinBox>("sbNormalIncrement")->value(), 5.0 / 25.4, 1e-4);
    EXPECT_EQ(child<QNumEntry>("sbDefaultFontHeight")->units(), QNumEntry::Inches);

    // An edit in inches is converted back; a box left alone keeps its stored value.
    type("sbShiftIncrement", "1");
    okAndClose();
    EXPECT_FLOAT_EQ(prefs->GridSpacing, 10.0f);
    EXPECT_FLOAT_EQ(prefs->NormalMoveIncrement, 5.0f);
    EXPECT_NEAR(prefs->ShiftMoveIncrement, 25.4f, 1e-4);

    // An edit made in inches survives switching back to millimetres.
    defaultUnits().setMode(0);
    prefs->defaultUnitsMode = 0;
    open();
    click("rbUnitIN");
    type("sbGridSnap", "0.5");
    click("rbUnitMM");
    EXPECT_NEAR(child<QDoubleSpinBox>("sbGridSnap")->value(), 12.7, 1e-2);
    okAndClose();
    EXPECT_NEAR(prefs->GridSnap, 12.7f, 1e-2);
    EXPECT_EQ(prefs->defaultUnits(), 0);
}

TEST_F(SettingsDialogTest, MoveIncrementsAreStoredOnOkOnly)
{
    open();
    type("sbControlIncrement", "0.25");
    EXPECT_FLOAT_EQ(prefs->ControlMoveIncrement, 1.0f) << "not before OK";
    cancelAndClose();
    EXPECT_FLOAT_EQ(prefs->ControlMoveIncrement, 1.0f);

    open();
    type("sbControlIncrement", "0.25");
    okAndClose();
    EXPECT_FLOAT_EQ(prefs->ControlMoveIncrement, 0.25f);
}

TEST_F(SettingsDialogTest, EditedValuesAreWrittenInTheirStoredForm)
{
    prefs->DisplayTolerance = 0.8f;
    prefs->AutoSaveSeconds = 150;
    open();
    keys("hsCurveQuality", Qt::Key_Left); // High -> Medium
    keys("sbAutoSaveMinutes", Qt::Key_Up);
    click("rb_dxf_ft");
    keys("cbGridContrast", Qt::Key_Up); // "Low Contrast" -> "Off"
    click("cbDisplaySanityCheck");
    click("rbBypassSystemDialogs");
    okAndClose();
    EXPECT_FLOAT_EQ(prefs->DisplayTolerance, 1.5f);
    EXPECT_EQ(prefs->AutoSaveSeconds, 180);
    EXPECT_EQ(prefs->DXFUnits, 5);
    EXPECT_EQ(prefs->GridShade, 255);
    EXPECT_TRUE(prefs->WindowScaleIgnoreChecks);
    EXPECT_FALSE(prefs->UseExternalFileDialog);
    EXPECT_TRUE(prefs->BypassSystemDialogs);
}

// Controls whose setting nothing here can act on are not offered: the monitor
// switch where the display's power cannot be read, the high-DPI drawing switch
// always (the canvas draws at the screen's resolution), the external file
// dialogs always (no dialog program of the product's own exists here: the
// internal choice, which the external one would do, shows checked). Their keys
// are kept.
TEST_F(SettingsDialogTest, ControlsWithoutAReaderAreHidden)
{
    prefs->IgnoreStartIfMonitorOff = true;
    prefs->UseExternalFileDialog = true;
    host.displayPowerKnown = false;
    const auto shown = [&](const char* name) {
        QWidget* control = child(name);
        showPageOf(control);
        return control->isVisible();
    };
    open();
    EXPECT_FALSE(shown("cbIgnoreStartIfMonitorOff"));
    EXPECT_FALSE(shown("cbDPIDrawEnable"));
    EXPECT_FALSE(shown("rbExternalDialogs"));
    EXPECT_TRUE(child<QRadioButton>("rbInternalDialogs")->isChecked());
    // The camera controls act: the preview's scaling and the capture's rate.
    for (const char* acting : {"cbReduceMotion", "hsCameraPreviewQuality", "sbCameraModeFps"})
        EXPECT_TRUE(shown(acting)) << acting;
    okAndClose();
    EXPECT_TRUE(prefs->IgnoreStartIfMonitorOff);
    EXPECT_TRUE(prefs->UseExternalFileDialog);
    host.displayPowerKnown = true;
    open();
    EXPECT_TRUE(shown("cbIgnoreStartIfMonitorOff"));
    cancelAndClose();
}

// OK with a changed camera value sends the camera-controls refresh, so the
// cameras dock sets the camera device again; an untouched camera page does not.
TEST_F(SettingsDialogTest, ACameraChangeRefreshesTheCameraControls)
{
    QSignalSpy untouched(&open(), &SettingsDialog::cameraSettingsChanged);
    okAndClose();
    EXPECT_EQ(untouched.size(), 0);
    QSignalSpy refreshed(&open(), &SettingsDialog::cameraSettingsChanged);
    keys("hsCameraPreviewQuality", Qt::Key_Right);
    okAndClose();
    EXPECT_EQ(refreshed.size(), 1);
}

TEST_F(SettingsDialogTest, CameraChangesAreAnnounced)
{
    open();
    QSignalSpy announced(prefs.get(), &Preferences::changed);
    keys("hsCameraPreviewQuality", Qt::Key_Right);
    EXPECT_EQ(child<QLabel>("lblCameraPreviewQuality")->text(), "Mid");
    okAndClose();
    EXPECT_EQ(prefs->CameraPreviewQuality, 1);
    ASSERT_EQ(announced.size(), 1) << "only the edited value";
    EXPECT_EQ(announced[0][0].toString(), "CameraPreviewQuality");
}

TEST_F(SettingsDialogTest, IconSizePreviewIsTakenBackOnCancel)
{
    prefs->ToolButtonSize = 2;
    open();
    keys("hsIconSize", Qt::Key_Right);
    EXPECT_EQ(child<QLabel>("lblIconSize")->text(), "Larger");
    cancelAndClose();
    EXPECT_EQ(host.calls, (QStringList{"icons 3", "icons 2"}));
    EXPECT_EQ(prefs->ToolButtonSize, 2);

    host.calls.clear();
    open();
    keys("hsIconSize", Qt::Key_Right, 2);
    okAndClose();
    EXPECT_EQ(host.calls, (QStringList{"icons 3", "icons 4"})) << "nothing taken back after OK";
    EXPECT_EQ(prefs->ToolButtonSize, 4);
}

TEST_F(SettingsDialogTest, NodeSizeRepaintsAtOnceAndIsTakenBackOnCancel)
{
    open();
    QSignalSpy announced(prefs.get(), &Preferences::changed);
    keys("hsNodeSize", Qt::Key_Right);
    EXPECT_EQ(prefs->NodeCursorSize, 1);
    EXPECT_EQ(child<QLabel>("lblNodeSize")->text(), "Medium");
    ASSERT_EQ(announced.size(), 1) << "the canvas shows the new size at once";
    EXPECT_EQ(announced[0][0].toString(), "NodeCursorSize");
    cancelAndClose();
    EXPECT_EQ(prefs->NodeCursorSize, 0);
    ASSERT_EQ(announced.size(), 2) << "the canvas shows the old size again";
    EXPECT_EQ(announced[1][0].toString(), "NodeCursorSize");

    open();
    keys("hsNodeSize", Qt::Key_Right, 3);
    okAndClose();
    EXPECT_EQ(prefs->NodeCursorSize, 3);
}

TEST_F(SettingsDialogTest, HighDpiScalingIsWrittenToTheEnvironmentFile)
{
    writeEnvironment("0", "Passthrough");
    open();
    EXPECT_FALSE(child("cbDPIDrawEnable")->isEnabled());
    click("cbHighDpiScaling");
    EXPECT_TRUE(child("cbDPIDrawEnable")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("cbDPIDrawEnable")->isChecked()) << "its state is left alone";
    {
        const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_N)});
        okAndClose();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].title, "Restart required");
    }
    QProcess jq;
    jq.start(QStringLiteral("/usr/bin/jq"), {QStringLiteral("-r"), QStringLiteral(".QT_ENABLE_HIGHDPI_SCALING"), envFile()});
    ASSERT_TRUE(jq.waitForFinished());
    EXPECT_EQ(jq.exitCode(), 0) << jq.readAllStandardError().toStdString();
    EXPECT_EQ(jq.readAllStandardOutput().trimmed(), "1");
    EXPECT_TRUE(prefs->DPIDrawScaleEnabled) << "the untouched drawing switch keeps its value";

    // Unchanged from what is in force: written again, nothing asked.
    prefs->highDpiActive = true;
    open();
    const MessageBoxDriver none({});
    okAndClose();
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_TRUE(EnvironmentSettings(QFileInfo(envFile()).path()).highDpiScaling());
}

TEST_F(SettingsDialogTest, ShxFolderIsClearedAfterConfirmation)
{
    prefs->SHXPath = QStringLiteral("/fonts/shx");
    open();
    {
        const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_N)});
        click("pbClearSHXFonts");
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].title, "Confirm Clear SHX Fonts");
    }
    EXPECT_EQ(prefs->SHXPath, "/fonts/shx");
    EXPECT_TRUE(host.calls.isEmpty());
    {
        const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Y)});
        click("pbClearSHXFonts");
    }
    EXPECT_TRUE(prefs->SHXPath.isEmpty());
    EXPECT_EQ(child<QLabel>("lblSHXPath")->text(), "No SHX Font Path Configured");
    EXPECT_FALSE(child("pbClearSHXFonts")->isEnabled());
    cancelAndClose();
    EXPECT_EQ(host.calls, QStringList{"reload shx"});
    EXPECT_TRUE(prefs->SHXPath.isEmpty()) << "kept after Cancel";
}

TEST_F(SettingsDialogTest, ShxFolderIsChosenAndKeptAfterCancel)
{
    const QString fonts = path("shx");
    ASSERT_TRUE(QDir().mkpath(fonts));
    prefs->LastImportPath = temp.path();
    open();
    // Answers the folder chooser from inside its own event loop, as a user would.
    QString title;
    QString startFolder;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* files = dialog->findChild<QFileDialog*>();
        if (!files || !files->isVisible())
            return;
        chooser.stop();
        title = files->windowTitle();
        startFolder = files->directory().absolutePath();
        // Into the folder, then "Choose": a name selected as the chooser
        // opens is not always kept (in a build without the sanitizers it
        // came back as the start folder every time).
        files->setDirectory(fonts);
        static_cast<QDialog*>(files)->accept(); // the "Choose" button
    });
    chooser.start(10);
    click("pbSetSHXPath");
    EXPECT_EQ(title, "Select SHX Font Directory");
    EXPECT_EQ(startFolder, temp.path()) << "the last import folder while no SHX folder is set";
    EXPECT_EQ(prefs->SHXPath, fonts);
    EXPECT_EQ(child<QLabel>("lblSHXPath")->text(), fonts);
    EXPECT_TRUE(child("pbClearSHXFonts")->isEnabled());
    EXPECT_EQ(host.calls, QStringList{"reload shx"});
    cancelAndClose();
    EXPECT_EQ(prefs->SHXPath, fonts);
}

TEST_F(SettingsDialogTest, AnotherThemeIsStoredAndAsksForARestart)
{
    const QString themes = path("themes");
    ASSERT_TRUE(QDir().mkpath(themes));
    writeTestFile(themes + "/ocean.json", "{}");
    struct OceanShell : FakePreferencesShell {
        QString themeName(const QString& file) const override
        {
            return file.endsWith("/ocean.json") ? QString("Ocean") : QString();
        }
    } shell;
    shell.folder = themes;
    writeEnvironment("0", "Passthrough");

    open();
    auto* box = child<QComboBox>("cboTheme");
    EXPECT_EQ(box->currentText(), "System Default");
    keys("cboTheme", Qt::Key_Down);
    ASSERT_EQ(box->currentText(), "Ocean");
    const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_N)});
    okAndClose();
    EXPECT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(prefs->ThemeName, "Ocean");
    EXPECT_EQ(readTestFile(themes + "/theme.ini"), (themes + "/ocean.json").toUtf8());
}

// Beside the switch that turns the command port on: what it lets programs
// do, and the window's report of a port it could not open.
TEST_F(SettingsDialogTest, TheCommandPortSwitchSaysWhatItAllowsAndWhyThePortIsShut)
{
    for (const QString& problem : {QString(), QStringLiteral("The command port cannot listen on 127.0.0.1:19840")}) {
        host.portProblem = problem;
        open();
        auto* box = child<QCheckBox>("cbAcceptLocalCommands");
        showPageOf(box);
        const auto* allows = child<QLabel>("lbAcceptLocalCommands");
        EXPECT_TRUE(allows->isVisible());
        for (const char* word : {"open", "import", "close", "select the device", "start jobs"})
            EXPECT_TRUE(allows->text().contains(QLatin1String(word))) << word;
        EXPECT_TRUE(box->toolTip().contains("CorvaneCommands.socket"));
        EXPECT_TRUE(box->toolTip().contains("only answers whether")) << "UDP only asks";
        EXPECT_TRUE(allows->text().contains("over UDP they can only ask"));
        const auto* shut = child<QLabel>("lbCommandPortProblem");
        EXPECT_EQ(shut->isVisible(), !problem.isEmpty());
        EXPECT_EQ(shut->text(), problem);
        dialog.reset();
    }
}

// Pictures of the five pages, for reviewing the layout.
TEST_F(SettingsDialogTest, ScreenshotsOfThePages)
{
    open();
    auto* tabs = child<QTabWidget>("tabWidget");
    ASSERT_EQ(tabs->count(), 5);
    const char* const pages[] = {"editor", "units", "display", "import-export", "camera"};
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        EXPECT_FALSE(tabs->tabIcon(i).isNull()) << pages[i];
        EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("SettingsDialog-") + QLatin1String(pages[i]))) << pages[i];
    }
}
