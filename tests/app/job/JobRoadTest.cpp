// The job road from the window's buttons to the fake GRBL controller: Start
// streams the job, the Start gate and the refusals stop it with their texts.
#include "JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ModalDialogDriver.h"
#include "devices/SimpleMode.h"
#include "window/StatusBarControls.h"

#include "canvas/PreviewDialog.h"

#include "base/UserQuestions.h"
#include "theme/SettingsFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "widgets/FileDialog.h"

#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"

namespace {

constexpr float tolerance = 0.01f;

bool inside(const Point2& p, const Rect2& r)
{
    return p.x >= r.x - tolerance && p.x <= r.x + r.w + tolerance && p.y >= r.y - tolerance &&
           p.y <= r.y + r.h + tolerance;
}

} // namespace

class JobStart : public JobWindowFixture
{
};

TEST_F(JobStart, StartStreamsTheRectangleAndLogsTheJob)
{
    connectGrbl();
    prefs->SaveJobLog = true;
    const Rect2 square(50.0f, 40.0f, 30.0f, 30.0f);
    addSquare(square.x, square.y, square.w);

    QTest::mouseClick(form().pbStart, Qt::LeftButton);

    const QList<QByteArray> lines = received(8);
    const QList<Point2> moves = targets(lines, true);
    ASSERT_GE(moves.size(), 4) << joinedLines(lines);
    for (const Point2& p : moves)
        EXPECT_TRUE(inside(p, square)) << p.x << ", " << p.y;
    // Every corner is visited.
    for (const Point2& corner : pathfix::square(square.x, square.y, square.w))
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                                [&](const Point2& p) { return std::hypot(p.x - corner.x, p.y - corner.y) < tolerance; }))
            << corner.x << ", " << corner.y;
    const QStringList log = jobLogLines();
    // Where the log went when it is not where the case looks (seen once on a loaded machine).
    ASSERT_EQ(log.size(), 2) << "the program's documents folder: " << documentsFolderPath().toStdString()
                             << "; the case's holds: " << QDir(documents()).entryList(QDir::Files).join(", ").toStdString()
                             << "; the controller got: " << joinedLines(lines);
    EXPECT_EQ(log[0], "Timestamp,Device,Project,Sent File");
    EXPECT_TRUE(log[1].endsWith(",\"Shop laser\",\"\",\"\"")) << log[1].toStdString();
}

TEST_F(JobStart, ThePreviewsStartWithoutAChosenPointStreamsTheWholeJob)
{
    connectGrbl();
    const Rect2 square(50.0f, 40.0f, 30.0f, 30.0f);
    addSquare(square.x, square.y, square.w);
    ModalDialogDriver steps({ModalDialogDriver::on<PreviewDialog>("Start in the preview", [](PreviewDialog& preview) {
        for (QPushButton* button : preview.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Start"))
                QTest::mouseClick(button, Qt::LeftButton);
    })});

    form().actionPreview->trigger();

    EXPECT_TRUE(steps.finished());
    const QList<Point2> moves = targets(received(8), true);
    for (const Point2& corner : pathfix::square(square.x, square.y, square.w))
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                                [&](const Point2& p) { return std::hypot(p.x - corner.x, p.y - corner.y) < tolerance; }))
            << corner.x << ", " << corner.y;
}

TEST_F(JobStart, TheChecklistAnsweredNoSendsNothing)
{
    connectGrbl();
    record.Settings.insert("Checklist", true);
    record.Checklist = QStringLiteral("Lid closed?");
    addSquare(10.0f, 10.0f, 20.0f);

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Confirm Start");
    EXPECT_EQ(boxes.seen()[0].text, "Lid closed?");
    EXPECT_TRUE(driver->IsIdle());
    EXPECT_TRUE(commands().isEmpty()) << joinedLines(commands());
}

