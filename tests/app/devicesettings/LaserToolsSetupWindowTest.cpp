#include "app/MainWindowFixture.h"

#include "FakeDspDriver.h"
#include "FakeGalvoDriver.h"
#include "NextModalDialog.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "devices/DeviceSwitchSteps.h"
#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "devicesettings/FeederOptions.h"
#include "devicesettings/ProjectionSetupDialog.h"
#include "move/LaserStatus.h"
#include "runtools/RepeatMarking_Galvo.h"

#include "AppStartupRecord.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

// The three set-up commands of the Laser Tools menu and the Setup buttons
// of the run tools, from the real window: split marking on the galvo fake,
// the feeder on the Ruida fake with the status line and the project file,
// the cylinder correction with its boundary steps and the modes it ends.

namespace {

class LaserToolsSetupWindow : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        MainWindowFixture::TearDown();
    }
    void use(Protocol& driver, UserDevice& device)
    {
        driver.ApplySettings(&device);
        setCurrentProtocol(&driver);
        appStartupRecord().device = &device;
        windowParts(*window).deviceSwitchSteps().apply();
    }
    void useGalvo()
    {
        marker.answers.deviceName = QStringLiteral("JCZFiber");
        marker.splitMarkingSupported = true;
        use(marker, marker.device);
    }
    // Triggers the action and runs the action on the dialog it opens.
    template <typename Dialog>
    bool runWith(QAction* action, std::function<void(Dialog&)> handle)
    {
        bool opened = false;
        onNextModalDialog<Dialog>([&opened, handle](Dialog& dialog) {
            opened = true;
            handle(dialog);
        });
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        return opened;
    }
    template <typename T = QWidget>
    static T* child(const QDialog& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        child<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
    }
    QString statusLine() { return form().lsLaserStatus->statusLabel()->text(); }
    PathShape* addSquare(float x, float y, float size, int layer = 0)
    {
        PathShape* shape = pathfix::polyline(pathfix::square(x, y, size), true).release();
        shape->cutSetting = layerSettings()[layer];
        currentDocument()->AddShape(shape, true);
        sendLaserEvent(LE_ShapesAddedRemoved);
        return shape;
    }
    QList<Shape*> shapesOnLayer(int layer)
    {
        QList<Shape*> found;
        for (Shape* shape : currentDocument()->AllShapes(false))
            if (shape->cutSetting == layerSettings()[layer])
                found << shape;
        return found;
    }

    FakeGalvoDriver marker;
};

} // namespace

