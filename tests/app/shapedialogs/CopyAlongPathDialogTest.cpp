// "Copy Along Path" over the real main window, opened from its menu action
// and driven through its controls: the copies follow every change in the
// drawing, OK records them as one step, every other way out leaves nothing.
#include "app/ShapeWindowFixture.h"
#include "app/shapedialogs/ModalCommand.h"
#include "Screenshots.h"

#include "shapedialogs/CopyAlongPathDialog.h"

#include "AppStartupRecord.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"
#include "shapes/text/VariableTextEval.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The dialog's controls, found by their names.
struct CopyControls {
    explicit CopyControls(const QDialog& d)
        : rbCopies(d.findChild<QRadioButton*>("rbCopies")), rbSpacing(d.findChild<QRadioButton*>("rbSpacing")),
          sbCopies(d.findChild<QSpinBox*>("sbCopies")), sbSpacing(d.findChild<QDoubleSpinBox*>("sbSpacing")),
          cbRotateCopies(d.findChild<QCheckBox*>("cbRotateCopies")),
          cbScaleCopies(d.findChild<QCheckBox*>("cbScaleCopies")), sbScale(d.findChild<QDoubleSpinBox*>("sbScale")),
          cbIncVariableText(d.findChild<QCheckBox*>("cbIncVariableText")),
          cbSelectResults(d.findChild<QCheckBox*>("cbSelectResults")), buttons(d.findChild<QDialogButtonBox*>())
    {
    }
    QRadioButton* rbCopies;
    QRadioButton* rbSpacing;
    QSpinBox* sbCopies;
    QDoubleSpinBox* sbSpacing;
    QCheckBox* cbRotateCopies;
    QCheckBox* cbScaleCopies;
    QDoubleSpinBox* sbScale;
    QCheckBox* cbIncVariableText;
    QCheckBox* cbSelectResults;
    QDialogButtonBox* buttons;
};