// Start reads the controller's listing again (its laser mode was off): the
// time estimate takes the rates of that listing, not those read at connect.
TEST_F(JobStart, TheTimeEstimateTakesTheRatesReadAgainAtStart)
{
    for (const int rate : {110, 111})
        fake.setGrblSetting(rate, "60"); // 1 mm/s when the driver connects
    for (const int acceleration : {120, 121})
        fake.setGrblSetting(acceleration, "1000");
    fake.setGrblSetting(32, "0");
    connectGrbl();
    for (const int rate : {110, 111})
        fake.setGrblSetting(rate, "60000"); // 1000 mm/s by the time Start reads them
    addSquare(10.0f, 10.0f, 100.0f);        // 400 mm: 400 s at the rates of the connect

    QStringList asked;
    setWarningMessageHandler([&asked](const QString& title, const QString&, bool, bool) {
        asked << title;
        return true; // Yes: turn it on and start
    });
    const auto noHandler = qScopeGuard([] { setWarningMessageHandler(nullptr); });
    ASSERT_TRUE(windowParts(*window).jobPanel()->confirmStart());
    EXPECT_EQ(asked, QStringList{"Laser mode off"});
    EXPECT_GT(driver->estimatedTime.load(), 0.0f);
    EXPECT_LT(driver->estimatedTime.load(), 100.0f) << "the estimate of the rates read at connect";
}

// A layer that asks for more than the board moves, by the rates a start reads
// again, is named before anything is sent: No sends nothing, Yes runs it.
TEST_F(JobStart, ALayerFasterThanTheMachineIsNamedBeforeTheJobGoes)
{
    for (const int rate : {110, 111})
        fake.setGrblSetting(rate, "500"); // a stock board's 8.33 mm/s
    for (const int acceleration : {120, 121})
        fake.setGrblSetting(acceleration, "10");
    fake.setGrblSetting(32, "1");
    connectGrbl();
    layerSettings()[0]->Params().speed = 100.0f;
    addSquare(10.0f, 10.0f, 5.0f);
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        fake.clearRecord();
        MessageBoxDriver boxes({MessageBoxDriver::key(goOn ? Qt::Key_Y : Qt::Key_N)});
        EXPECT_EQ(windowParts(*window).jobPanel()->confirmStart(), goOn);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Speed above the machine's");
        EXPECT_TRUE(boxes.seen()[0].text.contains("asks for a speed of")) << boxes.seen()[0].text.toStdString();
        EXPECT_TRUE(boxes.seen()[0].text.contains("but the machine moves at most")) << boxes.seen()[0].text.toStdString();
        if (goOn)
            EXPECT_FALSE(targets(received(4), true).isEmpty()) << "the job streams";
        else
            EXPECT_TRUE(targets(commands(), true).isEmpty()) << joinedLines(commands());
    }
}

// "Ignore 'Start' Button if Monitor is Off / Asleep": a Start pressed while the
// display was off, or by the key that woke it, is refused with the reason in
// the status line; once the display has been lit a while, Start streams.
TEST_F(JobStart, WithTheMonitorOffStartIsIgnoredUntilTheDisplayHasBeenAwakeAWhile)
{
    connectGrbl();
    addSquare(10.0f, 10.0f, 20.0f);
    DisplayState display = DisplayState::Off;
    qint64 clock = 1000;
    std::unique_ptr<DisplaySleepWatch>& watch = windowParts(*window).displaySleepWatch();
    watch = std::make_unique<DisplaySleepWatch>([&] { return display; },
                                                [&] { return prefs->IgnoreStartIfMonitorOff; }, [&] { return clock; });
    const auto refusalShown = [&] {
        const QString why = QStringLiteral("Start ignored: the monitor was off or asleep");
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == why; });
    };

    prefs->IgnoreStartIfMonitorOff = false;
    MessageBoxDriver noBoxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_TRUE(windowParts(*window).jobPanel()->confirmStart()) << "the setting off: the display does not matter";
    const qsizetype sent = streamedJob().size();

    prefs->IgnoreStartIfMonitorOff = true;
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart()) << "pressed while the display was off";
    EXPECT_TRUE(refusalShown());
    display = DisplayState::On; // the press that woke it
    clock += 300;
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
    EXPECT_EQ(commands().size(), sent) << "nothing reached the controller";
    EXPECT_TRUE(noBoxes.seen().isEmpty()) << "refused in the status line, without a box";

    clock += DisplaySleepWatch::wakeGraceMs + 1;
    EXPECT_TRUE(windowParts(*window).jobPanel()->confirmStart()) << "awake a while: Start goes on";
    EXPECT_GT(streamedJob().size(), sent);
    watch = std::make_unique<DisplaySleepWatch>(DisplaySleepWatch::Probe(), DisplaySleepWatch::Wanted());
}

