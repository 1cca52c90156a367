// The window's own controls and program commands: the mm / in switch, the
// special-mode boxes, the focus light, the Z jogs and F2, the job origin, the
// laser position, the side panels, the title's profile, the debug log, the
// settings folder, a new window, image replacement and window activation.
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/window/ScriptedWindowDriver.h"
#include "editing/ReplaceImage.h"
#include "window/SidePanels.h"
#include "window/StatusBarControls.h"
#include "window/UnitControls.h"

#include "canvas/EditWindow.h"
#include "machine/MachinePanel.h"
#include "files/AutosaveKeeper.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "move/Core_MachineControl.h"
#include "move/LaserStatus.h"
#include "shell/DebugLog.h"
#include "theme/SettingsFolder.h"
#include "window/WindowMessageRouter.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "base/PreferenceProfile.h"
#include "document/ArtLibrary.h"
#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"
#include "machinehead/ToolModel.h"
#include "undo/UndoHistory.h"
#include "profiles/ProgramCopies.h"

#include "ScopedVariable.h"

#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QToolBar>

namespace {

class MainWindowControls : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        MainWindowFixture::TearDown();
    }
    // The scripted driver as the current machine of a device record.
    void useDriver(bool galvo)
    {
        driver.galvo = galvo;
        setCurrentProtocol(&driver);
        appStartupRecord().device = &record;
    }
    // The texts the window reported through its own message sender.
    QStringList reported()
    {
        QStringList texts;
        while (const auto message = windowParts(*window).machinePanel()->messages()->queue().takeNext())
            texts << message->text;
        return texts;
    }
    BitmapShape* selectedBitmap(const QString& file)
    {
        auto* bitmap = new BitmapShape;
        EXPECT_TRUE(bitmap->LoadFile(file));
        currentDocument()->AddShape(bitmap, true);
        // Selected as the user selects, so that the image commands follow.
        window->selection().setSelection({bitmap});
        return bitmap;
    }
    QString writeImage(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        image.setDotsPerMeterX(3937); // 100 dots per inch
        image.setDotsPerMeterY(3937);
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    ScriptedWindowDriver driver;
    UserDevice record;
};

TEST_F(MainWindowControls, UnitsSwitchTogglesDesignAndControlUnits)
{
    selectNewDevice();
    ASSERT_TRUE(windowParts(*window).units().mmButton()->isChecked());
    ASSERT_LT(designUnits().mode, 2);
    windowParts(*window).units().inButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return designUnits().mode >= 2; }, 2000));
    EXPECT_GE(controlUnits().mode, 2) << "design and control units are linked";
    EXPECT_GE(prefs->units(), 2);
    EXPECT_TRUE(windowParts(*window).units().inButton()->isChecked());
    EXPECT_FALSE(windowParts(*window).units().mmButton()->isChecked());

    windowParts(*window).units().mmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return designUnits().mode < 2; }, 2000));
    EXPECT_LT(prefs->units(), 2);
    // The buttons follow a change made elsewhere without switching again.
    prefs->setUnits(3);
    windowParts(*window).units().update();
    EXPECT_TRUE(windowParts(*window).units().inButton()->isChecked());
    QTest::qWait(50);
    EXPECT_LT(designUnits().mode, 2);
}

TEST_F(MainWindowControls, RotaryBoxSwitchesTheDriverAndTheOtherModesOff)
{
    record.Settings.insert("mirrorRotaryOutput", true);
    useDriver(false);
    driver.cylinderOn = true;
    reported();
    form().cbRotaryEnabled->setChecked(true);
    EXPECT_TRUE(driver.rotaryOn);
    EXPECT_FALSE(driver.cylinderOn);
    EXPECT_EQ(driver.splitMode, 0);
    EXPECT_EQ(reported(), QStringList{"Rotary setting update successful"});
    EXPECT_TRUE(windowParts(*window).statusBarControls().rightLabel()->text().contains("Rotary"));
    const float height = workspaceExtents().workAreaSize.y;
    EXPECT_EQ(windowParts(*window).devices().jobOriginMarker().map(Point2(0, 10)).y, height - 10.0f)
        << "mirrored rotary output flips the job origin";

    // A refused switch reports and puts the box back.
    driver.rotaryAccepted = false;
    form().cbRotaryEnabled->setChecked(false);
    EXPECT_TRUE(driver.rotaryOn);
    EXPECT_TRUE(form().cbRotaryEnabled->isChecked());
    EXPECT_EQ(reported(), QStringList{"Rotary setting update failed"});

    // The window's own updates of the box do not reach the driver.
    driver.rotaryAccepted = true;
    windowParts(*window).machinePanel()->showRotaryState(false);
    EXPECT_TRUE(driver.rotaryOn);
}

