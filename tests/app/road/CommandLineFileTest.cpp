// "Corvane art.svg" as a user starts it: the file opens with the machine's
// bed fitted to the canvas and the art on it, as File > Import shows it. The
// file is the program's own command line, so a copy of this test program runs
// the road with the file as its argument.
#include "app/road/RoadSteps.h"

#include "ChildTestEnvironment.h"
#include "TestPaths.h"
#include "WaitUntil.h"

#include "app/MainWindowTestAccess.h"
#include "mainwindow/MainWindow.h"
#include "prefs/Preferences.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "canvas/EditWindow.h"

#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "shapes/ShapeList.h"
#include "window/StatusBarControls.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace road;

namespace {
const char childVariable[] = "CORVANE_TEST_COMMAND_LINE_FILE";
const QString drawing = QStringLiteral("road/grbl-firmware.svg");

// The document rectangle as the canvas shows it.
QRectF onCanvas(const EditWindow& canvas, const QRectF& rect)
{
    return QRectF(canvas.mapToWidget(rect.topLeft()), canvas.mapToWidget(rect.bottomRight())).normalized();
}
} // namespace

namespace {
// Runs the child case in a copy of this program, with the arguments given
// after the filter; false, with the copy's output in the failure, when it fails.
void runChild(const QString& step, const QString& home, const QStringList& arguments)
{
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QLatin1String(childVariable), step);
    environment.insert(QStringLiteral("CORVANE_TEST_HOME"), home);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--gtest_filter=CommandLineFileChild.*")} + arguments);
    ASSERT_TRUE(child.waitForFinished(180000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
} // namespace

// A first start makes the machine; the program is started again with the file.
TEST(CommandLineFile, OpensWithTheBedAndTheArtInView)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    runChild(QStringLiteral("first start"), home.path(), {});
    runChild(QStringLiteral("open"), home.path(), {testpaths::testData(drawing)});
}

// The first start itself has the file: the user makes the machine in the
// wizard, and the art comes onto its bed centred, as File > Import places it.
TEST(CommandLineFile, OnTheFirstStartTheArtWaitsForTheMachineAndLiesCentredOnItsBed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    runChild(QStringLiteral("first start with the file"), home.path(), {testpaths::testData(drawing)});
}

// One start of the road, in the copy: the first start's questions, with or
// without the file, or the start with the file on the command line.
TEST(CommandLineFileChild, TheFileOpensFittedToTheBed)
{
    const QString step = qEnvironmentVariable(childVariable);
    if (step.isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program with a file on its command line";
    FreshHome home(qEnvironmentVariable("CORVANE_TEST_HOME"));
    freshProcessState();
    installProgramSeams();
    auto session = std::make_unique<ProgramSession>();
    session->window().resize(1280, 800);
    session->show();
    if (step == QStringLiteral("first start with the file")) {
        ModalDialogDriver firstStart(firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200));
        walk(firstStart);
        ASSERT_TRUE(QTest::qWaitFor([] { return currentDocument() && currentDocument()->ShapeCount() == 3; }, 10000))
            << "the file opens once the machine exists";
        const Rect2 art = shapeListBounds(currentDocument()->AllShapes(false));
        EXPECT_NEAR(art.x + art.w / 2.0f, 150.0f, 0.01f) << "centred on the 300 x 200 bed";
        EXPECT_NEAR(art.y + art.h / 2.0f, 100.0f, 0.01f);
        session.reset();
        freshProcessState();
        return;
    }
    if (step == QStringLiteral("first start")) {
        ModalDialogDriver firstStart(firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200));
        walk(firstStart);
        session.reset(); // the preferences are saved with the machine
        freshProcessState();
        return;
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->window()));
    ASSERT_TRUE(QTest::qWaitFor([] { return currentDocument() && currentDocument()->ShapeCount() == 3; }, 10000))
        << "shapes: " << (currentDocument() ? currentDocument()->ShapeCount() : -1) << "; arguments: "
        << QCoreApplication::arguments().join(' ').toStdString() << "; modal: "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle().toStdString() : "")
        << "; status: " << windowParts(session->window()).statusBarControls().messageLabel()->text().toStdString()
        << "; project: " << (currentDocument() ? currentDocument()->fileName.toStdString() : "");
    QTest::qWait(100);

    const EditWindow& canvas = *session->window().canvas();
    const QRectF view(QPointF(), QSizeF(canvas.size()));
    const UserDevice* device = session->preferences().DeviceList.first();
    const QRectF bed = onCanvas(canvas, QRectF(0, 0, device->Width, device->Height));
    EXPECT_TRUE(view.adjusted(-1, -1, 1, 1).contains(bed)) << "the whole bed is in view";
    EXPECT_GT(std::max(bed.width() / view.width(), bed.height() / view.height()), 0.8) << "and fills it";
    const Rect2 art = shapeListBounds(currentDocument()->AllShapes(false));
    EXPECT_TRUE(bed.contains(onCanvas(canvas, QRectF(art.x, art.y, art.w, art.h)))) << "the art lies on the bed";
    session.reset();
    freshProcessState();
}