TEST_F(JobStart, WithoutADriverStartSaysNoDeviceSelected)
{
    addSquare(10.0f, 10.0f, 20.0f);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    // Without a machine the button is hidden; the command port and the key still reach the gate.
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "No device selected");
}

TEST_F(JobStart, CutSelectedWithNothingSelectedOffersToTurnItOff)
{
    connectGrbl();
    addSquare(10.0f, 10.0f, 20.0f);
    form().cbCutSelected->setChecked(true);
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("Turn off Cut Selected")});
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Nothing Selected");
    EXPECT_FALSE(form().cbCutSelected->isChecked());
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(JobStart, NoLayerSetToOutputIsRefused)
{
    connectGrbl();
    addSquare(10.0f, 10.0f, 20.0f);
    layerSettings()[0]->doOutput = false;
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "No Layers set to Output");
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(JobStart, AShapeOverTheBedEdgeIsAskedAboutAndNoStopsTheJob)
{
    connectGrbl();
    prefs->DiscardOutOfBoundsShapes = true;
    addSquare(10.0f, 10.0f, 20.0f);
    addSquare(390.0f, 10.0f, 20.0f);
    // No, and Return: the question's default is No.
    for (const Qt::Key answer : {Qt::Key_N, Qt::Key_Return}) {
        SCOPED_TRACE(int(answer));
        MessageBoxDriver boxes({MessageBoxDriver::key(answer)});
        EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Shapes crossing machine bounds");
        EXPECT_TRUE(commands().isEmpty());
    }
}

TEST_F(JobStart, AShapeOverTheBedEdgeIsLeftOutWhenTheUserGoesOn)
{
    connectGrbl();
    prefs->DiscardOutOfBoundsShapes = true;
    const Rect2 kept(10.0f, 10.0f, 20.0f, 20.0f);
    addSquare(kept.x, kept.y, kept.w);
    addSquare(390.0f, 10.0f, 20.0f);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
    EXPECT_TRUE(windowParts(*window).jobPanel()->confirmStart());
    const QList<Point2> moves = targets(received(8), true);
    ASSERT_FALSE(moves.isEmpty());
    for (const Point2& p : moves)
        EXPECT_TRUE(inside(p, kept)) << p.x << ", " << p.y;
}

namespace {

// A GRBL driver whose controller memory takes every job.
class StoringGrbl : public Protocol_GRBL
{
public:
    struct Upload {
        QString name;
        bool runAfter = false;
    };
    bool CanSend() override { return true; }
    // A controller that stores jobs: Send goes to its memory, not to the companion receiver.
    bool CanUploadFiles() override { return true; }
    int SendJob(const QByteArray& data, int, bool) override
    {
        streamed.append(data);
        namesWhileStreaming.append(currentDocument()->sendName);
        return TransferOk;
    }
    int UploadFile(const QByteArray&, const QString& name, bool runAfter, bool) override
    {
        uploads.append({name, runAfter});
        return TransferOk;
    }
    QList<Upload> uploads;
    QList<QByteArray> streamed;
    QList<QByteArray> namesWhileStreaming;
};

} // namespace

