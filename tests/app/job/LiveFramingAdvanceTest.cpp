// What a completed run from live framing moves on, with "Require Framing
// Before Start" on as a new device has it: the window's Start opens the
// framing dialog, the job starts from the dialog's Start without a second
// framing, and every run that completed moves the rotating fill's angle or
// the serial number on once, as a job from the window's Start does, marking
// the project; a stopped run and one the driver refused move nothing on.
#include "GalvoWindowFixture.h"

#include "context/ProjectSession.h"
#include "geometry/XForm.h"
#include "job/CutBuilder.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"
#include "shapes/text/VariableTextEval.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

namespace {

// The plan's paths as points, to tell two plans apart.
QString planPoints(const CutBuilder& cuts)
{
    QStringList paths;
    for (const Shape* shape : cuts.output) {
        const auto* path = dynamic_cast<const PathShape*>(shape);
        QString points = path ? QString() : QStringLiteral("shape");
        if (path)
            for (const auto& vertex : path->verts)
                points += QString::asprintf("%.2f,%.2f ", vertex.pos().x, vertex.pos().y);
        paths << points;
    }
    return paths.join(QLatin1Char('|'));
}

// Answers the framing dialogs as a user does: each new one runs the scenario;
// one that opens while another is still open (a start framed twice) is
// counted and closed.
class FramingAnswers
{
public:
    explicit FramingAnswers(std::function<void(FrameAdvanced&)> scenario) : scenario(std::move(scenario))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(20);
    }

    int framings = 0;
    int reframed = 0;

private:
    void poll()
    {
        auto* dialog = qobject_cast<FrameAdvanced*>(QApplication::activeModalWidget());
        if (!dialog || dialog == open)
            return;
        if (open && open->isVisible()) {
            ++reframed;
            dialog->reject();
            return;
        }
        open = dialog;
        ++framings;
        // Outside this timer's slot, so that the poll sees a dialog the scenario opens.
        QTimer::singleShot(0, dialog, [this, dialog] { scenario(*dialog); });
    }

    std::function<void(FrameAdvanced&)> scenario;
    QTimer timer;
    QPointer<FrameAdvanced> open;
};

} // namespace

class LiveFramingAdvance;

// One row: what moves on from run to run, how it is put at a step, and how
// many steps it has moved.
struct SequenceRow {
    const char* name;
    void (LiveFramingAdvance::*prepare)();
    void (LiveFramingAdvance::*setStep)(int step);
    int (LiveFramingAdvance::*steps)();
};

class LiveFramingAdvance : public GalvoWindowFixture, public ::testing::WithParamInterface<SequenceRow>
{
public:
    // A fill of 2 passes turning 15° a pass: 30° a job.
    void prepareRotatingFill()
    {
        makeRotatingFill(2, 15.0f);
        addSquare(30, 30, 40);
    }
    void setFillStep(int step) { layerSettings()[0]->Params().passAngleOffset = float(step) * fillStep; }
    int fillSteps()
    {
        const float turned = layerSettings()[0]->Params().passAngleOffset / fillStep;
        return std::abs(turned - std::round(turned)) < 0.01f ? int(std::round(turned)) : -1;
    }

