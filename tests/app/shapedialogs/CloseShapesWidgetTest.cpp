// "Close Paths" over the real main window: nearly closed paths closed live as
// one "Close Shapes" step, kept on OK and taken back on every other way out.
#include "app/ShapeWindowFixture.h"
#include "app/shapedialogs/ModalCommand.h"
#include "Screenshots.h"

#include "shapedialogs/CloseShapesWidget.h"

#include "base/DisplayUnits.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoChangeSelection.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <functional>
#include <utility>

namespace {

class CloseShapesWidgetTest : public ShapeWindowFixture
{
protected:
    void SetUp() override
    {
        ShapeWindowFixture::SetUp();
        touching = addOpenSquare(0, 0.0f);
        nearly = addOpenSquare(20, 0.5f);
        apart = addOpenSquare(40, 3.0f);
        select({touching, nearly, apart});
    }
    void TearDown() override
    {
        designUnits().setMode(0);
        ShapeWindowFixture::TearDown();
    }

    // Three sides and most of the fourth of a 10 mm square at (x, 0): the
    // path ends `gap` mm above where it starts (on its start for 0, as
    // separate vertices, so the path is still open).
    PathShape* addOpenSquare(float x, float gap)
    {
        auto* path = new PathShape;
        path->addLine({x, 0}, {x + 10, 0});
        path->addLine({x + 10, 0}, {x + 10, 10});
        path->addLine({x + 10, 10}, {x, 10});
        path->addLine({x, 10}, {x, gap});
        path->Update();
        doc().AddShape(path, true);
        return path;
    }
    // Opens the dialog through its command and runs the script while it is
    // shown; the script ends it, else it is cancelled.
    void runDialog(const std::function<void(CloseShapesWidget&)>& script)
    {
        runModalCommand<CloseShapesWidget>(
            window.get(), [this] { runCommand("actionClose_selected_shapes_with_tolerance"); }, script);
    }
    static QString text(const CloseShapesWidget& dialog, const char* name)
    {
        return dialog.findChild<QLabel*>(QLatin1String(name))->text();
    }
    static QSlider* slider(const CloseShapesWidget& dialog)
    {
        return dialog.findChild<QSlider*>(QStringLiteral("hsTolerance"));
    }
    // The document's path whose bounds start at x, original or closed copy.
    PathShape* pathAt(float x)
    {
        for (MinNode* node = doc().shapes.head; node; node = node->next) {
            auto* shape = static_cast<Shape*>(node);
            if (shape->GetType() == ShapeKind::Path && std::abs(shape->Bounds().x - x) < 1e-3f)
                return static_cast<PathShape*>(shape);
        }
        return nullptr;
    }
    int steps() const { return int(undoHistory().undoList().count); }
    // Whether the path has a vertex at p (world coordinates: the closed copy
    // has its transform baked in).
    static bool hasVertexAt(const PathShape& path, Point2 p)
    {
        const XForm xf = path.GetWorldTransform();
        for (const PathVert& v : path.verts) {
            const Point2 at = xf.map(Point2{v.vx, v.vy});
            if (std::abs(at.x - p.x) < 1e-3f && std::abs(at.y - p.y) < 1e-3f)
                return true;
        }
        return false;
    }

    PathShape* touching = nullptr;
    PathShape* nearly = nullptr;
    PathShape* apart = nullptr;
};

TEST_F(CloseShapesWidgetTest, TheSliderClosesMoreAndLeavesOneStepWhichOkKeeps)
{
    EXPECT_TRUE(form().actionClose_selected_shapes_with_tolerance->isEnabled());
    undoHistory().clear();
    const DocumentSnapshot before = snap();
    runDialog([&](CloseShapesWidget& dialog) {
        // At open only the ends that coincide are closed.
        EXPECT_EQ(slider(dialog)->value(), 0);
        EXPECT_EQ(text(dialog, "lblTolerance"), "0.000 mm");
        EXPECT_EQ(text(dialog, "lblResults"), "Found 3 open shapes, closed 1 shapes, 2 remain");
        EXPECT_TRUE(pathAt(0)->IsClosed());
        EXPECT_FALSE(pathAt(20)->IsClosed());
        EXPECT_EQ(steps(), 1);
        for (const int value : {200, 0, 120, 5, 20}) {
            slider(dialog)->setValue(value);
            EXPECT_EQ(steps(), 1) << value;
            EXPECT_EQ(undoHistory().undoText(), "Close Shapes") << value;
        }
        EXPECT_EQ(text(dialog, "lblTolerance"), "1.000 mm");
        EXPECT_EQ(text(dialog, "lblResults"), "Found 3 open shapes, closed 2 shapes, 1 remain");
        EXPECT_TRUE(pathAt(20)->IsClosed());
        EXPECT_FALSE(pathAt(40)->IsClosed());
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("close-paths-dialog")));
        dialog.accept();
    });
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(undoHistory().undoText(), "Close Shapes");
    EXPECT_TRUE(pathAt(20)->IsClosed());
    // One step, not one per slider move: a single undo gives back the paths.
    expectUndoRestores(before);
    EXPECT_EQ(steps(), 0);
}

