#include "app/ShapeWindowFixture.h"
#include "Screenshots.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "shapedialogs/MeasureToolDialog.h"

#include "shapes/EllipseShape.h"
#include "shapes/path/PathShape.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// The measure tool in the real window: chosen by its command, it opens the
// "Measurement" window and feeds it from the canvas. The view shows 4 pixels
// per millimetre and the grid snaps to 1 mm, so the dragged points are exact.
class MainWindowMeasure : public ShapeWindowFixture
{
protected:
    void SetUp() override
    {
        ShapeWindowFixture::SetUp();
        prefs->setGridSnap(1.0f);
        prefs->setGridSnapEnabled(true);
        prefs->setObjectSnapEnabled(false);
        canvas()->zoomAbout(QPointF(50, 40), 1.0);
        canvas()->zoomBy(4.0 / canvas()->zoom());
    }

    EditWindow* canvas() const { return window->canvas(); }
    QPoint at(double x, double y) const { return canvas()->mapToWidget(QPointF(x, y)).toPoint(); }
    MeasureToolDialog* openMeasure()
    {
        EXPECT_TRUE(form().actionMeasure->isEnabled());
        form().actionMeasure->trigger();
        return qobject_cast<MeasureToolDialog*>(windowParts(*window).modelessDialog());
    }
    static QString text(MeasureToolDialog* dialog, const char* label)
    {
        return dialog->findChild<QLabel*>(QLatin1String(label))->text();
    }
    static QStringList values(MeasureToolDialog* dialog)
    {
        QStringList out;
        for (const char* name : {"lblNodes", "lblLines", "lblCurves", "lblPerimeter", "lblWidth", "lblHeight",
                                 "lblClosedOpen", "lblArea", "lblLength", "lblStartPt", "lblEndPt", "lblDifference",
                                 "lblAngle", "lblArcRadius", "lblArcCenter"})
            out.append(text(dialog, name));
        return out;
    }
    // Press, move and (optionally) release of the left button.
    void press(const QPoint& from, const QPoint& to)
    {
        QTest::mouseMove(canvas(), from);
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
    }
    void release(const QPoint& at) { QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, at); }
    PathShape* addOpenPath()
    {
        auto* path = new PathShape;
        path->addLine({60, 60}, {80, 60});
        path->addLine({80, 60}, {80, 70});
        path->Update();
        doc().AddShape(path, true);
        return path;
    }
};

TEST_F(MainWindowMeasure, ChoosingTheToolOpensTheWindowAndLeavingItClosesIt)
{
    MeasureToolDialog* dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Measurement");
    EXPECT_EQ(canvas()->toolMode(), Tool_Measure);
    EXPECT_TRUE(form().actionMeasure->isChecked());
    EXPECT_FALSE(form().tbMain->isEnabled());
    EXPECT_TRUE(canvas()->isEnabled());
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("measure-dialog")));

    const QPointer<MeasureToolDialog> watched(dialog);
    form().actionSelect->trigger();
    EXPECT_EQ(canvas()->toolMode(), Tool_Select);
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    EXPECT_TRUE(form().tbMain->isEnabled());
    EXPECT_TRUE(form().dwCuts->isEnabled());

    // Closing the window leaves the tool; Esc on the canvas closes the window.
    dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    EXPECT_EQ(canvas()->toolMode(), Tool_Select);
    EXPECT_TRUE(form().tbMain->isEnabled());
    dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    const QPointer<MeasureToolDialog> escaped(dialog);
    QTest::keyClick(canvas(), Qt::Key_Escape);
    EXPECT_EQ(canvas()->toolMode(), Tool_Select);
    QCoreApplication::processEvents();
    EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
    EXPECT_TRUE(escaped.isNull() || !escaped->isVisible());
    EXPECT_TRUE(form().tbMain->isEnabled());
}

TEST_F(MainWindowMeasure, ADragShowsItsLengthDifferenceAndMachineAngle)
{
    for (const auto& [mirrorX, angle] : {std::pair{false, "53.1°"}, std::pair{true, "126.9°"}}) {
        prefs->setMirror(mirrorX, false);
        MeasureToolDialog* dialog = openMeasure();
        ASSERT_NE(dialog, nullptr);
        press(at(10, 10), at(40, 50));
        EXPECT_EQ(text(dialog, "lblLength"), "50.00 mm");
        EXPECT_EQ(text(dialog, "lblDifference"), "30.00x, 40.00y");
        EXPECT_EQ(text(dialog, "lblStartPt"), "10.00x, 10.00y");
        EXPECT_EQ(text(dialog, "lblEndPt"), "40.00x, 50.00y");
        EXPECT_EQ(text(dialog, "lblAngle"), QString::fromUtf8(angle));
        // Released over empty canvas: every value goes.
        release(at(40, 50));
        for (const QString& value : values(dialog))
            EXPECT_TRUE(value.isEmpty()) << value.toStdString();
        form().actionSelect->trigger();
    }
}

