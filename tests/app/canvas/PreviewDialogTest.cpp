// The job preview on a real built job: what it draws is the cut list, and the
// point the user picks is where the job the driver writes begins.
#include "PreviewJobFixture.h"

#include "canvas/PreviewDialog.h"
#include "canvas/PreviewWidget.h"
#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "job/JobSettings.h"
#include "job/JobTimeEstimator.h"
#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "device/MotionSimSettings.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

class PreviewDialogTest : public PreviewJobFixture
{
protected:
    void SetUp() override
    {
        PreviewJobFixture::SetUp();
        ASSERT_TRUE(buildJob());
        dialog = std::make_unique<PreviewDialog>(context, *cuts, origin);
        dialog->resize(1000, 720);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void TearDown() override
    {
        dialog.reset();
        PreviewJobFixture::TearDown();
    }

    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    QCheckBox* checkBox(const QString& text) const
    {
        for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no check box " << text.toStdString();
        return nullptr;
    }
    // The widget pixel of a document point.
    QPoint pixelOf(const Point2& p) const
    {
        return dialog->preview()->viewTransform().toWidget(QPointF(p.x, p.y)).toPoint();
    }

    std::unique_ptr<PreviewDialog> dialog;
};

// Segments and travel of the cut list walked as a driver walks it: every
// primitive in output order, a travel wherever one does not start where the
// head is, the head starting at the job origin.
struct CutListTotals {
    qsizetype segments = 0;
    double travel = 0.0;
};
CutListTotals totalsOf(const CutBuilder& cuts, const Point2& origin)
{
    CutListTotals totals;
    Point2 head = origin;
    for (Shape* s : cuts.output) {
        if (s->GetType() != ShapeKind::Path)
            continue;
        auto* path = static_cast<PathShape*>(s);
        const XForm world = path->GetWorldTransform();
        for (const PathPrim& prim : path->prims.items()) {
            const Point2 from = world.map(path->verts.at(prim.p0).pos());
            if (!(from == head))
                totals.travel += std::hypot(double(from.x) - head.x, double(from.y) - head.y);
            head = world.map(path->verts.at(prim.p1).pos());
            ++totals.segments;
        }
    }
    return totals;
}

// The first burning move of a G-code program (absolute or relative), as the
// head's position before and after it.
struct Move {
    Point2 from;
    Point2 to;
};
std::optional<Move> firstBurn(const QByteArray& program)
{
    static const QRegularExpression word(QStringLiteral("([XYS])(-?[0-9.]+)"));
    bool relative = false;
    Point2 at;
    float power = 0.0f;
    for (const QByteArray& raw : program.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(';'))
            continue;
        if (line.contains(QLatin1String("G90")))
            relative = false;
        if (line.contains(QLatin1String("G91")))
            relative = true;
        const bool cut = line.startsWith(QLatin1String("G1"));
        if (!cut && !line.startsWith(QLatin1String("G0")))
            continue;
        Point2 to = at;
        for (auto m = word.globalMatch(line.mid(2)); m.hasNext();) {
            const auto match = m.next();
            const float v = match.captured(2).toFloat();
            const QChar axis = match.captured(1).at(0);
            if (axis == 'S')
                power = v;
            else if (axis == 'X')
                to.x = relative ? at.x + v : v;
            else
                to.y = relative ? at.y + v : v;
        }
        if (cut && power > 0.0f && !(to == at))
            return Move{at, to};
        at = to;
    }
    return std::nullopt;
}

bool near(const Point2& a, const Point2& b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

QByteArray grblProgram(CutBuilder& cuts, const JobSettings& job)
{
    UserDevice record;
    record.Settings.insert("EnableUserFinish", false);
    Protocol_GRBL grbl;
    grbl.ApplySettings(&record);
    QByteArray out;
    JobSettings settings = job;
    EXPECT_TRUE(grbl.GenerateCuts(cuts, settings, out, true));
    return out;
}

} // namespace