    // "SN 005" and on, advanced after every job.
    void prepareSerialNumber()
    {
        auto* text = new TextShape;
        text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        text->height = 10.0f;
        text->SetText(QStringLiteral("'SN 'ddd"));
        text->evalMode = VariableTextSerial;
        text->cutSetting = layerSettings()[0];
        text->SetTransform(XForm(1.0f, 0.0f, 0.0f, 1.0f, 40.0f, 50.0f));
        currentDocument()->AddShape(text, true);
        sendLaserEvent(LE_ShapesAddedRemoved);
        VariableText& sequence = variableText();
        sequence.end = 999;
        sequence.autoAdvance = true;
    }
    void setSerialStep(int step) { variableText().current = firstSerial + step; }
    int serialSteps() { return variableText().current - firstSerial; }

protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        layerSettings()[0]->priority = 0;
        variableText().setDefaults();
        marker.device.Settings.remove(QStringLiteral("RequireFrameBeforeStart")); // on, as a new device has it
        (this->*GetParam().prepare)();
        // The plans of the first four steps, which the runs must mark in turn.
        for (int step = 0; step < 4; ++step) {
            (this->*GetParam().setStep)(step);
            plans << planAtThisStep();
        }
        ASSERT_EQ(QSet<QString>(plans.cbegin(), plans.cend()).size(), plans.size()) << "each step plans differently";
        (this->*GetParam().setStep)(0);
        currentDocument()->markSaved();
        marker.onGenerateCuts = [this](CutBuilder& cuts, JobSettings&) {
            marked << qsizetype(plans.indexOf(planPoints(cuts)));
            if (busyFromRun > 0 && marked.size() >= busyFromRun)
                marker.busy = true; // this run goes on until Stop
        };
        changes = std::make_unique<QSignalSpy>(&road().appContext().project(), &ProjectSession::projectDataChanged);
    }
    void TearDown() override
    {
        marker.onGenerateCuts = {};
        changes.reset();
        variableText().setDefaults();
        GalvoWindowFixture::TearDown();
    }

    int steps() { return (this->*GetParam().steps)(); }

    // A build-only plan of the document as it stands.
    QString planAtThisStep()
    {
        CutBuilder cuts;
        JobRequest job = road().request(JobType::BuildOnly);
        job.builder = &cuts;
        EXPECT_TRUE(road().run(job));
        return planPoints(cuts);
    }

    struct Framings {
        int opened = 0;
        int reframed = 0;
    };
    // The window's Start; the framing dialog it opens runs the scenario and is closed.
    Framings startFramed(const std::function<void(FrameAdvanced&)>& scenario)
    {
        FramingAnswers answers([scenario](FrameAdvanced& dialog) {
            scenario(dialog);
            dialog.reject();
        });
        QTest::mouseClick(form().pbStart, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.framings > 0 && !QApplication::activeModalWidget(); }, 10000))
            << "the framing dialog opened and closed";
        return {answers.framings, answers.reframed};
    }

    static void click(FrameAdvanced& dialog, const char* name)
    {
        auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Start in the dialog, then the runs it marks (n in all) and back to framing.
    void runFromDialog(FrameAdvanced& dialog, qsizetype n)
    {
        click(dialog, "pbStart");
        EXPECT_TRUE(QTest::qWaitFor([&] { return marked.size() >= n && !dialog.isRunning(); }, 10000))
            << marker.ops().join(' ').toStdString();
    }

    static constexpr float fillStep = 2 * 15.0f;
    static constexpr int firstSerial = 5;
    QList<QString> plans;
    // The step each marked plan belongs to (-1: none of them).
    QList<qsizetype> marked;
    // The run (counted from 1) that stays busy until Stop; 0: none.
    qsizetype busyFromRun = 0;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_P(LiveFramingAdvance, EachFramedStartMarksTheNextStepOnceAndMarksTheProject)
{
    for (qsizetype run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const Framings answers = startFramed([&](FrameAdvanced& dialog) { runFromDialog(dialog, run); });
        EXPECT_EQ(answers.opened, 1);
        EXPECT_EQ(answers.reframed, 0) << "the dialog's own Start is not framed again";
        EXPECT_EQ(marker.count("GenerateCuts"), run) << "one job a start";
        EXPECT_EQ(steps(), run) << "moved on once a run";
        EXPECT_EQ(changes->count(), run) << "the project marked and autosaved at every advance";
        EXPECT_TRUE(currentDocument()->modified);
    }
    EXPECT_EQ(marked, QList<qsizetype>({0, 1})) << "the second run marks the next step";
}

TEST_P(LiveFramingAdvance, ARepeatOfThreeMarksThreeStepsAndAdvancesThree)
{
    startFramed([&](FrameAdvanced& dialog) {
        click(dialog, "cbRepeat");
        dialog.findChild<QSpinBox*>(QStringLiteral("sbRepeatCount"))->setValue(3);
        runFromDialog(dialog, 3);
    });
    EXPECT_EQ(marked, QList<qsizetype>({0, 1, 2}));
    EXPECT_EQ(steps(), 3);
    EXPECT_EQ(changes->count(), 3);
    EXPECT_EQ(FrameAdvanced::frameRepeatCount, 3);
}

TEST_P(LiveFramingAdvance, AStoppedRunAdvancesNothing)
{
    busyFromRun = 2; // the first of three runs completes, Stop ends the second
    startFramed([&](FrameAdvanced& dialog) {
        click(dialog, "cbRepeat");
        dialog.findChild<QSpinBox*>(QStringLiteral("sbRepeatCount"))->setValue(3);
        click(dialog, "pbStart");
        ASSERT_TRUE(QTest::qWaitFor([&] { return marked.size() == 2; }, 10000)) << marker.ops().join(' ').toStdString();
        click(dialog, "pbStop");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }, 10000));
    });
    EXPECT_EQ(marked, QList<qsizetype>({0, 1}));
    EXPECT_EQ(steps(), 1) << "only the completed run moved on";
    EXPECT_EQ(changes->count(), 1);
    EXPECT_EQ(FrameAdvanced::frameRepeatCount, 1);
}

TEST_P(LiveFramingAdvance, ARunTheDriverRefusedIsNeitherCountedNorAdvanced)
{
    marker.generateAccepted = false;
    const Framings answers = startFramed([&](FrameAdvanced& dialog) {
        click(dialog, "pbStart");
        EXPECT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1 && !dialog.isRunning(); }, 10000));
        EXPECT_TRUE(dialog.isVisible()) << "back to framing";
    });
    EXPECT_EQ(answers.reframed, 0);
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(changes->count(), 0);
    EXPECT_FALSE(currentDocument()->modified);
    EXPECT_EQ(FrameAdvanced::frameRepeatCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, LiveFramingAdvance,
                         ::testing::Values(SequenceRow{"rotatingFill", &LiveFramingAdvance::prepareRotatingFill,
                                                       &LiveFramingAdvance::setFillStep, &LiveFramingAdvance::fillSteps},
                                           SequenceRow{"serialNumber", &LiveFramingAdvance::prepareSerialNumber,
                                                       &LiveFramingAdvance::setSerialStep,
                                                       &LiveFramingAdvance::serialSteps}),
                         [](const ::testing::TestParamInfo<SequenceRow>& info) { return std::string(info.param.name); });
