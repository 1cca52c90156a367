// The canvas shows the bed from above for every origin corner: where an
// asymmetric shape's ink lies on the canvas, relative to the bed drawn there,
// is where the job the driver writes burns it on the bed. The burn is read
// back by the G-code interpreter or the controller's own job decoder, and
// placed on the bed as the machine's axes run from its origin corner (x away
// from the origin's side, y away from the origin's edge).
#include "DspTestDrivers.h"
#include "Rs274Interpreter.h"
#include "RuidaJobDecoder.h"
#include "XorDspJobDecoder.h"
#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/selection/SelectionBarWidgets.h"

#include "canvas/EditWindow.h"
#include "move/OriginWidget.h"
#include "widgets/QNumEntry.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "shapes/path/PathShape.h"

#include <QImage>
#include <QLineF>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <tuple>

namespace canvas_orientation_test {

constexpr float BedWidth = 300.0f;
constexpr float BedHeight = 200.0f;
const QColor BedEdge(96, 96, 96); // the canvas's work-area outline

enum class Kind { Grbl, Ruida, Topwisdom, Trocen };

struct Case {
    Kind kind;
    bool mirrorX; // origin on the right
    bool mirrorY; // origin at the rear
};

std::string nameOf(const Case& c)
{
    const char* kinds[] = {"Grbl", "Ruida", "Topwisdom", "Trocen"};
    return std::string(kinds[int(c.kind)]) + (c.mirrorY ? "Rear" : "Front") + (c.mirrorX ? "Right" : "Left");
}

class CanvasOrientation : public PreferencesFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        if (GetParam().kind == Kind::Grbl && !rs274::available())
            GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
        prefs->setMirror(GetParam().mirrorX, GetParam().mirrorY);
        prefs->setGridSpacing(0.0f);
        prefs->ShowCenterCross = false;
        workspaceExtents().workAreaSize = Point2(BedWidth, BedHeight);
        record.Width = BedWidth;
        record.Height = BedHeight;
        record.MirrorX = GetParam().mirrorX;
        record.MirrorY = GetParam().mirrorY;
        job.originMode = JobSettings::AbsoluteCoords;
        job.mirrorX = GetParam().mirrorX;
        job.mirrorY = GetParam().mirrorY;

        layer = layerSettingAt(0, false);
        layer->Params().type = CutType_Cut;
        layer->Params().speed = 20.0f;
        layer->Params().minPower = layer->Params().maxPower = 50.0f;
        // An L in one quarter of the bed: every mirror image and its half
        // turn lie in other quarters.
        auto* path = new PathShape;
        const QList<Point2> corners{{20, 20}, {100, 20}, {100, 35}, {35, 35}, {35, 80}, {20, 80}};
        for (const Point2& p : corners)
            path->verts.append(PathVert(p));
        for (int i = 0; i < corners.size(); ++i)
            path->prims.append(PathPrim(PathPrim::Line, i, (i + 1) % int(corners.size())));
        path->cutSetting = layer;
        document.AddShape(path, true);
        shape = path;

        canvas = std::make_unique<EditWindow>();
        canvas->setDocument(&document);
        canvas->resize(800, 600);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        canvas->zoomToWorkspace();
    }
    void TearDown() override
    {
        canvas.reset();
        PreferencesFixture::TearDown();
    }

    // The burning segments of the written job, in the machine's millimetres.
    QList<QLineF> burned()
    {
        switch (GetParam().kind) {
        case Kind::Grbl: {
            Protocol_GRBL driver;
            const QByteArray program = write(driver, true);
            QString failure;
            const QStringList canon = rs274::interpret(program, failure);
            EXPECT_FALSE(canon.isEmpty()) << failure.toStdString();
            QList<QLineF> out;
            for (const rs274::BurningMove& m : rs274::burningMoves(canon))
                out.append(QLineF(m.from.x, m.from.y, m.to.x, m.to.y));
            return out;
        }
        case Kind::Ruida: {
            Protocol_Ruida driver;
            const RuidaDecodedJob decoded = decodeRuidaJob(write(driver, false));
            EXPECT_TRUE(decoded.ok) << decoded.error.toStdString();
            QList<QLineF> out;
            for (const RuidaDecodedJob::Segment& s : decoded.cuts())
                out.append(QLineF(s.x0, s.y0, s.x1, s.y1));
            return out;
        }
        case Kind::Topwisdom: {
            Protocol_Topwisdom driver;
            return xorDspCuts(write(driver, false));
        }
        case Kind::Trocen: {
            Protocol_Trocen driver;
            return xorDspCuts(write(driver, false));
        }
        }
        return {};
    }

    QByteArray write(Protocol& driver, bool toFile)
    {
        driver.ApplySettings(&record);
        driver.LoadDeviceSettings();
        cuts.build({shape}, Point2(), &driver, XForm());
        EXPECT_FALSE(cuts.canceled);
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, toFile));
        return out;
    }

    static QList<QLineF> xorDspCuts(const QByteArray& bytes)
    {
        const XorDspDecodedJob decoded = decodeXorDspJob(bytes);
        EXPECT_TRUE(decoded.ok) << decoded.error.toStdString();
        QList<QLineF> out;
        for (const XorDspDecodedJob::Segment& s : decoded.cuts)
            out.append(QLineF(s.x0, s.y0, s.x1, s.y1));
        return out;
    }

    // A machine point as a fraction of the bed seen from above: from the
    // left edge and from the rear edge.
    QPointF seenFromAbove(const QPointF& machine) const
    {
        const double fromLeft = GetParam().mirrorX ? BedWidth - machine.x() : machine.x();
        const double fromRear = GetParam().mirrorY ? machine.y() : BedHeight - machine.y();
        return {fromLeft / BedWidth, fromRear / BedHeight};
    }

    std::unique_ptr<EditWindow> canvas;
    ProjectDocument document;
    CutSetting* layer = nullptr;
    Shape* shape = nullptr;
    UserDevice record;
    JobSettings job;
    CutBuilder cuts;
};

