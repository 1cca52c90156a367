#include "app/shapedialogs/ShapeDialogFixture.h"

#include "shapedialogs/CircleSelector.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "Screenshots.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoGroupShapes.h"
#include "widgets/QNumEntry.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

namespace {

class CircleSelectorWindow : public ShapeDialogFixture
{
protected:
    void TearDown() override
    {
        designUnits().setMode(0);
        ShapeDialogFixture::TearDown();
    }
    // An ellipse of the radii centred at (x, 0), on layer 0.
    EllipseShape* addEllipse(float x, float rx, float ry)
    {
        auto* ellipse = new EllipseShape;
        ellipse->cutSetting = layerSettingAt(0, false);
        ellipse->SetSize({rx, ry});
        XForm place;
        place.translate({x, 0.0f});
        ellipse->SetTransform(place);
        ellipse->Update();
        doc().AddShape(ellipse, true);
        return ellipse;
    }
    EllipseShape* addCircle(float x, float diameter) { return addEllipse(x, diameter / 2, diameter / 2); }
    QList<Shape*> found(float min, float max, bool exact)
    {
        return CircleSelector::findCircles(doc(), min, max, exact, CircleSelector::tolerance);
    }
    void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        control<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
        settle();
    }
    // Types a size into a box and leaves it, as a user does.
    void type(QNumEntry* box, const QString& text)
    {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(CircleSelectorWindow, DiametersMatchWithinTheToleranceAndOnlyVisibleUnlockedCircles)
{
    const struct {
        float diameter;
        bool exactFive;
        bool fiveToTen;
    } circles[] = {
        {5.0005f, true, true}, {5.002f, false, true}, {4.9995f, true, true},
        {10.0009f, false, true}, {4.998f, false, false},
    };
    QList<Shape*> shapes;
    float x = 0;
    for (const auto& c : circles)
        shapes.append(addCircle(x += 20, c.diameter));
    shapes.append(pathfix::bezierCircle({300, 0}, 3.5f).release()); // a path circle of 7 mm
    shapes.last()->cutSetting = layerSettingAt(0, false);
    doc().AddShape(shapes.last(), true);
    // Never circles, whatever their width.
    addEllipse(200, 3.5f, 2.0f);
    addRect(220, 0, 7, 7);
    auto* text = new TextShape;
    text->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text->height = 7.0f;
    text->SetText(QStringLiteral("O"));
    text->invalidate();
    doc().AddShape(text, true);

    QList<Shape*> exact, range;
    for (int i = 0; i < 5; ++i) {
        if (circles[i].exactFive)
            exact.append(shapes[i]);
        if (circles[i].fiveToTen)
            range.append(shapes[i]);
    }
    range.append(shapes.last());
    const auto set = [](const QList<Shape*>& list) { return QSet<Shape*>(list.begin(), list.end()); };
    EXPECT_EQ(set(found(5, 10, true)), set(exact));
    EXPECT_EQ(set(found(5, 10, false)), set(range));
    EXPECT_EQ(set(found(0.05f, 2000, false)), set(range + QList<Shape*>{shapes[4]}));

    // Locked circles and circles on hidden layers are never found.
    shapes[0]->stateFlags |= Shape::Locked;
    CutSetting* hidden = layerSettingAt(1, false);
    hidden->hide = true;
    shapes[2]->cutSetting = hidden;
    EXPECT_TRUE(found(5, 10, true).isEmpty());
    shapes[2]->cutSetting = layerSettingAt(0, false);
    shapes[0]->stateFlags &= ~Shape::Locked;
}

TEST_F(CircleSelectorWindow, AGroupedCircleComesOutOfItsGroupAsOneStep)
{
    EllipseShape* circle = addCircle(20, 5);
    RectShape* rect = addRect(40, 0, 10, 10);
    EllipseShape* loose = addCircle(80, 5);
    undoHistory().push(new UndoGroupShapes(&doc(), {circle, rect}));
    undoHistory().clear();
    ASSERT_NE(circle->parent, nullptr);
    select({rect});
    const DocumentSnapshot before = snap();
    const Rect2 place = circle->Bounds();

    CircleSelector* dialog = open<CircleSelector>("actionSelect_Circles");
    ASSERT_NE(dialog, nullptr);
    const QList<Shape*> live = window->selection().list.shapes;
    EXPECT_EQ(live.size(), 2);
    EXPECT_TRUE(live.contains(circle) && live.contains(loose)) << "selected live";
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("circle-selector")));
    press(dialog, QDialogButtonBox::Ok);

    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Select Circles"));
    EXPECT_EQ(circle->parent, nullptr);
    EXPECT_TRUE(topShapes().contains(circle));
    EXPECT_TRUE(boundsNear(circle->Bounds(), place, 1e-4f));
    EXPECT_EQ(window->selection().list.shapes.size(), 2);
    EXPECT_TRUE(window->selection().list.shapes.contains(circle));
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_NE(circle->parent, nullptr);
}

TEST_F(CircleSelectorWindow, CancelOrNothingFoundRestoresTheSelectionAndRecordsNothing)
{
    addCircle(20, 5);
    RectShape* rect = addRect(40, 0, 10, 10);
    select({rect});
    const DocumentSnapshot before = snap();

    CircleSelector* dialog = open<CircleSelector>("actionSelect_Circles");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(window->selection().list.shapes, QList<Shape*>{rect});
    press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoSteps(), 0);

    dialog = open<CircleSelector>("actionSelect_Circles");
    ASSERT_NE(dialog, nullptr);
    type(control<QNumEntry>(dialog, "numMin"), QStringLiteral("7"));
    EXPECT_TRUE(dialog->found().isEmpty());
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(CircleSelectorWindow, InchDisplayFindsByInchesAndStoresMillimetres)
{
    UserDevice* device = selectNewDevice();
    designUnits().setMode(2);
    EllipseShape* quarterInch = addCircle(20, 6.35f);
    addCircle(40, 5);
    CircleSelector* dialog = open<CircleSelector>("actionSelect_Circles");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->found().isEmpty() || !dialog->found().contains(quarterInch));
    type(control<QNumEntry>(dialog, "numMin"), QStringLiteral("0.25"));
    EXPECT_EQ(dialog->found(), QList<Shape*>{quarterInch});
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_NEAR(device->Settings.value(QStringLiteral("CircleSelect_Min")).toDouble(), 6.35, 1e-4);
    EXPECT_TRUE(device->Settings.value(QStringLiteral("CircleSelect_Exact")).toBool());
    EXPECT_TRUE(device->Settings.value(QStringLiteral("CircleSelect_Max")).isDouble());
}

} // namespace
