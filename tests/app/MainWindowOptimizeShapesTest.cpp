#include "app/ShapeWindowFixture.h"
#include "Screenshots.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "shapedialogs/OptimizeShapesDialog.h"

#include "base/DisplayUnits.h"
#include "shapes/path/PathShape.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <functional>

namespace {

// "Optimize Shapes" run by its command in the real window: modal, over the
// node-highlight tool, with one "Smooth / Optimize shapes" step at a time.
class MainWindowOptimizeShapes : public ShapeWindowFixture
{
protected:
    // A wavy line of `points` vertices through (x, 10) .. (x + 50, 10).
    PathShape* addWave(float x, int points)
    {
        auto* path = new PathShape;
        for (int i = 1; i < points; ++i) {
            const float y0 = (i - 1) % 2 ? 10.05f : 10.0f;
            const float y1 = i % 2 ? 10.05f : 10.0f;
            path->addLine({x + 50.0f * float(i - 1) / float(points - 1), y0},
                          {x + 50.0f * float(i) / float(points - 1), y1});
        }
        path->Update();
        doc().AddShape(path, true);
        return path;
    }
    // Runs the command; `inside` acts on the dialog from inside its event loop
    // and closes it.
    void runOptimize(const std::function<void(OptimizeShapesDialog&)>& inside)
    {
        bool ran = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<OptimizeShapesDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            inside(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        ASSERT_TRUE(form().actionOptimize_selected_shapes->isEnabled());
        form().actionOptimize_selected_shapes->trigger();
        EXPECT_TRUE(ran);
    }
    static QString text(OptimizeShapesDialog& dialog, const char* name)
    {
        return dialog.findChild<QLabel*>(QLatin1String(name))->text();
    }
    static QSlider* slider(OptimizeShapesDialog& dialog, const char* name)
    {
        return dialog.findChild<QSlider*>(QLatin1String(name));
    }
    // The vertex count of the selected shapes.
    int selectedPoints()
    {
        int points = 0;
        for (Shape* shape : window->selection().list.shapes)
            points += shape->GetPath() ? int(shape->GetPath()->verts.size()) : 0;
        return points;
    }
};

TEST_F(MainWindowOptimizeShapes, EachChangeLeavesOneStepWhichOkKeeps)
{
    const QList<Shape*> sources = {addWave(0, 11), addWave(60, 11), addWave(120, 11)};
    select(sources);
    const DocumentSnapshot before = snap();
    const QString newestBefore = undoHistory().undoText();
    runOptimize([&](OptimizeShapesDialog& dialog) {
        EXPECT_EQ(window->canvas()->toolMode(), Tool_NodeHighlight);
        // Opening already applies the fit with the initial settings.
        EXPECT_EQ(undoHistory().undoText(), "Smooth / Optimize shapes");
        EXPECT_NE(snap(), before);
        for (Shape* shape : window->selection().list.shapes)
            EXPECT_FALSE(sources.contains(shape));
        EXPECT_EQ(text(dialog, "lblResults"), QString("33 points  -=>  %1 points").arg(selectedPoints()));
        EXPECT_EQ(text(dialog, "lblResults_stats"),
                  QString("30 lines / 0 curves -=>  %1 lines / 0 curves").arg(selectedPoints() - 3));
        EXPECT_EQ(text(dialog, "lblLineTolerance"), "0.000 mm");
        // A line tolerance above the waves' height flattens them.
        slider(dialog, "hsLineFit")->setValue(100);
        EXPECT_EQ(text(dialog, "lblLineTolerance"), "0.200 mm");
        slider(dialog, "hsArcFit")->setValue(50);
        EXPECT_EQ(text(dialog, "lblArcTolerance"), "0.100 mm");
        EXPECT_EQ(text(dialog, "lblResults"), QString("33 points  -=>  %1 points").arg(selectedPoints()));
        EXPECT_LT(selectedPoints(), 33);
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("optimize-shapes-dialog")));
        dialog.accept();
    });
    EXPECT_EQ(window->canvas()->toolMode(), Tool_Select);
    EXPECT_EQ(undoHistory().undoText(), "Smooth / Optimize shapes");
    // One step, not one per change: a single undo gives back the sources.
    expectUndoRestores(before);
    EXPECT_EQ(undoHistory().undoText(), newestBefore);
}

TEST_F(MainWindowOptimizeShapes, CancelAndEscapeGiveBackTheDrawing)
{
    select({addWave(0, 11), addWave(60, 11), addWave(120, 11)});
    const DocumentSnapshot before = snap();
    const QString newestBefore = undoHistory().undoText();
    for (const bool escape : {false, true}) {
        runOptimize([&](OptimizeShapesDialog& dialog) {
            slider(dialog, "hsLineFit")->setValue(120);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.reject();
        });
        EXPECT_EQ(snap(), before) << escape;
        EXPECT_EQ(undoHistory().undoText(), newestBefore) << escape;
    }
}

TEST_F(MainWindowOptimizeShapes, ASelectionWithoutPathsShowsZerosAndPushesNothing)
{
    select({addRect(10, 10, 20, 20)});
    const DocumentSnapshot before = snap();
    const QString newestBefore = undoHistory().undoText();
    runOptimize([&](OptimizeShapesDialog& dialog) {
        EXPECT_EQ(text(dialog, "lblResults"), "0 points  -=>  0 points");
        EXPECT_EQ(text(dialog, "lblResults_stats"), "0 lines / 0 curves -=>  0 lines / 0 curves");
        EXPECT_EQ(undoHistory().undoText(), newestBefore);
        dialog.accept();
    });
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoHistory().undoText(), newestBefore);
}

TEST_F(MainWindowOptimizeShapes, InchDisplayShowsTheSmoothingInInches)
{
    designUnits().setMode(2);
    select({addWave(0, 5)});
    runOptimize([&](OptimizeShapesDialog& dialog) {
        // A cleared box counts as 0 whatever its slider says.
        slider(dialog, "hsSmoothDist")->setValue(200);
        EXPECT_EQ(text(dialog, "lblSmoothDistance"), "0.00000 in");
        dialog.findChild<QCheckBox*>("cbSmoothShapes")->click();
        EXPECT_EQ(text(dialog, "lblSmoothDistance"), "0.19685 in");
        EXPECT_EQ(undoHistory().undoText(), "Smooth / Optimize shapes");
        dialog.reject();
    });
}

} // namespace