TEST_F(MainWindowControls, CylinderCorrectionEndsRotaryAndPrintAndCut)
{
    useDriver(true);
    driver.rotaryOn = true;
    // Print and cut aligned to two targets moves the job origin.
    JobRoad& road = windowParts(*window).jobPanel()->road();
    road.printAndCut.targets[0] = {Point2(10, 10), Point2(20, 15), true};
    road.printAndCut.targets[1] = {Point2(110, 10), Point2(120, 15), true};
    form().actionAlign_Output_to_Targets->trigger();
    ASSERT_TRUE(form().actionAlign_Output_to_Targets->isChecked());
    ASSERT_NE(road.jobOriginMarkerXform.map(Point2(10, 10)).x, 10.0f);

    form().cbCylCorEnabled->setChecked(true);
    EXPECT_TRUE(driver.cylinderOn);
    EXPECT_FALSE(driver.rotaryOn);
    EXPECT_EQ(driver.splitMode, 0);
    EXPECT_FALSE(form().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(form().actionAlign_Output_to_Targets_no_scaling->isChecked());
    EXPECT_EQ(road.jobOriginMarkerXform.map(Point2(10, 10)).x, 10.0f) << "the origin no longer follows the targets";
    EXPECT_EQ(windowParts(*window).statusBarControls().rightLabel()->text(), "Enabled Mode(s): Cylinder Correction");

    form().cbCylCorEnabled->setChecked(false);
    EXPECT_FALSE(driver.cylinderOn);
    EXPECT_TRUE(windowParts(*window).statusBarControls().rightLabel()->text().isEmpty());
}

TEST_F(MainWindowControls, FocusButtonSwitchesOnlyAGalvoFocusLight)
{
    driver.focusLight = true;
    useDriver(false);
    windowParts(*window).machinePanel()->focusLightClicked(true);
    EXPECT_FALSE(driver.focusLightOn) << "a gantry's focus button focuses Z instead";
    useDriver(true);
    form().pbFocus->setCheckable(true);
    form().pbFocus->setEnabled(true);
    form().pbFocus->click();
    EXPECT_TRUE(driver.focusLightOn);
    form().pbFocus->click();
    EXPECT_FALSE(driver.focusLightOn);
}

TEST_F(MainWindowControls, FocusKeyAndButtonRunTheFocusCycle)
{
    driver.focusCycle = true;
    useDriver(false);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(driver.focusRuns, 1);
    form().pbFocus->setCheckable(false);
    form().pbFocus->setEnabled(true);
    form().pbFocus->click();
    EXPECT_EQ(driver.focusRuns, 2);

    // A galvo's focus-light button switches the light and moves nothing.
    driver.focusLight = true;
    useDriver(true);
    form().pbFocus->setCheckable(true);
    form().pbFocus->click();
    EXPECT_TRUE(driver.focusLightOn);
    EXPECT_EQ(driver.focusRuns, 2);
}

TEST_F(MainWindowControls, UnitsSwitchComesBackToMillimetresWithoutAMachine)
{
    ASSERT_EQ(appStartupRecord().device, nullptr);
    ASSERT_LT(designUnits().mode, 2);
    windowParts(*window).units().inButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return designUnits().mode >= 2; }, 2000));
    EXPECT_TRUE(windowParts(*window).units().inButton()->isChecked());
    windowParts(*window).units().mmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return designUnits().mode < 2; }, 2000));
    EXPECT_LT(prefs->units(), 2);
    EXPECT_TRUE(windowParts(*window).units().mmButton()->isChecked());
}

TEST_F(MainWindowControls, ZJogsGoToTheGalvoOrThroughTheMachineControl)
{
    useDriver(true);
    ASSERT_TRUE(form().actionJog_Laser_Z_Up->isEnabled());
    form().actionJog_Laser_Z_Up->trigger();
    form().actionJog_Laser_Z_Down->trigger();
    ASSERT_EQ(driver.zJogs.size(), 2);
    EXPECT_EQ(driver.zJogs[0].z, -1.0f) << "a galvo's up is towards -1";
    EXPECT_EQ(driver.zJogs[1].z, 1.0f);
    EXPECT_EQ(driver.zJogs[0].speed, 1.0f);
    EXPECT_EQ(driver.zJogs[0].power, 0.0f);

    driver.zJogs.clear();
    useDriver(false);
    toolModel().settings().setJogStepZ(2.0f, nullptr);
    // A key state left by an earlier test must not scale the step.
    windowParts(*window).machineControl()->setModifierSource([] { return Qt::KeyboardModifiers(); });
    form().actionJog_Laser_Z_Up->trigger();
    form().actionJog_Laser_Z_Down->trigger();
    ASSERT_EQ(driver.zJogs.size(), 2);
    EXPECT_EQ(driver.zJogs[0].z, 2.0f) << "a gantry's up is one Z step up";
    EXPECT_EQ(driver.zJogs[1].z, -2.0f);
}