TEST_F(CloseShapesWidgetTest, CancelEscapeAndTheCloseBoxGiveBackTheDrawing)
{
    undoHistory().clear();
    undoHistory().push(new UndoChangeSelection({touching, nearly, apart})); // the user's own step
    const UndoNode* users = undoHistory().newestUndo();
    const DocumentSnapshot before = snap();
    const std::pair<const char*, std::function<void(CloseShapesWidget&)>> ways[] = {
        {"Cancel", [](CloseShapesWidget& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }},
        {"Escape", [](CloseShapesWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CloseShapesWidget& d) { d.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        runDialog([&, name = name, leave = leave](CloseShapesWidget& dialog) {
            slider(dialog)->setValue(40);
            EXPECT_EQ(steps(), 2) << name;
            leave(dialog);
            EXPECT_FALSE(dialog.isVisible()) << name;
        });
        EXPECT_EQ(snap(), before) << name;
        EXPECT_EQ(steps(), 1) << name;
        EXPECT_EQ(undoHistory().newestUndo(), users) << name;
        EXPECT_FALSE(undoHistory().canRedo()) << name;
    }
}

TEST_F(CloseShapesWidgetTest, InchDisplayShowsTheThresholdInInches)
{
    designUnits().setMode(2);
    runDialog([&](CloseShapesWidget& dialog) {
        EXPECT_EQ(text(dialog, "lblTolerance"), "0.00000 in");
        slider(dialog)->setValue(20);
        EXPECT_EQ(text(dialog, "lblTolerance"), "0.03937 in");
        dialog.reject();
    });
}

TEST_F(CloseShapesWidgetTest, JoinWithLineAddsALineWhereMoveEndsTogetherMergesTheEnds)
{
    undoHistory().clear();
    runDialog([&](CloseShapesWidget& dialog) {
        slider(dialog)->setValue(20);
        dialog.findChild<QRadioButton*>(QStringLiteral("rbJoinWithLine"))->click();
        PathShape* joined = pathAt(20);
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->IsClosed());
        EXPECT_EQ(joined->prims.size(), 5) << "the closing line added";
        EXPECT_TRUE(hasVertexAt(*joined, {20, 0}));
        EXPECT_TRUE(hasVertexAt(*joined, {20, 0.5f}));
        EXPECT_EQ(steps(), 1);
        dialog.findChild<QRadioButton*>(QStringLiteral("rbMoveEndsTogether"))->click();
        PathShape* merged = pathAt(20);
        ASSERT_NE(merged, nullptr);
        EXPECT_TRUE(merged->IsClosed());
        EXPECT_EQ(merged->prims.size(), 4) << "no line added";
        // Both ends moved to the middle of the gap.
        EXPECT_TRUE(hasVertexAt(*merged, {20, 0.25f}));
        EXPECT_FALSE(hasVertexAt(*merged, {20, 0}));
        EXPECT_FALSE(hasVertexAt(*merged, {20, 0.5f}));
        EXPECT_EQ(steps(), 1);
        dialog.accept();
    });
}

TEST_F(CloseShapesWidgetTest, NoOpenPathPushesNothingAndCancelUndoesNothing)
{
    RectShape* rect = addRect(60, 0, 10, 10);
    select({rect});
    undoHistory().clear();
    undoHistory().push(new UndoChangeSelection({rect})); // the user's own step
    const DocumentSnapshot before = snap();
    runDialog([&](CloseShapesWidget& dialog) {
        EXPECT_EQ(text(dialog, "lblResults"), "Found 0 open shapes, closed 0 shapes, 0 remain");
        slider(dialog)->setValue(200);
        EXPECT_EQ(steps(), 1);
        dialog.reject();
    });
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(steps(), 1);
}

} // namespace