TEST_F(PreviewDialogTest, DrawsEverySegmentAndTravelOfTheCutList)
{
    const CutListTotals expected = totalsOf(*cuts, origin);
    // The image alone gives hundreds of dithered runs: the job is not trivial.
    ASSERT_GT(expected.segments, 200);
    const PreviewModel& model = dialog->preview()->model();
    EXPECT_EQ(model.segmentCount(), expected.segments);
    EXPECT_NEAR(model.travelLength(), expected.travel, 1e-6 * expected.travel);
    // Every segment reaches the drawing, each travel with it.
    PreviewWidget* view = dialog->preview();
    view->finishDrawing();
    EXPECT_TRUE(view->drawingComplete());
    EXPECT_EQ(view->drawnSegments(), expected.segments);

    // The estimate (worked out between events) and the job's extent are shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->estimateReady(); }, 60000));
    JobTimeEstimator direct;
    direct.loadSettings(currentDevice());
    direct.startPosition = origin;
    for (Shape* s : cuts->output)
        direct.addPath(static_cast<PathShape*>(s), s->cutSetting);
    EXPECT_GT(dialog->estimatedSeconds(), 0.0);
    EXPECT_FLOAT_EQ(float(dialog->estimatedSeconds()), direct.estimate());
    EXPECT_TRUE(dialog->estimateText().contains(JobTimeEstimator::timeText(float(dialog->estimatedSeconds()))));
    const Rect2 b = cuts->bounds();
    EXPECT_TRUE(dialog->extentText().contains(QString::number(b.w, 'f', 1)));

    const QImage shot = dialog->grab().toImage();
    EXPECT_TRUE(shot.save(screenshotPath(QStringLiteral("PreviewDialog.png"))));
    // The square's top edge is drawn in black on white.
    const QImage drawing = view->grab().toImage();
    const QPoint edge = pixelOf({SquareX + SquareSize / 2, SquareY + SquareSize});
    bool dark = false;
    for (int dy = -1; dy <= 1; ++dy)
        dark = dark || qGray(drawing.pixel(edge + QPoint(0, dy))) < 64;
    EXPECT_TRUE(dark);
    EXPECT_GT(qGray(drawing.pixel(pixelOf({SquareX + SquareSize / 2, SquareY + SquareSize / 2}))), 200);
}

// A Ruida whose registers were read lends its rates to the estimate: slower
// axes give the longer time the controller will take, and the dialog names
// the layers that ask for more than the machine runs.
TEST_F(PreviewDialogTest, TheEstimateTakesTheRatesTheControllerGave)
{
    ConnectedRuida ruida;
    ruida.fake.setRegister(0x0023, 5000); // X and Y at most 5 mm/s, in thousandths
    ruida.fake.setRegister(0x0033, 5000);
    QMap<int, QVariant> values;
    ASSERT_TRUE(ruida.driver.ReadMachineSettings(values));
    MotionSimSettings known;
    ASSERT_TRUE(ruida.driver.KnownMotionParams(known));
    Protocol* before = currentProtocol();
    setCurrentProtocol(&ruida.driver);
    PreviewDialog slow(context, *cuts, origin);
    slow.finishEstimate();
    setCurrentProtocol(before);
    dialog->finishEstimate();
    JobTimeEstimator direct;
    direct.loadSettings(currentDevice());
    direct.useControllerMotion(known);
    direct.startPosition = origin;
    for (Shape* s : cuts->output)
        direct.addPath(static_cast<PathShape*>(s), s->cutSetting);
    EXPECT_FLOAT_EQ(float(slow.estimatedSeconds()), direct.estimate());
    EXPECT_GT(slow.estimatedSeconds(), dialog->estimatedSeconds());
    const QLabel* slower = slow.findChild<QLabel*>(QStringLiteral("speedLimitLabel"));
    ASSERT_NE(slower, nullptr);
    EXPECT_FALSE(slower->isHidden());
    EXPECT_EQ(slower->text().count(QStringLiteral("but the machine moves at most 5 mm/sec")), 3)
        << slower->text().toStdString();
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("speedLimitLabel"))->isHidden())
        << "nothing told: nothing said";
}

TEST_F(PreviewDialogTest, PickedPointAndStartBeginTheJobThere)
{
    const auto edge = squareTopEdge();
    ASSERT_TRUE(edge);
    const auto [entry, prim] = *edge;
    // Without a chosen point the job does not begin on that edge (else the
    // check below would prove nothing).
    JobSettings job;
    const std::optional<Move> whole = firstBurn(grblProgram(*cuts, job));
    ASSERT_TRUE(whole);
    const auto* square = static_cast<PathShape*>(cuts->output.at(entry));
    const XForm world = square->GetWorldTransform();
    const Point2 edgeFrom = world.map(square->verts.at(square->prims.at(prim).p0).pos());
    const Point2 edgeTo = world.map(square->verts.at(square->prims.at(prim).p1).pos());
    ASSERT_FALSE(near(whole->from, edgeFrom) && near(whole->to, edgeTo));

    // Inside the square, far from every cut: nothing is chosen.
    QTest::mouseClick(dialog->preview(), Qt::LeftButton, Qt::NoModifier,
                      pixelOf({SquareX + SquareSize / 2, SquareY + SquareSize / 2}));
    EXPECT_FALSE(dialog->startFromHere());
    QTest::mouseClick(dialog->preview(), Qt::LeftButton, Qt::NoModifier,
                      pixelOf({SquareX + SquareSize * 0.4f, SquareY + SquareSize}));
    EXPECT_TRUE(checkBox(QStringLiteral("Start from the chosen point"))->isChecked());
    QTest::mouseClick(button(QStringLiteral("Start")), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->action(), PreviewDialog::StartJob);
    ASSERT_TRUE(dialog->startFromHere());
    EXPECT_EQ(dialog->startPath(), entry);
    EXPECT_EQ(dialog->startPass(), 0);
    EXPECT_EQ(dialog->startPoint(), prim);

    dialog->applyStartAt(job);
    const std::optional<Move> resumed = firstBurn(grblProgram(*cuts, job));
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(near(resumed->from, edgeFrom)) << resumed->from.x << ", " << resumed->from.y;
    EXPECT_TRUE(near(resumed->to, edgeTo)) << resumed->to.x << ", " << resumed->to.y;
}