TEST_F(MainWindowControls, JobOriginChoiceGoesToTheProjectAndThePreferences)
{
    prefs->SaveJobOriginPrefsToProject = true;
    form().owJobOrigin->setEnabled(true);
    QSignalSpy titles(window.get(), &QWidget::windowTitleChanged);
    // On the button's dot, where a user clicks: the grid's buttons are wider than their dots.
    scrollIntoView(form().owJobOrigin);
    QRadioButton* corner = form().owJobOrigin->button(ALIGN_LEFT, ALIGN_TOP);
    QStyleOptionButton dot;
    dot.initFrom(corner);
    QTest::mouseClick(corner, Qt::LeftButton, {},
                      corner->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &dot, corner).center());
    ProjectDocument* document = currentDocument();
    EXPECT_EQ(document->uiPrefs.alignH(), ALIGN_LEFT);
    EXPECT_EQ(document->uiPrefs.alignV(), ALIGN_TOP);
    EXPECT_EQ(prefs->alignH(), ALIGN_LEFT);
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(window->windowTitle().endsWith(" *"));
    EXPECT_EQ(titles.count(), 1);

    // Not while the window sets itself up.
    windowParts(*window).initializing() = true;
    QTest::mouseClick(form().owJobOrigin->button(ALIGN_RIGHT, ALIGN_BOTTOM), Qt::LeftButton);
    windowParts(*window).initializing() = false;
    EXPECT_EQ(document->uiPrefs.alignH(), ALIGN_LEFT);
}

TEST_F(MainWindowControls, ShowLaserPositionSwitchesTheCanvasAndThePreference)
{
    form().pbShowLaserPos->setVisible(true);
    form().pbShowLaserPos->setEnabled(true);
    QTest::mouseClick(form().pbShowLaserPos, Qt::LeftButton);
    EXPECT_TRUE(form().ewEdit->showsLaserPosition());
    EXPECT_TRUE(prefs->ShowLaserPosition);
    QTest::mouseClick(form().pbShowLaserPos, Qt::LeftButton);
    EXPECT_FALSE(form().ewEdit->showsLaserPosition());
    EXPECT_FALSE(prefs->ShowLaserPosition);
}

TEST_F(MainWindowControls, SidePanelsHideAndComeBack)
{
    QDockWidget* panels[] = {form().dwCuts, form().dwLaser};
    for (QDockWidget* panel : panels)
        ASSERT_TRUE(panel->isVisible());
    windowParts(*window).sidePanels().show(false);
    EXPECT_TRUE(windowParts(*window).sidePanels().hidden());
    for (QDockWidget* panel : panels)
        EXPECT_FALSE(panel->isVisible());
    windowParts(*window).sidePanels().show(true);
    EXPECT_FALSE(windowParts(*window).sidePanels().hidden());
    for (QDockWidget* panel : panels)
        EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(windowParts(*window).sidePanels().hiddenPanels().isEmpty());
    // Panels the user closed stay closed.
    form().dwLaser->hide();
    windowParts(*window).sidePanels().show(false);
    windowParts(*window).sidePanels().show(true);
    EXPECT_FALSE(form().dwLaser->isVisible());
}

TEST_F(MainWindowControls, TitleNamesAProfileOtherThanTheCoreOne)
{
    record.DisplayName = QStringLiteral("Shop Laser");
    appStartupRecord().device = &record;
    windowParts(*window).updateWindowTitle(true);
    EXPECT_EQ(window->windowTitle(), "<untitled> - Shop Laser");
    PreferenceProfile& profile = currentPreferenceProfile();
    const PreferenceProfile core = profile;
    profile.isCore = false;
    profile.name = QStringLiteral("Workshop");
    windowParts(*window).updateWindowTitle(true);
    profile = core;
    EXPECT_EQ(window->windowTitle(), "<untitled> - Shop Laser - Workshop");
}

