#include "app/shapedialogs/ShapeDialogFixture.h"

#include "shapedialogs/RadialArrayDialog.h"

#include "Screenshots.h"

#include "shapes/GroupShape.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>

namespace {

// A 10 mm square centred at (50, 0) and, selected last, a marker at the
// origin that the copies turn about.
class CircularArrayWindow : public ShapeDialogFixture
{
protected:
    void SetUp() override
    {
        ShapeDialogFixture::SetUp();
        prefs->RadialArray_UseLastAsCenter = true;
        source = addRect(45, -5, 10, 10);
        marker = addRect(-1, -1, 2, 2);
        select({source, marker});
    }
    // The angles (degrees, 0 to 360) of the copies' centres about the origin,
    // ascending, each checked to lie on the 50 mm circle. Angles count in the
    // transforms' positive sense, which takes (1, 0) to (cos a, -sin a).
    QList<double> copyAngles(RadialArrayDialog* dialog)
    {
        QList<double> out;
        for (Shape* copy : dialog->generator().copies) {
            EXPECT_TRUE(doc().ContainsShape(copy));
            const Rect2 b = copy->Bounds();
            const double x = b.x + b.w / 2, y = b.y + b.h / 2;
            EXPECT_NEAR(std::hypot(x, y), 50.0, 0.01);
            double angle = std::atan2(-y, x) * 180.0 / M_PI;
            if (angle < -0.005)
                angle += 360.0;
            out.append(angle);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static void expectAngles(const QList<double>& angles, const QList<double>& expected)
    {
        ASSERT_EQ(angles.size(), expected.size());
        for (qsizetype i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], expected[i], 0.01) << i;
    }

    RectShape* source = nullptr;
    RectShape* marker = nullptr;
};

TEST_F(CircularArrayWindow, CopiesLieOnTheCircleAndTheAngleBoxesFollowEachOther)
{
    RadialArrayDialog* dialog = open<RadialArrayDialog>("actionCircularArray");
    ASSERT_NE(dialog, nullptr);
    expectToolDialogSession();
    auto* start = control<QDoubleSpinBox>(dialog, "sbStart");
    auto* end = control<QDoubleSpinBox>(dialog, "sbEnd");
    auto* step = control<QDoubleSpinBox>(dialog, "sbStep");
    auto* copies = control<QSpinBox>(dialog, "sbCopies");
    start->setValue(0);
    end->setValue(360);
    copies->setValue(8);
    // A full turn: seven copies at 45 degree steps, none on the source.
    expectAngles(copyAngles(dialog), {45, 90, 135, 180, 225, 270, 315});
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("circular-array-dialog")));

    end->setValue(180);
    copies->setValue(4);
    expectAngles(copyAngles(dialog), {45, 90, 135, 180});

    copies->setValue(8);
    step->setValue(30);
    EXPECT_DOUBLE_EQ(end->value(), 240.0);
    copies->setValue(12);
    EXPECT_DOUBLE_EQ(step->value(), 20.0);
    control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    settle();
}

TEST_F(CircularArrayWindow, TheCentreShapeStaysOutOfTheCopiesAndTheGroup)
{
    prefs->RadialArray_GroupResults = true;
    prefs->RadialArray_SelectResults = true;
    startAutosave();
    const DocumentSnapshot before = snap();
    RadialArrayDialog* dialog = open<RadialArrayDialog>("actionCircularArray");
    ASSERT_NE(dialog, nullptr);
    control<QDoubleSpinBox>(dialog, "sbStart")->setValue(0);
    control<QDoubleSpinBox>(dialog, "sbEnd")->setValue(360);
    control<QSpinBox>(dialog, "sbCopies")->setValue(4);
    EXPECT_TRUE(control<QCheckBox>(dialog, "cbUseLastSelected")->isChecked());
    const Rect2 markerBounds = marker->Bounds();
    control<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    settle();

    expectSessionOver();
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Circular Array"));
    const QList<Shape*> top = topShapes();
    ASSERT_EQ(top.size(), 2);
    EXPECT_TRUE(top.contains(marker)) << "the centre shape stays at the top level";
    EXPECT_TRUE(boundsNear(marker->Bounds(), markerBounds, 1e-4f));
    auto* group = dynamic_cast<GroupShape*>(top.at(top.indexOf(marker) == 0 ? 1 : 0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->children.count, 4) << "the source and three copies";
    EXPECT_EQ(source->parent, group);
    EXPECT_EQ(marker->parent, nullptr);
    EXPECT_EQ(prefs->RadialArray_NumCopies, 4);

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

// Cancel, Escape and the close box each take the copies out again.
TEST_F(CircularArrayWindow, EveryWayOfCancellingLeavesTheDrawing)
{
    const DocumentSnapshot before = snap();
    const int steps = undoSteps();
    const struct {
        const char* way;
        std::function<void(QDialog*)> close;
    } ways[] = {
        {"Cancel",
         [](QDialog* d) {
             d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
         }},
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QDialog* d) { d->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        RadialArrayDialog* dialog = open<RadialArrayDialog>("actionCircularArray");
        ASSERT_NE(dialog, nullptr);
        control<QSpinBox>(dialog, "sbCopies")->setValue(6);
        ASSERT_FALSE(dialog->generator().copies.isEmpty());
        EXPECT_NE(snap(), before) << "the copies show while the dialog is open";
        way.close(dialog);
        settle();
        EXPECT_EQ(windowParts(*window).modelessDialog(), nullptr);
        EXPECT_EQ(snap(), before);
        EXPECT_EQ(undoSteps(), steps);
    }
}

} // namespace