TEST_F(MainWindowMeasure, ReleasingOverAShapeShowsItsFiguresBesideTheDrag)
{
    addRect(20, 20, 20, 10);
    addOpenPath();
    MeasureToolDialog* dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    // From (10, 10) to the rectangle's lower edge.
    press(at(10, 10), at(30, 20));
    release(at(30, 20));
    EXPECT_EQ(text(dialog, "lblLength"), "22.36 mm");
    EXPECT_EQ(text(dialog, "lblDifference"), "20.00x, 10.00y");
    EXPECT_EQ(text(dialog, "lblArea"), "200.00 mm^2");
    EXPECT_EQ(text(dialog, "lblClosedOpen"), "Closed");
    EXPECT_EQ(text(dialog, "lblNodes"), "4");
    EXPECT_EQ(text(dialog, "lblLines"), "4");
    EXPECT_EQ(text(dialog, "lblCurves"), "0");
    EXPECT_EQ(text(dialog, "lblPerimeter"), "60.00 mm");
    EXPECT_EQ(text(dialog, "lblWidth"), "20.00 mm");
    EXPECT_EQ(text(dialog, "lblHeight"), "10.00 mm");
    // In inches, areas by 645.16 and lengths by 25.4, with four decimals.
    dialog->findChild<QPushButton*>("pbUnits")->click();
    EXPECT_EQ(dialog->findChild<QPushButton*>("pbUnits")->text(), "in");
    EXPECT_EQ(text(dialog, "lblArea"), "0.3100 in^2");
    EXPECT_EQ(text(dialog, "lblWidth"), "0.7874 in");
    dialog->findChild<QPushButton*>("pbUnits")->click();

    // A click on the open path.
    QTest::mouseMove(canvas(), at(70, 60));
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, at(70, 60));
    release(at(70, 60));
    EXPECT_EQ(text(dialog, "lblClosedOpen"), "Open");
    EXPECT_EQ(text(dialog, "lblArea"), "0.00 mm^2");
    EXPECT_EQ(text(dialog, "lblPerimeter"), "30.00 mm");
    // Hovering its second segment shows that segment.
    QTest::mouseMove(canvas(), at(80, 66));
    EXPECT_EQ(text(dialog, "lblStartPt"), "80.00x, 60.00y");
    EXPECT_EQ(text(dialog, "lblEndPt"), "80.00x, 70.00y");
    EXPECT_EQ(text(dialog, "lblLength"), "10.00 mm");
    EXPECT_EQ(text(dialog, "lblAngle"), "90.0°");
    EXPECT_TRUE(text(dialog, "lblArcRadius").isEmpty());
}

TEST_F(MainWindowMeasure, ACircleDrawnAsAnEllipseShowsItsOwnCentreAndRadius)
{
    auto* circle = new EllipseShape;
    circle->SetSize({10.0f, 10.0f});
    XForm place;
    place.translate({50.3f, 40.7f});
    circle->SetTransform(place);
    circle->Update();
    doc().AddShape(circle, true);
    MeasureToolDialog* dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    const double r = 10.0 / std::sqrt(2.0);
    QTest::mouseMove(canvas(), at(50.3 + r, 40.7 + r));
    EXPECT_EQ(text(dialog, "lblArcCenter"), "50.30x, 40.70y");
    EXPECT_EQ(text(dialog, "lblArcRadius"), "10.00 mm");
    EXPECT_EQ(text(dialog, "lblAngle"), "90.0°");
    // A quarter of the circumference.
    EXPECT_EQ(text(dialog, "lblLength"), "15.71 mm");
}

// A curve of one point measures 0; a curve 10 m from the origin, where a
// thousandth of a millimetre nears the floats' resolution, is measured in at
// most 1024 chords and still agrees with the path's own length.
TEST(MeasuredCurveLength, EndsOnDegenerateAndFarCurves)
{
    const Point2 p(5.0f, 5.0f);
    EXPECT_EQ(measuredCurveLength(p, p, p, p), 0.0);
    for (const float origin : {0.0f, 10000.0f}) {
        const Point2 o(origin, origin);
        const Point2 points[] = {o, o + Point2(10, 30), o + Point2(40, -20), o + Point2(50, 10)};
        PathShape path;
        path.verts.edit().append(PathVert(points[0], points[1], points[0]));
        path.verts.edit().append(PathVert(points[3], points[3], points[2]));
        path.prims.edit().append(PathPrim(PathPrim::Bezier, 0, 1));
        const double expected = path.PathLength(XForm());
        const double measured = measuredCurveLength(points[0], points[1], points[2], points[3]);
        EXPECT_NEAR(measured, expected, expected * 1e-3) << origin;
    }
}

TEST_F(MainWindowMeasure, TheWindowKeepsItsPositionUnlessShiftIsHeld)
{
    MeasureToolDialog* dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    dialog->move(120, 90);
    const QPoint stored = dialog->pos();
    dialog->accept();
    EXPECT_EQ(prefs->MeasurePosX, float(stored.x()));
    EXPECT_EQ(prefs->MeasurePosY, float(stored.y()));

    dialog = openMeasure();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pos(), stored);
    dialog->accept();

    prefs->MeasurePosX = 150.0f;
    prefs->MeasurePosY = 110.0f;
    QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
    dialog = openMeasure();
    QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->pos(), QPoint(150, 110));
}

} // namespace
