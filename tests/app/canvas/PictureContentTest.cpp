#include "CoreGui/shapes/GroupFixtures.h"
#include "CoreGui/undo/UndoFixture.h"

#include "canvas/PictureContent.h"
#include "canvas/PictureRaster.h"
#include "canvas/ShapeDrawing.h"

#include <QPainter>

#include <memory>

namespace {

// A picture's repair between frames (PictureContent::repairOn) and the walk
// that goes on beside its painting, on one painting thread, so that the
// step's own thread does that walk's share and then paints every band. The
// drawing is a grid of 2 mm squares 9 mm apart, 4 pixels a millimetre:
// moving them all makes a region of many small rectangles, painted band by band.
class PictureContentBeside : public UndoFixture
{
protected:
    static constexpr int Count = 300;
    static constexpr int Columns = 20;
    static constexpr qint64 BudgetNs = 9'000'000;

    void SetUp() override
    {
        UndoFixture::SetUp();
        for (int i = 0; i < Count; ++i) {
            PathShape* square =
                tagged(groupfix::square(11.0f + float(i % Columns) * 9.0f, 11.0f + float(i / Columns) * 9.0f, 2.0f),
                       100 + i, i % 4);
            doc().AddShape(square, true);
            made.append(square);
        }
    }

    // A budget on a clock that moves on by `stepNs` at each reading (0: it stands still).
    std::unique_ptr<FrameBudget> budget(qint64 stepNs, qint64 budgetNs = BudgetNs) const
    {
        return std::make_unique<FrameBudget>(budgetNs,
                                             [now = std::make_shared<qint64>(0), stepNs] { return *now += stepNs; });
    }
    PictureContent::Step step(const FrameBudget& frameBudget)
    {
        const auto paintBackdrop = [](QPainter& p) { p.fillRect(QRect(0, 0, 800, 600), Qt::white); };
        return {doc(), drawing, raster, frameBudget, QTransform::fromScale(4.0, 4.0), QRectF(0, 0, 200, 150),
                style, noShapes, false, paintBackdrop};
    }
    static QImage backdrop()
    {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    // Frames on a clock that stands still until the picture is complete.
    void complete(PictureContent& content)
    {
        const auto still = budget(0);
        for (int i = 0; i < 10 && !content.complete(); ++i)
            content.advance(step(*still));
        ASSERT_TRUE(content.complete());
    }
    QImage paintedWhole()
    {
        PictureContent fresh;
        fresh.begin(backdrop());
        complete(fresh);
        return fresh.image();
    }
    void moveAll(float dy)
    {
        for (Shape* s : made) {
            s->transform.translate({0.0f, dy});
            s->invalidate();
        }
    }
    // A frame that ends its budget at once, a unit at a time, until the
    // picture has found the change and begun its repair.
    void beginRepair(PictureContent& content)
    {
        for (int i = 0; i < 4 * Count && !content.repairing(); ++i) {
            const FrameBudget spent(BudgetNs, [] { return qint64(0); }, BudgetNs);
            content.advance(step(spent));
        }
        ASSERT_TRUE(content.repairing());
    }

    ShapeDrawing drawing;
    PictureRaster raster{1};
    ShapeDrawing::Style style;
    QSet<const Shape*> noShapes;
    QList<Shape*> made;
};

// The walk beside a repair compares looks only: a leaf that changed stops it
// there, and the walk after the repair finds the change; one that met nothing
// leaves the frame after the repair only its last leaf to look at, so that
// frame is complete within a few readings of its clock where a whole walk
// would need one in every few leaves of the 300.
TEST_F(PictureContentBeside, TheWalkBesideARepairStopsAtAChangeAndLeavesTheFrameLittle)
{
    struct Case {
        const char* what;
        int changed; // the square changed after the repair began; -1: none
    };
    for (const Case& c : {Case{"nothing changed", -1}, Case{"a square ahead changed", 250}}) {
        SCOPED_TRACE(c.what);
        PictureContent content;
        content.begin(backdrop());
        complete(content);
        moveAll(2.0f);
        beginRepair(content);
        if (c.changed >= 0) {
            made[c.changed]->transform.translate({1.0f, 0.0f});
            made[c.changed]->invalidate();
        }
        const auto still = budget(0);
        for (int i = 0; i < 10 && content.repairing(); ++i)
            content.repairOn(step(*still));
        ASSERT_FALSE(content.repairing());
        if (c.changed < 0) {
            const auto few = budget(1'000'000, 12'000'000);
            content.advance(step(*few));
            EXPECT_TRUE(content.complete());
        }
        complete(content);
        EXPECT_EQ(content.image(), paintedWhole());
    }
}

// A frame during the repair answers an input or an edit: the walk beside the
// repair starts over, so a change to a square it had passed still shows.
TEST_F(PictureContentBeside, AFrameDuringTheRepairStartsTheWalkBesideItOver)
{
    PictureContent content;
    content.begin(backdrop());
    complete(content);
    moveAll(2.0f);
    beginRepair(content);
    // A step of a short budget: a few squares painted, and the walk beside
    // them through most of the grid (two readings a few leaves).
    const auto shortStep = budget(1'000, 200'000);
    content.repairOn(step(*shortStep));
    ASSERT_TRUE(content.repairing());
    made[0]->transform.translate({1.0f, 0.0f});
    made[0]->invalidate();
    complete(content);
    EXPECT_EQ(content.image(), paintedWhole());
}

} // namespace