TEST_F(MainWindowControls, TabsChangedMarksTheProjectAndStartsAutosave)
{
    window->autosave()->stop();
    ASSERT_FALSE(window->autosave()->isRunning());
    sendLaserEvent(LE_TabsChanged);
    EXPECT_TRUE(currentDocument()->modified);
    EXPECT_TRUE(window->windowTitle().endsWith(" *"));
    EXPECT_TRUE(window->autosave()->isRunning());
}

TEST_F(MainWindowControls, DebugLogActionOpensAndClosesTheLog)
{
    // The log goes to the documents folder of a home of our own.
    const ScopedVariable home("HOME", temp.path().toLocal8Bit());
    const ScopedVariable config("XDG_CONFIG_HOME", path("config").toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(path("Documents")));
    const QString log = debugLogFilePath();
    ASSERT_TRUE(log.startsWith(temp.path())) << log.toStdString();
    ASSERT_FALSE(debugLogFlag());
    form().actionEnable_Debug_Log->setChecked(true);
    EXPECT_TRUE(debugLogFlag());
    form().actionEnable_Debug_Log->setChecked(false);
    EXPECT_FALSE(debugLogFlag());
    EXPECT_TRUE(QFile::exists(log));
}

// Receives the addresses the desktop services would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(MainWindowControls, SettingsFolderOpensInTheFileBrowser)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    ASSERT_TRUE(form().actionOpen_prefs_folder->isEnabled());
    form().actionOpen_prefs_folder->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first().toLocalFile(), settingsFolderPath(false));
}

TEST_F(MainWindowControls, NewWindowStartsACopyOnTheSameSettings)
{
    QStringList started;
    windowParts(*window).copies().startInstance = [&](const QString& folder) { started << folder; };
    ASSERT_TRUE(form().actionNew_Window->isEnabled());
    form().actionNew_Window->trigger();
    EXPECT_EQ(started, QStringList{settingsFolderPath(false)});
}

TEST_F(MainWindowControls, ReplaceImageKeepsTheShapeOrFitsTheNewImage)
{
    BitmapShape* bitmap = selectedBitmap(writeImage("old.png", 100, 100));
    const Rect2 before = bitmap->Bounds();
    const QString wide = writeImage("wide.png", 200, 50);
    QString chosen = wide;
    windowParts(*window).imageReplacer().chooseImageFile = [&](const QString& filter) {
        EXPECT_TRUE(filter.startsWith("Image files ("));
        return chosen;
    };
    const int steps = int(undoHistory().undoList().count);
    form().actionReplace_Image->trigger();
    EXPECT_EQ(bitmap->fileName, wide);
    EXPECT_EQ(int(undoHistory().undoList().count), steps + 1);
    undoHistory().undo();
    EXPECT_NE(bitmap->fileName, wide);

    form().actionReplace_Image_To_Fit->trigger();
    EXPECT_EQ(bitmap->fileName, wide);
    const Rect2 fitted = bitmap->Bounds();
    EXPECT_NEAR(fitted.w, before.w, 0.01f) << "the wide image fills the old width";
    EXPECT_NEAR(fitted.h, before.w / 4.0f, 0.01f) << "and keeps its aspect";

    // A cancelled choice or a missing file changes nothing.
    chosen.clear();
    form().actionReplace_Image->trigger();
    chosen = path("missing.png");
    form().actionReplace_Image->trigger();
    EXPECT_EQ(bitmap->fileName, wide);
}

TEST_F(MainWindowControls, ActivationReadsChangedArtLibrariesAgain)
{
    ArtLibrary empty;
    const QString file = path("shapes.qvart");
    ASSERT_TRUE(empty.saveAs(file));
    ASSERT_TRUE(loadArtLibrary(file));
    ArtLibrary* library = findArtLibraryByPath(file);
    ASSERT_TRUE(library);
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000);

    prefs->UseSystemClipboard = false;
    library->fileTime = old;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(library->fileTime, old) << "only with the system clipboard in use";

    prefs->UseSystemClipboard = true;
    QApplication::sendEvent(window.get(), &activate);
    EXPECT_GT(findArtLibraryByPath(file)->fileTime, old);
    clearArtLibraries();
}

TEST_F(MainWindowControls, F2StartsOnlyAGalvoJob)
{
    useDriver(false);
    QTest::keyClick(window.get(), Qt::Key_F2);
    QCoreApplication::processEvents();
    useDriver(true);
    // The start of an empty project stops at its first question.
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "No Layers set to Output");
}

} // namespace

#include "MainWindowControlsTest.moc"