TEST_F(PreviewDialogTest, SendAndSaveReportTheirActionsAndCloseReportsNone)
{
    struct Case {
        const char* button;
        PreviewDialog::Action action;
        QDialog::DialogCode result;
    };
    for (const Case& c : {Case{"Send", PreviewDialog::SendJob, QDialog::Accepted},
                          Case{"Save", PreviewDialog::SaveJob, QDialog::Accepted},
                          Case{"Close", PreviewDialog::NoAction, QDialog::Rejected}}) {
        dialog = std::make_unique<PreviewDialog>(context, *cuts, origin);
        dialog->show();
        QTest::mouseClick(button(QString::fromLatin1(c.button)), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), c.result) << c.button;
        EXPECT_EQ(dialog->action(), c.action) << c.button;
        // Nothing was picked: the whole job runs.
        EXPECT_FALSE(dialog->startFromHere()) << c.button;
    }
}

TEST_F(PreviewDialogTest, PlayPositionDrawsTheJobUpToTheHeadAndChoosesItsPoint)
{
    PreviewWidget* view = dialog->preview();
    const double duration = dialog->playDuration();
    ASSERT_GT(duration, 0.0);
    const PreviewModel& model = view->model();
    dialog->seek(duration / 2);
    view->finishDrawing();
    const qsizetype half = view->drawnSegments();
    EXPECT_GT(half, 0);
    EXPECT_LT(half, model.segmentCount());
    // The chosen point is the segment under the head, in the entry drawn last.
    ASSERT_TRUE(dialog->startFromHere());
    EXPECT_EQ(model.segmentEntry(half), dialog->startPath());
    EXPECT_EQ(model.segmentPrimitive(half), dialog->startPoint());

    // Further on draws more; back to the start draws nothing and chooses nothing.
    dialog->seek(duration * 0.9);
    view->finishDrawing();
    EXPECT_GT(view->drawnSegments(), half);
    dialog->seek(0.0);
    view->finishDrawing();
    EXPECT_EQ(view->drawnSegments(), 0);
    EXPECT_FALSE(dialog->startFromHere());
    dialog->seek(duration);
    view->finishDrawing();
    EXPECT_EQ(view->drawnSegments(), model.segmentCount());
}

TEST_F(PreviewDialogTest, OptionsFollowAndUpdateThePreferences)
{
    // The options as stored are shown; a change is kept for the next preview.
    prefs->PreviewShowTraversals = false;
    prefs->PreviewShadeByPower = true;
    prefs->PreviewInverted = true;
    dialog = std::make_unique<PreviewDialog>(context, *cuts, origin);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_FALSE(checkBox(QStringLiteral("Show Traversals"))->isChecked());
    EXPECT_TRUE(checkBox(QStringLiteral("Shade by Power"))->isChecked());
    QCheckBox* invert = checkBox(QStringLiteral("Inverted"));
    ASSERT_TRUE(invert->isChecked());
    PreviewWidget* view = dialog->preview();
    view->finishDrawing();
    // Inverted: a black background.
    EXPECT_LT(qGray(view->grab().toImage().pixel(2, 2)), 16);
    QTest::mouseClick(invert, Qt::LeftButton);
    EXPECT_FALSE(prefs->PreviewInverted);
    view->finishDrawing();
    EXPECT_GT(qGray(view->grab().toImage().pixel(2, 2)), 240);
    QTest::mouseClick(checkBox(QStringLiteral("Show Traversals")), Qt::LeftButton);
    EXPECT_TRUE(prefs->PreviewShowTraversals);
    dialog->reject();
    // The window's place is kept.
    EXPECT_GT(prefs->PreviewSizeX, 0.0f);
    EXPECT_GT(prefs->PreviewSizeY, 0.0f);
}