// Replaces a box's text by typing, as a user does (each key changes the value).
void typeInto(QAbstractSpinBox* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

// On its indicator: a check box laid across a wide cell reacts only on its indicator and label.
void click(QAbstractButton* button)
{
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QPoint at = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

Point2 centreOf(Shape* shape)
{
    const Rect2 b = shape->Bounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
}

class CopyAlongPath : public ShapeWindowFixture
{
protected:
    void TearDown() override
    {
        appStartupRecord().evaluateVariableText = false;
        ShapeWindowFixture::TearDown();
    }

    // A 5 mm circle centred at c.
    EllipseShape* addCircle(Point2 c)
    {
        auto* circle = new EllipseShape;
        circle->SetSize({2.5f, 2.5f});
        circle->SetTransform(XForm(c));
        circle->Update();
        doc().AddShape(circle, true);
        return circle;
    }
    // An open path through the points.
    PathShape* addPath(const QList<Point2>& points)
    {
        auto* path = new PathShape;
        for (qsizetype i = 1; i < points.size(); ++i)
            path->addLine(points[i - 1], points[i]);
        path->Update();
        doc().AddShape(path, true);
        return path;
    }
    // The shapes the dialog placed: everything the drawing holds beyond what it held before.
    QList<Shape*> copies()
    {
        QList<Shape*> out;
        for (MinNode* node = doc().shapes.head; node; node = node->next) {
            auto* shape = static_cast<Shape*>(node);
            if (!original.contains(shape))
                out.append(shape);
        }
        return out;
    }
    // Selects source then path and opens the dialog from the Arrange menu's action.
    void runDialog(Shape* source, Shape* path, const std::function<void(CopyAlongPathDialog&, CopyControls&)>& script)
    {
        select({source, path});
        original.clear();
        for (MinNode* node = doc().shapes.head; node; node = node->next)
            original.append(static_cast<Shape*>(node));
        QAction* action = form().actionCopy_Along_Path;
        ASSERT_TRUE(action->isEnabled());
        runModalCommand<CopyAlongPathDialog>(window.get(), [action] { action->trigger(); },
                                             [&](CopyAlongPathDialog& dialog) {
                                                 CopyControls controls(dialog);
                                                 script(dialog, controls);
                                             });
    }
    int steps() const { return int(undoHistory().undoList().count); }
    // Takes a case's shapes out of the drawing before the next case.
    void discard(const QList<Shape*>& shapes)
    {
        select({});
        for (Shape* shape : shapes) {
            doc().RemoveShape(shape, true);
            delete shape;
        }
    }

    QList<Shape*> original;
};

struct LayoutCase {
    const char* name;
    float pathLength;   // an open line along x from 0, or a closed square of this perimeter
    bool closed;
    float sourceX;      // the circle's centre on the line
    std::function<void(CopyControls&)> set;
    double spacingShown; // < 0: not checked
    int countShown;      // 0: not checked
    std::vector<float> copyX; // centres along x in order (open lines)
    float endScale = 1.0f;    // the last copy's size over the source's
};

TEST_F(CopyAlongPath, CountsSpacingsAndScalesPlaceTheCopiesAlongThePath)
{
    const LayoutCase cases[] = {
        {"4 copies on an open line", 90, false, 0, [](CopyControls&) {}, 30, 0, {30, 60, 90}},
        {"1 copy", 90, false, 0, [](CopyControls& c) { typeInto(c.sbCopies, "1"); }, -1, 0, {}},
        {"spacing 25", 90, false, 0, [](CopyControls& c) { typeInto(c.sbSpacing, "25"); }, -1, 4, {25, 50, 75}},
        {"spacing 0", 90, false, 0, [](CopyControls& c) { typeInto(c.sbSpacing, "0"); }, -1, 1, {}},
        // The last step ends on the path's end, where the walker leaves the path.
        {"spacing 30", 90, false, 0, [](CopyControls& c) { typeInto(c.sbSpacing, "30"); }, -1, 4, {30, 60, 90}},
        {"source near the end", 90, false, 88, [](CopyControls&) {}, 88.0 / 3, 0,
         {88 - 88.0f / 3, 88 - 2 * 88.0f / 3, 0}},
        {"scaled to 200 %",
         90,
         false,
         0,
         [](CopyControls& c) {
             click(c.cbScaleCopies);
             typeInto(c.sbScale, "200");
         },
         30,
         0,
         // Steps of 0.8, 1.0 and 1.2 spacings: they grow with the copies.
         {24, 54, 90},
         1.75f},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EllipseShape* source = addCircle({c.sourceX, 0});
        PathShape* line = addPath({{0, 0}, {c.pathLength, 0}});
        const QList<PathVert> lineBefore = line->verts.items();
        undoHistory().clear();
        runDialog(source, line, [&](CopyAlongPathDialog& dialog, CopyControls& controls) {
            c.set(controls);
            if (c.spacingShown >= 0) {
                EXPECT_NEAR(controls.sbSpacing->value(), c.spacingShown, 0.01);
            }
            if (c.countShown) {
                EXPECT_EQ(controls.sbCopies->value(), c.countShown);
            }
            const QList<Shape*> placed = copies();
            ASSERT_EQ(placed.size(), qsizetype(c.copyX.size()));
            for (qsizetype i = 0; i < placed.size(); ++i) {
                EXPECT_NEAR(centreOf(placed[i]).x, c.copyX[i], 2e-3) << i;
                EXPECT_NEAR(centreOf(placed[i]).y, 0, 2e-3) << i;
            }
            if (!placed.isEmpty()) {
                EXPECT_NEAR(placed.last()->Bounds().w, 5 * c.endScale, 2e-3);
            }
            EXPECT_EQ(steps(), 0) << "previews record nothing";
            dialog.reject();
        });
        EXPECT_EQ(line->verts.items(), lineBefore) << "the path itself never turns round";
        EXPECT_TRUE(copies().isEmpty());
        discard({source, line});
    }
}

TEST_F(CopyAlongPath, AClosedLoopIsCoveredAllRoundWithNothingOnTheSource)
{
    struct Loop {
        const char* name;
        std::function<Shape*()> add;
        Point2 source;
        QList<Point2> copiesAt; // in any order
        double spacing;
        float tolerance; // curves are walked in chords
    };
    auto* self = this;
    const Loop loops[] = {
        // A square of 90 mm perimeter, the source on a corner.
        {"square", [self] { return self->addRect(0, 0, 22.5f, 22.5f); }, {0, 0},
         {{22.5f, 0}, {22.5f, 22.5f}, {0, 22.5f}}, 22.5, 2e-3f},
        // A circle of radius 20 (Bezier arcs), the source on its right.
        {"circle",
         [self] {
             auto* circle = new EllipseShape;
             circle->SetSize({20, 20});
             circle->SetTransform(XForm(Point2{50, 50}));
             circle->Update();
             self->doc().AddShape(circle, true);
             return circle;
         },
         {70, 50}, {{50, 70}, {30, 50}, {50, 30}}, 2 * M_PI * 20 / 4, 0.05f},
    };
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.name);
        Shape* path = loop.add();
        EllipseShape* source = addCircle(loop.source);
        runDialog(source, path, [&](CopyAlongPathDialog& dialog, CopyControls& controls) {
            EXPECT_NEAR(controls.sbSpacing->value(), loop.spacing, 0.02);
            QList<Point2> expected = loop.copiesAt;
            const QList<Shape*> placed = copies();
            ASSERT_EQ(placed.size(), 3);
            for (Shape* copy : placed) {
                const Point2 at = centreOf(copy);
                const auto hit = std::find_if(expected.begin(), expected.end(),
                                              [&](const Point2& p) { return pointsNear(p, at, loop.tolerance); });
                ASSERT_NE(hit, expected.end()) << at.x << ", " << at.y;
                expected.erase(hit);
            }
            if (QLatin1String(loop.name) == QLatin1String("circle")) {
                EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("copy-along-path-dialog")));
            }
            dialog.reject();
        });
        discard({source, path});
    }
}

