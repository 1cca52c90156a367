#include "app/shapedialogs/ShapeDialogFixture.h"

#include "shapedialogs/GridArrayDialog.h"

#include "DebianTool.h"
#include "Screenshots.h"

#include "prefs/PreferenceFiles.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

class GridArrayWindow : public ShapeDialogFixture
{
protected:
    GridArrayDialog* openGrid(const char* action = "actionGrid_Array")
    {
        auto* dialog = open<GridArrayDialog>(action);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    void setCounts(QDialog* dialog, int cols, int rows)
    {
        control<QSpinBox>(dialog, "sbCols")->setValue(cols);
        control<QSpinBox>(dialog, "sbRows")->setValue(rows);
    }
    void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        control<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
        settle();
    }
    // The document's shapes other than virtual arrays, at the top level.
    QList<Shape*> plainShapes()
    {
        QList<Shape*> out;
        for (Shape* s : topShapes())
            if (s->GetType() != ShapeKind::VirtualArray)
                out.append(s);
        return out;
    }
};

TEST_F(GridArrayWindow, PreviewsTheCopiesAndOkRecordsOneGroupedStep)
{
    prefs->GridArray_CreateVirtual = false;
    RectShape* rect = addRect(0, 0, 10, 10);
    select({rect});
    startAutosave();
    const DocumentSnapshot before = snap();
    const int stepsBefore = undoSteps();

    GridArrayDialog* dialog = openGrid();
    ASSERT_NE(dialog, nullptr);
    expectToolDialogSession();
    control<QDoubleSpinBox>(dialog, "sbColSpacing")->setValue(5.0);
    control<QDoubleSpinBox>(dialog, "sbRowSpacing")->setValue(5.0);
    setCounts(dialog, 3, 2);

    // Five copies beside the source, 15 mm apart each way, live in the document.
    const QList<Shape*> live = plainShapes();
    ASSERT_EQ(live.size(), 6);
    QList<QPair<int, int>> cells;
    for (Shape* s : live) {
        const Rect2 b = s->Bounds();
        EXPECT_NEAR(b.w, 10.0f, 1e-3f);
        const int k = qRound(b.x / 15.0f), j = qRound(b.y / 15.0f);
        EXPECT_NEAR(b.x, 15.0f * k, 1e-3f);
        EXPECT_NEAR(b.y, 15.0f * j, 1e-3f);
        cells.append({k, j});
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (QList<QPair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(undoSteps(), stepsBefore) << "the preview records nothing";
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("grid-array-dialog")));

    press(dialog, QDialogButtonBox::Ok);
    expectSessionOver();
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Grid Array"));
    ASSERT_EQ(topShapes().size(), 1);
    auto* group = dynamic_cast<GroupShape*>(topShapes().first());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->children.count, 6);
    EXPECT_EQ(window->selection().list.shapes, QList<Shape*>{group});
    const DocumentSnapshot grouped = snap();

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    undoHistory().redo();
    EXPECT_EQ(snap(), grouped);

    // OK saved the preferences file with the dialog's values.
    if (const QString missing = debianToolMissing(QStringLiteral("jq")); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const DebianToolRun jq = runDebianTool(
        QStringLiteral("jq"),
        {QStringLiteral("-c"), QStringLiteral("{x: .GridArray_XSpace, y: .GridArray_YSpace, v: .GridArray_CreateVirtual, "
                                              "g: .GridArray_GroupResults}"),
         preferencesFilePath()});
    ASSERT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
    EXPECT_EQ(jq.output.trimmed(), QByteArray(R"({"x":5,"y":5,"v":false,"g":true})"));
}

TEST_F(GridArrayWindow, CancelLeavesTheDrawingAndTheHistoryAsTheyWere)
{
    prefs->GridArray_CreateVirtual = false;
    RectShape* rect = addRect(0, 0, 10, 10);
    select({rect});
    window->selectTool(Tool_Select);
    startAutosave();
    const DocumentSnapshot before = snap();
    const int stepsBefore = undoSteps();

    GridArrayDialog* dialog = openGrid();
    ASSERT_NE(dialog, nullptr);
    setCounts(dialog, 4, 3);
    ASSERT_EQ(plainShapes().size(), 12);
    press(dialog, QDialogButtonBox::Cancel);

    expectSessionOver();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(undoSteps(), stepsBefore);
}