TEST_F(PreviewDialogTest, PlayRunsTheHeadToTheEndOfTheJob)
{
    auto* speed = dialog->findChild<QComboBox*>();
    ASSERT_TRUE(speed);
    speed->setCurrentIndex(speed->count() - 1);
    EXPECT_EQ(prefs->PreviewPlaySpeed, speed->count() - 1);
    QPushButton* play = button(QStringLiteral("Play"));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(play->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !play->isChecked(); }, 60000));
    EXPECT_EQ(dialog->playPosition(), dialog->playDuration());
    dialog->preview()->finishDrawing();
    EXPECT_EQ(dialog->preview()->drawnSegments(), dialog->preview()->model().segmentCount());
    // At the end nothing is chosen: the whole job runs.
    EXPECT_FALSE(dialog->startFromHere());
}

TEST_F(PreviewDialogTest, AnEmptyJobOpensAndStartsFromTheBeginning)
{
    CutBuilder empty;
    dialog = std::make_unique<PreviewDialog>(context, empty, origin);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->finishEstimate();
    EXPECT_EQ(dialog->estimatedSeconds(), 0.0);
    dialog->seek(1.0);
    QTest::mouseClick(dialog->preview(), Qt::LeftButton, Qt::NoModifier, dialog->preview()->rect().center());
    QTest::mouseClick(button(QStringLiteral("Start")), Qt::LeftButton);
    EXPECT_EQ(dialog->action(), PreviewDialog::StartJob);
    EXPECT_FALSE(dialog->startFromHere());
    JobSettings job;
    job.resumeEnabled = true;
    dialog->applyStartAt(job);
    EXPECT_FALSE(job.resumeEnabled);
}

namespace {

// The preview opens on the machine's bed, drawn, with the job in it, seen
// from above as the canvas shows it: the square near the origin lies at the
// bed's corner where the origin is.
using PreviewOnTheBed = PreviewJobFixture;

TEST_F(PreviewOnTheBed, ThePreviewOpensFittedToTheDrawnBedAndTheJob)
{
    workspaceExtents().workAreaSize = Point2(300.0f, 200.0f);
    for (const auto& [mirrorX, mirrorY] : {std::pair{false, false}, std::pair{true, true}}) {
        SCOPED_TRACE(mirrorX ? "origin at the rear right" : "origin at the front left");
        setDeviceMirror(mirrorX, mirrorY);
        cuts.reset();
        shapes.clear();
        owned.clear();
        ASSERT_TRUE(buildJob());
        PreviewDialog dialog(context, *cuts, origin);
        dialog.resize(1000, 720);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        PreviewWidget* view = dialog.preview();
        view->finishDrawing();
        const ViewTransform& mapping = view->viewTransform();
        const QRectF bed = QRectF(mapping.toWidget({0, 0}), mapping.toWidget({300, 200})).normalized();
        const QRectF shown(QPointF(), QSizeF(view->size()));
        EXPECT_TRUE(shown.contains(bed)) << "the whole bed is in view";
        EXPECT_GT(std::max(bed.width() / shown.width(), bed.height() / shown.height()), 0.9) << "and fills it";
        const Rect2 job = cuts->bounds();
        const QRectF jobShown =
            QRectF(mapping.toWidget({job.x, job.y}), mapping.toWidget({job.x + job.w, job.y + job.h})).normalized();
        EXPECT_TRUE(bed.contains(jobShown)) << "the job lies on it";

        // The bed stands out from what lies around it, its edge drawn.
        const QImage picture = view->grab().toImage();
        const QPoint inside = (bed.topLeft() + QPointF(3, 3)).toPoint();
        const QPoint outside = (bed.topLeft() - QPointF(3, 3)).toPoint();
        ASSERT_TRUE(picture.rect().contains(outside));
        EXPECT_EQ(QColor(picture.pixel(inside)), QColor(Qt::white));
        EXPECT_NE(QColor(picture.pixel(outside)), QColor(Qt::white));
        int edge = 255;
        for (int dy = -1; dy <= 1; ++dy)
            edge = std::min(edge, qGray(picture.pixel(qRound(bed.center().x()), qRound(bed.top()) + dy)));
        EXPECT_LT(edge, 160) << "the bed's edge";

        // The square (10..30 mm from the origin) at the origin's corner of the bed.
        const QPointF square = mapping.toWidget({SquareX + SquareSize / 2, SquareY + SquareSize / 2});
        EXPECT_EQ(square.x() > bed.center().x(), mirrorX) << "on the origin's side";
        EXPECT_EQ(square.y() < bed.center().y(), mirrorY) << "at the origin's edge";
    }
}

} // namespace