// The bed's outline as the picture shows it.
QRect bedOnScreen(const QImage& picture)
{
    QRect found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == BedEdge)
                found |= QRect(x, y, 1, 1);
    return found;
}

// Whether the two pictures differ within two pixels of the point.
bool inkNear(const QImage& drawing, const QImage& empty, const QPointF& at)
{
    const QPoint centre = at.toPoint();
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (drawing.rect().contains(p) && drawing.pixel(p) != empty.pixel(p))
                return true;
        }
    return false;
}

QImage grabbed(EditWindow& canvas)
{
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_P(CanvasOrientation, TheCanvasDrawsTheShapeWhereTheJobBurnsIt)
{
    const QImage drawing = grabbed(*canvas);
    document.RemoveShape(shape, true);
    const QImage empty = grabbed(*canvas);
    document.AddShape(shape, true);
    const QRect bed = bedOnScreen(empty);
    ASSERT_GT(bed.width(), 400) << "the bed is drawn and in view";

    const QList<QLineF> burns = burned();
    ASSERT_EQ(burns.size(), 6) << "the L's six sides are burned";
    const auto onScreen = [&](const QPointF& fraction) {
        return QPointF(bed.left() + fraction.x() * bed.width(), bed.top() + fraction.y() * bed.height());
    };
    for (const QLineF& burn : burns) {
        for (int i = 0; i <= 8; ++i) {
            const QPointF fraction = seenFromAbove(burn.pointAt(i / 8.0));
            EXPECT_TRUE(inkNear(drawing, empty, onScreen(fraction)))
                << "burned at (" << burn.pointAt(i / 8.0).x() << ", " << burn.pointAt(i / 8.0).y()
                << "), seen from above at " << fraction.x() << ", " << fraction.y() << " of the bed";
            // Not mirrored or turned: none of the other quarters has ink.
            for (const QPointF& other : {QPointF(1 - fraction.x(), fraction.y()),
                                         QPointF(fraction.x(), 1 - fraction.y()),
                                         QPointF(1 - fraction.x(), 1 - fraction.y())})
                EXPECT_FALSE(inkNear(drawing, empty, onScreen(other)))
                    << "ink at " << other.x() << ", " << other.y() << " of the bed";
        }
    }
}

// The position boxes name the corner the canvas shows: with the anchor at the
// top left they read the machine point drawn at the selection's top left.
// They do not depend on the driver: one kind's corners.
using PositionBoxesOnTheCanvas = CanvasOrientation;

TEST_P(PositionBoxesOnTheCanvas, ReadThePointDrawnAtTheChosenAnchor)
{
    QToolBar bar;
    const SelectionBar::Widgets widgets = selectionBarWidgets(bar);
    FakeAppContext context;
    context.openProject = &document;
    context.shapes.list.shapes = {shape};
    SelectionBar selectionBar(context, widgets, nullptr, [] { return true; }, nullptr);

    const Rect2 b = shape->Bounds();
    const QRectF drawn = QRectF(canvas->mapToWidget(QPointF(b.x, b.y)),
                                canvas->mapToWidget(QPointF(b.x + b.w, b.y + b.h))).normalized();
    for (const auto& [h, v, corner] : {std::tuple{ALIGN_LEFT, ALIGN_TOP, drawn.topLeft()},
                                       std::tuple{ALIGN_RIGHT, ALIGN_BOTTOM, drawn.bottomRight()}}) {
        selectionBar.editOriginWidget()->setOrigin(h, v);
        selectionBar.updateControls();
        const QPointF shown(selectionBar.positionControl()->xEntry()->currentValue(),
                            selectionBar.positionControl()->yEntry()->currentValue());
        const QPointF at = canvas->mapToWidget(shown);
        EXPECT_NEAR(at.x(), corner.x(), 0.5) << "anchor " << h << ", " << v;
        EXPECT_NEAR(at.y(), corner.y(), 0.5) << "anchor " << h << ", " << v;
    }
    context.shapes.list.shapes.clear();
}

std::vector<Case> everyCorner()
{
    std::vector<Case> cases;
    for (Kind kind : {Kind::Grbl, Kind::Ruida, Kind::Topwisdom, Kind::Trocen})
        for (bool mirrorX : {false, true})
            for (bool mirrorY : {false, true})
                cases.push_back({kind, mirrorX, mirrorY});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Corners, CanvasOrientation, ::testing::ValuesIn(everyCorner()),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(Corners, PositionBoxesOnTheCanvas,
                         ::testing::Values(Case{Kind::Ruida, false, false}, Case{Kind::Ruida, true, false},
                                           Case{Kind::Ruida, false, true}, Case{Kind::Ruida, true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

} // namespace canvas_orientation_test