// A tiny spacing would make a copy every hundredth of a millimetre.
TEST_F(CopyAlongPath, ASpacingNextToZeroPlacesAtMostTwoThousandCopies)
{
    EllipseShape* source = addCircle({0, 0});
    PathShape* line = addPath({{0, 0}, {1000, 0}});
    runDialog(source, line, [&](CopyAlongPathDialog& dialog, CopyControls& controls) {
        typeInto(controls.sbSpacing, "0.01");
        EXPECT_EQ(copies().size(), PathCopier::MaxCopies);
        EXPECT_EQ(controls.sbCopies->value(), PathCopier::MaxCopies);
        EXPECT_NEAR(centreOf(copies().last()).x, 20.0, 0.01) << "one every 0.01 mm from the source";
        dialog.reject();
    });
    EXPECT_TRUE(copies().isEmpty());
}

// The source sits 5 mm to the left of an L-shaped path; every copy keeps that
// side, so on the upward leg it is 5 mm to the left (-x) of it.
TEST_F(CopyAlongPath, CopiesKeepTheirSideOfTheTurningPathTurnedOrNot)
{
    auto* bar = new RectShape; // 10 x 2, long along the path
    bar->SetSize({5, 1});
    bar->SetTransform(XForm(Point2{0, 5}));
    doc().AddShape(bar, true);
    PathShape* path = addPath({{0, 0}, {90, 0}, {90, 90}});
    for (const bool rotate : {false, true}) {
        SCOPED_TRACE(rotate ? "rotated" : "not rotated");
        runDialog(bar, path, [&](CopyAlongPathDialog& dialog, CopyControls& controls) {
            if (rotate)
                click(controls.cbRotateCopies);
            typeInto(controls.sbCopies, "5"); // a copy every 45 mm
            const QList<Shape*> placed = copies();
            ASSERT_EQ(placed.size(), 4);
            const Point2 onFirstLeg = centreOf(placed[0]);
            EXPECT_NEAR(onFirstLeg.x, 45, 2e-3);
            EXPECT_NEAR(onFirstLeg.y, 5, 2e-3);
            for (const int i : {2, 3}) {
                const Point2 onUpLeg = centreOf(placed[i]);
                EXPECT_NEAR(onUpLeg.x, 85, 2e-3) << i;
                EXPECT_NEAR(onUpLeg.y, 45 * (i - 1), 2e-3) << i;
            }
            // Turned, the bar lies along the upward leg.
            EXPECT_NEAR(placed[3]->Bounds().h, rotate ? 10 : 2, 2e-3);
            dialog.reject();
        });
    }
}