TEST_F(LaserToolsSetupWindow, SplitMarkingStoresTheBoxOnOkAndTheStateBeforeOnCancel)
{
    useGalvo();
    struct Row {
        const char* name;
        bool before;
        bool box;
        bool ok;
        bool test;
        int stored;
    } rows[] = {
        {"OK on", false, true, true, false, 1},
        {"OK off", true, false, true, false, 0},
        {"Cancel keeps on", true, false, false, false, 1},
        {"Cancel after Test keeps off", false, true, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        marker.splitMarking = row.before;
        marker.splitMode = -1;
        ASSERT_TRUE(runWith<ExternalAxisSetup_Galvo>(form().actionSplit_Marking, [&](ExternalAxisSetup_Galvo& d) {
            EXPECT_EQ(d.windowTitle(), "Split Marking Setup");
            auto* box = child<QCheckBox>(d, "cbEnableExternalAxis");
            EXPECT_EQ(box->text(), "Enable Split Marking");
            EXPECT_EQ(box->isChecked(), row.before);
            if (row.box && row.ok)
                saveScreenshot(d, QStringLiteral("SplitMarkingSetup"));
            box->setChecked(row.box);
            if (row.test) {
                child<QPushButton>(d, "pbTest")->click();
                EXPECT_TRUE(QTest::qWaitFor([&] { return !d.testRunning(); }, 10000)) << "the test never ended";
            }
            press(d, row.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        }));
        EXPECT_EQ(marker.splitMode, row.stored);
    }
}

TEST_F(LaserToolsSetupWindow, RepeatMarkingTakesTheMotorBackOnlyAfterOk)
{
    useGalvo();
    marker.device.Settings = {{"external0_Steps", 80.0}, {"external1_Steps", 90.0}, {"external1_IsRotary", false}};
    RepeatMarking_Galvo tool(*window, &marker, &marker.device, nullptr, nullptr, window.get());
    tool.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tool.axisSettings().motor, 0);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        bool opened = false;
        onNextModalDialog<ExternalAxisSetup_Galvo>([&](ExternalAxisSetup_Galvo& d) {
            opened = true;
            EXPECT_TRUE(child<QRadioButton>(d, "rbMotor1")->isChecked()); // the tool's motor
            child<QRadioButton>(d, "rbMotor2")->click();
            press(d, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        tool.findChild<QPushButton*>(QStringLiteral("pbSetup"))->click();
        ASSERT_TRUE(opened);
        EXPECT_EQ(tool.axisSettings().motor, ok ? 1 : 0);
        EXPECT_EQ(tool.axisSettings().stepsPerUnit, ok ? 90.0f : 80.0f);
    }
    tool.reject();
    EXPECT_EQ(marker.device.Settings.value("RepeatMark_Motor").toInt(), 1);
}

TEST_F(LaserToolsSetupWindow, FeederSetupSetsTheAutoFeedMarkAndTheProjectKeepsTheBlock)
{
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    UserDevice record;
    record.Name = QStringLiteral("Ruida");
    use(ruida, record);
    form().actionFeeder_Setup->setVisible(true);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(runWith<FeederOptions>(form().actionFeeder_Setup, [on](FeederOptions& d) {
            child<QCheckBox>(d, "cbEnableFeeding")->setChecked(on);
            child<QSpinBox>(d, "sbRepeatCount")->setValue(3);
            press(d, QDialogButtonBox::Ok);
        }));
        EXPECT_EQ(statusLine().contains("(Auto Feed)"), on) << statusLine().toStdString();
        EXPECT_EQ(record.Settings.value("Feeder_Enable").toBool(!on), on);
    }
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    ASSERT_TRUE(currentDocument()->SaveProject(file, 1, QString()));
    file.seek(0);
    ProjectDocument readBack;
    ASSERT_TRUE(readBack.LoadProject(file));
    EXPECT_EQ(readBack.autoFeed, currentDocument()->autoFeed);
    EXPECT_EQ(readBack.autoFeed.Feeder_RepeatCount, 3);
}

TEST_F(LaserToolsSetupWindow, ShowValidBoundaryKeepsOneRectangleAndOneStep)
{
    useGalvo();
    addSquare(20, 20, 60);
    ASSERT_TRUE(runWith<ProjectionSetupDialog>(form().actionCylinderProject, [](ProjectionSetupDialog& d) {
        child<QCheckBox>(d, "cbEnable")->setChecked(true);
        child<QPushButton>(d, "pbShowValid")->click();
        child<QPushButton>(d, "pbShowValid")->click();
        press(d, QDialogButtonBox::Cancel);
    }));
    const QList<Shape*> boundary = shapesOnLayer(30);
    ASSERT_EQ(boundary.size(), 1);
    EXPECT_GT(boundary.first()->Bounds().w, 0.0f);
    UndoHistory& history = undoHistory();
    int steps = 0;
    for (auto* node = history.undoList().head; node; node = node->next)
        steps += static_cast<UndoNode*>(node)->name() == "Show Valid Correction Area" ? 1 : 0;
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(history.canRedo());
    // Cancel put the switch back; the rectangle stays, undoable.
    EXPECT_FALSE(marker.cylinderOn);
    history.undo();
    EXPECT_TRUE(shapesOnLayer(30).isEmpty());
}

TEST_F(LaserToolsSetupWindow, ShowValidBoundaryWithNothingToOutputSaysSoAndChangesNothing)
{
    useGalvo();
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    ASSERT_TRUE(runWith<ProjectionSetupDialog>(form().actionCylinderProject, [](ProjectionSetupDialog& d) {
        child<QCheckBox>(d, "cbEnable")->setChecked(true);
        child<QPushButton>(d, "pbShowValid")->click();
        press(d, QDialogButtonBox::Ok);
    }));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "No Layers set to Output");
    EXPECT_EQ(marker.count("SaveCylinderCorrection"), 1); // OK's alone
    EXPECT_TRUE(shapesOnLayer(30).isEmpty());
}

TEST_F(LaserToolsSetupWindow, CorrectionOffDrawsNothingAndCancelRestoresTheKeys)
{
    useGalvo();
    addSquare(20, 20, 60);
    ASSERT_TRUE(runWith<ProjectionSetupDialog>(form().actionCylinderProject, [](ProjectionSetupDialog& d) {
        child<QDoubleSpinBox>(d, "sbDiameter")->setValue(30.0);
        child<QPushButton>(d, "pbShowValid")->click(); // disabled while off: nothing happens
        child<QCheckBox>(d, "cbEnable")->setChecked(true);
        child<QDoubleSpinBox>(d, "sbDiameter")->setValue(40.0);
        child<QCheckBox>(d, "cbEnable")->setChecked(false);
        QMetaObject::invokeMethod(&d, "on_pbShowValid_clicked");
        press(d, QDialogButtonBox::Cancel);
    }));
    EXPECT_TRUE(shapesOnLayer(30).isEmpty());
    // Show Valid Boundary wrote the shown values; Cancel wrote those of the show.
    EXPECT_EQ(marker.count("SaveCylinderCorrection"), 2);
    EXPECT_EQ(marker.calls[marker.ops().indexOf("SaveCylinderCorrection")].args[2].toFloat(), 40.0f);
    EXPECT_EQ(marker.device.Settings.value("ccDiameter").toDouble(), 50.0);
}

TEST_F(LaserToolsSetupWindow, OkWithCorrectionOnEndsTheOtherModes)
{
    useGalvo();
    marker.rotaryOn = true;
    marker.splitMode = 1;
    form().actionAlign_Output_to_Targets->setChecked(true);
    form().actionAlign_Output_to_Targets_no_scaling->setChecked(true);
    ASSERT_TRUE(runWith<ProjectionSetupDialog>(form().actionCylinderProject, [](ProjectionSetupDialog& d) {
        child<QCheckBox>(d, "cbEnable")->setChecked(true);
        press(d, QDialogButtonBox::Ok);
    }));
    EXPECT_TRUE(marker.cylinderOn);
    EXPECT_FALSE(marker.rotaryOn);
    EXPECT_EQ(marker.splitMode, 0);
    EXPECT_FALSE(form().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(form().actionAlign_Output_to_Targets_no_scaling->isChecked());
    EXPECT_TRUE(form().cbCylCorEnabled->isChecked());
}

TEST_F(LaserToolsSetupWindow, WithoutADriverTheCommandsSaySo)
{
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return), MessageBoxDriver::key(Qt::Key_Return)});
    runCommand("actionCylinderProject");
    runCommand("actionSplit_Marking");
    ASSERT_EQ(boxes.seen().size(), 2);
    for (const auto& seen : boxes.seen()) {
        EXPECT_EQ(seen.title, "No device configured");
        EXPECT_EQ(seen.text, "You have not selected a device from the devices list");
    }
}
