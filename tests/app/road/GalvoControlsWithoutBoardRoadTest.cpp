// The program as main builds it, with a JCZ marker and no board attached and
// a drawing imported, as a new user meets it: every control that needs the
// marker, clicked in its own window, says "No laser connected" there and does
// nothing else: Live Framing does not open with nothing to trace. The
// rubber-band Frame (its button and Alt+Shift+R), the Frame key (Alt+R),
// Repeat Marking's Start, Frame, jogs and zero buttons, Rotary Setup's Test,
// Material Test's Frame, and the lens calibration's Start and Frame, whose
// wizard then stays on its marking page with Next disabled until a mark is made.
#include "app/messages/MessageBoxDriver.h"
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "TestPaths.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "devicesettings/RotarySetupDialog_Galvo.h"
#include "job/FrameAdvanced.h"
#include "mainwindow/MainWindow.h"
#include "runtools/GalvoCorrectionWizard.h"
#include "runtools/RepeatMarking_Galvo.h"
#include "testpatterns/MaterialTest.h"
#include "ui_MainWindow.h"

#include "laser/framework/Protocol.h"

#include <QJsonObject>
#include <QLabel>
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
    void SetUp() override
    {
        const QJsonObject marker{{"Name", "JCZFiber"}, {"DisplayName", "Marker"},     {"Type", "LibUSB"},
                                 {"GUID", "no-board-marker"}, {"Width", 110.0}, {"Height", 110.0},
                                 {"Settings", QJsonObject{}}};
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), marker);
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