class JobSend : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        record.Width = 400.0f;
        record.Height = 300.0f;
        record.DisplayName = QStringLiteral("Shop laser");
        storing.ApplySettings(&record);
        setCurrentProtocol(&storing);
        appStartupRecord().device = &record;
        workspaceExtents().setActiveAreaSize(Point2(400.0f, 300.0f));
        // The output buttons follow the machine, as when it is selected.
        windowParts(*window).simpleMode().apply(false, windowParts(*window).jobPanel());
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        JobWindowFixture::TearDown();
    }

    StoringGrbl storing;
};

TEST_F(JobSend, AShiftClickRunsTheStoredJobAndEachSendCountsTheNameUp)
{
    prefs->SaveJobLog = true;
    record.Settings.insert("AutoIncrementFilename", true);
    currentDocument()->sendName = "JOB07";
    addSquare(10.0f, 10.0f, 20.0f);

    QTest::mouseClick(form().pbSendFile, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(form().pbSendFile, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);

    ASSERT_EQ(storing.uploads.size(), 2);
    EXPECT_EQ(storing.uploads[0].name, "JOB08");
    EXPECT_TRUE(storing.uploads[0].runAfter);
    EXPECT_EQ(storing.uploads[1].name, "JOB09");
    EXPECT_FALSE(storing.uploads[1].runAfter);
    const QStringList log = jobLogLines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[1].endsWith(",\"JOB08\"")) << log[1].toStdString();
}

TEST_F(JobSend, TheValidCorrectionAreaIsOneUndoStepOnTheFirstToolLayer)
{
    const int before = currentDocument()->ShapeCount();
    UndoGroup* step = windowParts(*window).jobPanel()->addValidCorrectionArea(Rect2(10.0f, 20.0f, 100.0f, 50.0f));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->name(), "Show Valid Correction Area");
    ASSERT_EQ(currentDocument()->ShapeCount(), before + 1);
    Shape* area = currentDocument()->LastShape();
    EXPECT_EQ(area->cutSetting, layerSettings()[30]);
    const Rect2 bounds = area->Bounds();
    EXPECT_NEAR(bounds.x, 10.0f, 0.01f);
    EXPECT_NEAR(bounds.y + bounds.h, 70.0f, 0.01f);
    EXPECT_EQ(window->selection().list.shapes, QList<Shape*>({area}));
    undoHistory().undo();
    EXPECT_EQ(currentDocument()->ShapeCount(), before);
}

TEST_F(JobSend, RunCutFileStreamsTheFileUnderItsNameAndKeepsTheProjectsName)
{
    QFile file(path("cut1.gc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("G0 X1 Y1\n");
    file.close();
    currentDocument()->sendName = "MINE";
    QList<FileDialogRequest> requests;
    setFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        requests.append(request);
        return FileDialogAnswer{{file.fileName()}, 0};
    });

    QTest::mouseClick(form().pbRunFile, Qt::LeftButton);
    setFileDialogRunner({});

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Open GCode");
    EXPECT_EQ(storing.streamed, QList<QByteArray>({"G0 X1 Y1\n"}));
    EXPECT_EQ(storing.namesWhileStreaming, QList<QByteArray>({"CUT1"}));
    EXPECT_EQ(currentDocument()->sendName, "MINE");
    EXPECT_EQ(record.Settings.value("LastMachineFilePath").toString(), QFileInfo(file).absolutePath());
}

// A transfer that fails after an earlier one succeeded: the status line says
// so, not the earlier "File send successful".
class FailingTransfer : public JobStart
{
protected:
    struct RefusingGrbl : Protocol_GRBL {
        int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
    };
    std::unique_ptr<Protocol_GRBL> makeDriver() override { return std::make_unique<RefusingGrbl>(); }
};

TEST_F(FailingTransfer, TheStatusLineSaysTheTransferFailed)
{
    connectGrbl();
    addSquare(10.0f, 10.0f, 20.0f);
    QLabel* status = windowParts(*window).statusBarControls().messageLabel();
    status->setText(QStringLiteral("File send successful: 4 Kb @ 20.0 Kb/sec"));
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_FALSE(windowParts(*window).jobPanel()->confirmStart());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Transfer failed");
    EXPECT_EQ(status->text(), "Transfer failed");
}