TEST_F(CopyAlongPath, AutoIncrementAdvancesEachCopysSerialByItsPlace)
{
    auto* serial = new TextShape;
    serial->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    serial->height = 4;
    serial->SetText(QStringLiteral("SN-0ddd"));
    serial->evalMode = VariableTextSerial;
    serial->invalidate();
    doc().AddShape(serial, true);
    appStartupRecord().evaluateVariableText = true;
    const int serialBefore = variableText().current;
    variableText().current = 3;
    PathShape* line = addPath({{0, 0}, {90, 0}});
    for (const bool advance : {true, false}) {
        SCOPED_TRACE(advance ? "auto-increment" : "plain copies");
        runDialog(serial, line, [&](CopyAlongPathDialog& dialog, CopyControls& controls) {
            if (!advance)
                click(controls.cbIncVariableText);
            const QList<Shape*> placed = copies();
            ASSERT_EQ(placed.size(), 3);
            for (int i = 0; i < 3; ++i) {
                const QString expected = QStringLiteral("SN-%1").arg(3 + (advance ? i + 1 : 0), 3, 10, QLatin1Char('0'));
                EXPECT_EQ(static_cast<TextShape*>(placed[i])->DisplayText(), expected) << i;
            }
            dialog.reject();
        });
    }
    variableText().current = serialBefore;
}

TEST_F(CopyAlongPath, OkRecordsOneStepThatSelectsTheResultsAndUndoRemovesThem)
{
    EllipseShape* source = addCircle({0, 0});
    PathShape* line = addPath({{0, 0}, {90, 0}});
    undoHistory().clear();
    select({source, line});
    const DocumentSnapshot before = snap();
    runDialog(source, line, [&](CopyAlongPathDialog& dialog, CopyControls& controls) {
        click(controls.cbSelectResults);
        click(controls.buttons->button(QDialogButtonBox::Ok));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(undoHistory().undoText(), "Copy along path");
    const QList<Shape*> placed = copies();
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(window->selection().selectedShapes(), QList<Shape*>{source} + placed);
    expectUndoRestores(before);
    undoHistory().redo();
    EXPECT_EQ(copies(), placed) << "redo brings the same copies back";
}

TEST_F(CopyAlongPath, CancelEscapeAndTheCloseBoxLeaveTheDrawingAsItWas)
{
    EllipseShape* source = addCircle({0, 0});
    PathShape* line = addPath({{0, 0}, {90, 0}});
    undoHistory().clear();
    select({source, line});
    const DocumentSnapshot before = snap();
    const std::pair<const char*, std::function<void(CopyAlongPathDialog&, CopyControls&)>> ways[] = {
        {"Cancel", [](CopyAlongPathDialog&, CopyControls& c) { click(c.buttons->button(QDialogButtonBox::Cancel)); }},
        {"Escape", [](CopyAlongPathDialog& d, CopyControls&) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CopyAlongPathDialog& d, CopyControls&) { d.close(); }},
    };
    for (const auto& [name, leave] : ways) {
        runDialog(source, line, [&, name = name, leave = leave](CopyAlongPathDialog& dialog, CopyControls& controls) {
            typeInto(controls.sbCopies, "6");
            EXPECT_EQ(copies().size(), 5) << name;
            leave(dialog, controls);
            EXPECT_FALSE(dialog.isVisible()) << name;
        });
        EXPECT_EQ(snap(), before) << name;
        EXPECT_EQ(steps(), 0) << name;
    }
}

TEST_F(CopyAlongPath, TheCommandNeedsTwoShapesTheLastWithAnOutline)
{
    EllipseShape* source = addCircle({0, 0});
    PathShape* line = addPath({{0, 0}, {90, 0}});
    auto* group = new GroupShape;
    doc().AddShape(group, true);
    QAction* action = form().actionCopy_Along_Path;
    const struct {
        const char* name;
        QList<Shape*> selection;
        bool enabled;
    } cases[] = {
        {"circle then line", {source, line}, true},
        {"the circle alone", {source}, false},
        {"circle then group", {source, group}, false},
    };
    for (const auto& c : cases) {
        select(c.selection);
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.name;
    }
    // Run however it is reached, a lone group (no outline) opens nothing.
    select({group});
    const DocumentSnapshot before = snap();
    bool dialogShown = false;
    QTimer::singleShot(0, window.get(), [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    runCommand("actionCopy_Along_Path");
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(snap(), before);
}

} // namespace