TEST_F(GridArrayWindow, VirtualArrayIsOneStepAndEditArrayPutsBackOrRemovesIt)
{
    prefs->GridArray_CreateVirtual = true;
    RectShape* rect = addRect(0, 0, 10, 10);
    select({rect});
    const DocumentSnapshot before = snap();

    GridArrayDialog* dialog = openGrid();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(control<QCheckBox>(dialog, "cbVirtualArray")->isChecked());
    setCounts(dialog, 3, 2);
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Array"));
    ASSERT_NE(rect->arrayUser, nullptr);
    ArrayShape* array = rect->arrayUser;
    EXPECT_TRUE(doc().ContainsShape(array));
    EXPECT_EQ(array->params.numCols, 3);
    EXPECT_EQ(array->params.numRows, 2);
    const DocumentSnapshot created = snap();

    undoHistory().undo();
    EXPECT_EQ(snap(), before) << "the source stays, the array goes";
    EXPECT_EQ(rect->arrayUser, nullptr);
    undoHistory().redo();
    EXPECT_EQ(snap(), created);

    // Edit Array on it: no select and group boxes; Cancel gives the old parameters back.
    select({rect});
    GridArrayDialog* editor = openGrid("actionEdit_Array");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isEditing());
    EXPECT_TRUE(control<QCheckBox>(editor, "cbSelectResults")->isHidden());
    EXPECT_TRUE(control<QCheckBox>(editor, "cbGroupResults")->isHidden());
    EXPECT_EQ(control<QSpinBox>(editor, "sbCols")->value(), 3);
    setCounts(editor, 5, 4);
    EXPECT_EQ(array->params.numCols, 5) << "the edit shows in the drawing";
    press(editor, QDialogButtonBox::Cancel);
    EXPECT_EQ(array->params.numCols, 3);
    EXPECT_EQ(array->params.numRows, 2);
    select({});
    undoHistory().clear();
    select({rect});
    const DocumentSnapshot edited = snap();

    // 1 x 1 is no array: the question, then Yes removes it as one step.
    editor = openGrid("actionEdit_Array");
    ASSERT_NE(editor, nullptr);
    setCounts(editor, 1, 1);
    answerYes = false;
    press(editor, QDialogButtonBox::Ok);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid virtual array size")});
    ASSERT_EQ(windowParts(*window).modelessDialog(), editor) << "No returns to the dialog";
    answerYes = true;
    press(editor, QDialogButtonBox::Ok);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Remove Array Shapes"));
    EXPECT_EQ(rect->arrayUser, nullptr);
    EXPECT_FALSE(doc().ContainsShape(array));
    undoHistory().undo();
    EXPECT_EQ(snap(), edited);
}

// A 10 mm wide source: the columns that fill a typed total width.
TEST_F(GridArrayWindow, TotalWidthGivesTheColumnCount)
{
    prefs->GridArray_CreateVirtual = false;
    RectShape* rect = addRect(0, 0, 10, 10);
    select({rect});
    GridArrayDialog* dialog = openGrid();
    ASSERT_NE(dialog, nullptr);
    auto* total = control<QDoubleSpinBox>(dialog, "sbTotalWidth");
    auto* spacing = control<QDoubleSpinBox>(dialog, "sbColSpacing");
    const struct {
        double total;
        bool centres;
        double spacing;
        int columns;
    } rows[] = {
        {100, false, 5, 7}, {100, true, 15, 7}, {10, false, 5, 1},
        {100, false, -10, 200}, // a pitch of zero: the largest count, no undefined conversion
        {100, false, -5, 19},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.total << (row.centres ? " centres " : " edges ") << row.spacing);
        control<QRadioButton>(dialog, row.centres ? "rbColSpaceCenters" : "rbColSpaceEdges")->click();
        spacing->setValue(row.spacing);
        {
            const QSignalBlocker quiet(total);
            total->setValue(1.0);
        }
        total->setValue(row.total);
        EXPECT_EQ(control<QSpinBox>(dialog, "sbCols")->value(), row.columns);
        EXPECT_DOUBLE_EQ(total->value(), row.total) << "the typed total stays";
    }
    EXPECT_EQ(GridArrayDialog::countFromTotal(100, 1e-9, 10, true), GridArrayDialog::maxCount);
    EXPECT_EQ(GridArrayDialog::countFromTotal(100, -10 + 1e-12, 10, false), GridArrayDialog::maxCount);
    press(dialog, QDialogButtonBox::Cancel);
}

TEST_F(GridArrayWindow, SpacingModeKeepsTheCopiesAndShiftByHalfMovesOddColumns)
{
    prefs->GridArray_CreateVirtual = false;
    RectShape* rect = addRect(0, 0, 20, 10);
    select({rect});
    GridArrayDialog* dialog = openGrid();
    ASSERT_NE(dialog, nullptr);
    auto* spacing = control<QDoubleSpinBox>(dialog, "sbColSpacing");
    spacing->setValue(5.0);
    control<QDoubleSpinBox>(dialog, "sbRowSpacing")->setValue(5.0);
    setCounts(dialog, 2, 2);
    const auto boundsOf = [&] {
        QList<Rect2> out;
        for (Shape* s : plainShapes())
            out.append(s->Bounds());
        std::sort(out.begin(), out.end(), [](const Rect2& a, const Rect2& b) {
            return std::pair(a.x, a.y) < std::pair(b.x, b.y);
        });
        return out;
    };
    const QList<Rect2> edges = boundsOf();

    control<QRadioButton>(dialog, "rbColSpaceCenters")->click();
    EXPECT_DOUBLE_EQ(spacing->value(), 25.0);
    const QList<Rect2> centres = boundsOf();
    ASSERT_EQ(centres.size(), edges.size());
    for (qsizetype i = 0; i < edges.size(); ++i)
        EXPECT_TRUE(boundsNear(centres[i], edges[i], 1e-3f)) << i;

    // Odd columns move by half the row pitch (10 + 5) / 2.
    auto* shiftHalf = control<QCheckBox>(dialog, "cbColShiftHalf");
    shiftHalf->click();
    EXPECT_FALSE(control<QDoubleSpinBox>(dialog, "sbColShift")->isEnabled());
    const QList<Rect2> shifted = boundsOf();
    ASSERT_EQ(shifted.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        const bool oddColumn = edges[i].x > 10.0f;
        EXPECT_NEAR(shifted[i].x, edges[i].x, 1e-3f);
        EXPECT_NEAR(shifted[i].y - edges[i].y, oddColumn ? 7.5f : 0.0f, 1e-3f) << i;
    }
    press(dialog, QDialogButtonBox::Cancel);
}

} // namespace
