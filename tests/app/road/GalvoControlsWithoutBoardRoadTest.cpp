// The program as main builds it, with a JCZ marker and no board attached and
// a drawing imported, as a new user meets it: every control that needs the
// marker, clicked in its own window, says "No laser connected" there and does
// nothing else: Live Framing does not open with nothing to trace. The
// rubber-band Frame (its button and Alt+Shift+R), the Frame key (Alt+R),
// Repeat Marking's Start, Frame, jogs and zero buttons, its Setup's External
// Axis Setup Test, Rotary Setup's Test, Material Test's Frame, and the lens
// calibration's Start and Frame, whose wizard then stays on its marking page
// with Next disabled until a mark is made; on an EZCad 3 marker with Z axis
// control on, Device Settings' Z arrows and Home.
#include "app/messages/MessageBoxDriver.h"
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "TestPaths.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "devicesettings/DeviceSettingsDialog_Galvo.h"
#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "job/FrameAdvanced.h"
#include "mainwindow/MainWindow.h"
#include "runtools/GalvoCorrectionWizard.h"
#include "runtools/RepeatMarking_Galvo.h"
#include "testpatterns/MaterialTest.h"
#include "ui_MainWindow.h"

#include "laser/framework/Protocol.h"

#include <QGroupBox>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace road;

namespace {

const QString noLaserTitle = QStringLiteral("No laser connected");

class GalvoControlsWithoutBoardRoad : public ::testing::Test
{
protected:
    // The marker of the case: a JCZ one.
    virtual QJsonObject marker() const
    {
        return {{"Name", "JCZFiber"}, {"DisplayName", "Marker"}, {"Type", "LibUSB"}, {"GUID", "no-board-marker"},
                {"Width", 110.0},     {"Height", 110.0},         {"Settings", QJsonObject{}}};
    }
    void SetUp() override
    {
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), marker());
        freshProcessState();
        session = startShownProgram();
        ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsGalvo(); }, 20000));
        ASSERT_FALSE(currentProtocol()->IsReady()) << "no board is attached";
        importThroughTheFileDialog(*form().actionImport, testpaths::testData(QStringLiteral("road/grbl-firmware.svg")));
        ASSERT_TRUE(QTest::qWaitFor([this] { return form().pbOFrame->isEnabled(); }, 10000)) << "the drawing came in";
    }
    void TearDown() override
    {
        session.reset();
        freshProcessState();
    }

    Ui::MainWindow& form() { return MainWindowTestAccess::form(session->window()); }

    // The window's menu path to the action, with the steps that answer what it opens.
    void openFromTheMenus(const QList<QMenu*>& menus, QAction& action, QList<ModalDialogDriver::Step> steps)
    {
        ModalDialogDriver driver(std::move(steps));
        clickMenus(*session->window().menuBar(), menus, action);
        walk(driver);
    }

    FreshHome home;
    std::unique_ptr<ProgramSession> session;
};

// An EZCad 3 marker with Z axis control on.
class Ez3ControlsWithoutBoardRoad : public GalvoControlsWithoutBoardRoad
{
protected:
    QJsonObject marker() const override
    {
        QJsonObject ez3 = GalvoControlsWithoutBoardRoad::marker();
        ez3.insert("Name", "EZCad 3");
        ez3.insert("GUID", "no-board-ez3");
        ez3.insert("Settings", QJsonObject{{"EnableZ", true}});
        return ez3;
    }
};

// Brings the pages that hold the widget forward in their tabs or stacks.
void bringForward(QWidget& widget)
{
    for (QWidget* page = &widget; page && page->parentWidget(); page = page->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
            else
                stack->setCurrentWidget(page);
        }
}

// What a click showed: the boxes, and how often Live Framing opened (each closed at once).
struct Answered {
    QList<MessageBoxDriver::SeenBox> boxes;
    int liveFramings = 0;
};

// Clicks the button (or presses the keys over the window) and answers what it opens.
Answered clickAndAnswer(const std::function<void()>& press)
{
    MessageBoxDriver boxes({MessageBoxDriver::close(), MessageBoxDriver::close()});
    Answered answered;
    QTimer framings;
    QObject::connect(&framings, &QTimer::timeout, [&answered] {
        if (auto* framing = qobject_cast<FrameAdvanced*>(QApplication::activeModalWidget())) {
            ++answered.liveFramings;
            framing->reject();
        }
    });
    framings.start(20);
    press();
    answered.boxes = boxes.seen();
    return answered;
}

Answered clickAndAnswer(QAbstractButton* button)
{
    return clickAndAnswer([button] { click(button); });
}

// One box, the notice, over the window whose control was pressed, and nothing opened.
void expectTheNotice(const Answered& answered, const QWidget* where, const char* control)
{
    SCOPED_TRACE(control);
    EXPECT_EQ(answered.liveFramings, 0) << "Live Framing opened with nothing to trace";
    ASSERT_EQ(answered.boxes.size(), 1);
    EXPECT_EQ(answered.boxes.first().title, noLaserTitle);
    EXPECT_TRUE(answered.boxes.first().text.contains(QLatin1String("Connect its board")))
        << answered.boxes.first().text.toStdString();
    EXPECT_EQ(answered.boxes.first().parent, where);
}

} // namespace

TEST_F(GalvoControlsWithoutBoardRoad, EveryControlThatNeedsTheMarkerSaysNoLaserConnected)
{
    using Driver = ModalDialogDriver;
    MainWindow& window = session->window();
    stage("the rubber-band Frame button",
          [&] { expectTheNotice(clickAndAnswer(form().pbOFrame), &window, "pbOFrame"); });
    for (const auto& [keys, name] : {std::pair{Qt::AltModifier | Qt::ShiftModifier, "Alt+Shift+R"},
                                     std::pair{Qt::KeyboardModifiers(Qt::AltModifier), "Alt+R"}}) {
        stage(name, [&, keys = keys, name = name] {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            expectTheNotice(clickAndAnswer([&] { QTest::keyClick(&window, Qt::Key_R, keys); }), &window, name);
        });
    }
    stage("Repeat Marking", [&] {
        const auto pressEach = [](RepeatMarking_Galvo& dialog) {
            for (const char* name : {"pbStart", "pbFrame", "pbJogPos", "pbJogNeg", "pbJogZero", "pbSetZero"})
                expectTheNotice(clickAndAnswer(child<QPushButton>(dialog, name)), &dialog, name);
            EXPECT_FALSE(dialog.isRunning());
            dialog.reject();
        };
        openFromTheMenus({form().menuLaser_Tools}, *form().actionRepeat_Marking,
                         {Driver::on<RepeatMarking_Galvo>("press its marking and axis buttons", pressEach)});
    });
    stage("Repeat Marking's Setup: External Axis Setup's Test", [&] {
        const auto openSetup = [](RepeatMarking_Galvo& dialog) {
            Driver setup({Driver::on<ExternalAxisSetup_Galvo>("press Test", [](ExternalAxisSetup_Galvo& axes) {
                expectTheNotice(clickAndAnswer(child<QPushButton>(axes, "pbTest")), &axes, "pbTest");
                axes.reject();
            })});
            click(child<QPushButton>(dialog, "pbSetup"));
            EXPECT_TRUE(setup.finished()) << "External Axis Setup opened";
            dialog.reject();
        };
        openFromTheMenus({form().menuLaser_Tools}, *form().actionRepeat_Marking,
                         {Driver::on<RepeatMarking_Galvo>("open its Setup", openSetup)});
    });
    stage("Rotary Setup's Test", [&] {
        const auto pressTest = [](RotarySetupDialog_Galvo& dialog) {
            expectTheNotice(clickAndAnswer(child<QPushButton>(dialog, "pbTest")), &dialog, "pbTest");
            dialog.reject();
        };
        openFromTheMenus({form().menuLaser_Tools}, *form().actionRotary_Setup,
                         {Driver::on<RotarySetupDialog_Galvo>("press Test", pressTest)});
    });
    stage("Material Test's Frame", [&] {
        const auto pressFrame = [](MaterialTest& dialog) {
            expectTheNotice(clickAndAnswer(child<QPushButton>(dialog, "pbFrame")), &dialog, "pbFrame");
            dialog.reject();
        };
        openFromTheMenus({form().menuLaser_Tools}, *form().actionMaterial_Test,
                         {Driver::on<MaterialTest>("press Frame", pressFrame)});
    });
    stage("the lens calibration's Start and Frame", [&] {
        const auto pressAndLook = [](GalvoCorrectionWizard& wizard) {
            click(wizard.button(QWizard::NextButton));
            ASSERT_EQ(wizard.currentId(), GalvoCorrectionWizard::SettingsPage);
            EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled()) << "nothing marked yet";
            for (const char* name : {"pbStart", "pbFrame"})
                expectTheNotice(clickAndAnswer(child<QPushButton>(wizard, name)), &wizard, name);
            EXPECT_EQ(wizard.currentId(), GalvoCorrectionWizard::SettingsPage);
            EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled()) << "still nothing marked";
            auto* why = child<QLabel>(wizard, "lblMarkFirst");
            EXPECT_TRUE(why->isVisible());
            EXPECT_TRUE(why->text().contains(QLatin1String("Next is offered once it is marked")))
                << why->text().toStdString();
            wizard.reject();
        };
        openFromTheMenus({form().menuLaser_Tools, form().menuCalibrate_Galvo_Lens}, *form().action9_Point_Correction,
                         {Driver::on<GalvoCorrectionWizard>("press Start and Frame, then look at Next", pressAndLook)});
    });
}

TEST_F(Ez3ControlsWithoutBoardRoad, TheZAxisArrowsAndHomeSayNoLaserConnected)
{
    const auto pressZ = [](DeviceSettingsDialog_Galvo& dialog) {
        auto* group = child<QGroupBox>(dialog, "grpZAxis");
        ASSERT_NE(group, nullptr);
        bringForward(*group);
        ASSERT_TRUE(group->isVisible() && group->isChecked()) << "Enable Z Axis Control is on";
        for (const char* name : {"pbZUp", "pbZDown", "pbHomeZ"})
            expectTheNotice(clickAndAnswer(child<QPushButton>(dialog, name)), &dialog, name);
        dialog.reject();
    };
    openFromTheMenus({form().menuLaser_Tools}, *form().actionDevice_Settings,
                     {ModalDialogDriver::on<DeviceSettingsDialog_Galvo>("press the Z arrows and Home", pressZ)});
}
