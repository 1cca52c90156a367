#include "app/ShapeWindowFixture.h"
#include "MessageCapture.h"
#include "Screenshots.h"

#include "shapedialogs/ShapePropertiesWidget.h"

#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <stdexcept>

namespace {

const QStringList baseRows = {"Cut Order Priority", "Power Scale", "Locked"};

// The "Shape Properties" dock of the real window, shown by its command and
// edited through its own editors.
class ShapePropertiesDock : public ShapeWindowFixture
{
protected:
    void TearDown() override
    {
        designUnits().setMode(0);
        ShapeWindowFixture::TearDown();
    }

    QDockWidget* dock() { return windowParts(*window).shapePropertiesDock(); }
    void showDock()
    {
        form().actionShow_Properties->trigger();
        QCoreApplication::processEvents();
    }
    QGridLayout* grid() { return dock()->findChild<QGridLayout*>(QStringLiteral("gridLayout")); }
    // The row labels from top to bottom.
    QStringList rowNames()
    {
        QStringList names;
        for (int row = 0; row < grid()->rowCount(); ++row)
            if (QLayoutItem* item = grid()->itemAtPosition(row, 0))
                names.append(qobject_cast<QLabel*>(item->widget())->text());
        return names;
    }
    // The editor beside the label.
    template <class Editor>
    Editor* editor(const QString& name)
    {
        for (int row = 0; row < grid()->rowCount(); ++row) {
            QLayoutItem* label = grid()->itemAtPosition(row, 0);
            if (label && qobject_cast<QLabel*>(label->widget())->text() == name)
                return qobject_cast<Editor*>(grid()->itemAtPosition(row, 1)->widget());
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    // Typed over the box's text and confirmed, as a user does.
    static void type(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    int undoSteps() { return int(undoHistory().undoList().count); }
    RectShape* rectWithPriority(float x, int priority)
    {
        RectShape* rect = addRect(x, 0, 10, 10);
        rect->cutOrder = priority;
        return rect;
    }
};

TEST_F(ShapePropertiesDock, DifferentPrioritiesShowMultiAndATypedValueReachesBothAsOneStep)
{
    showDock();
    RectShape* a = rectWithPriority(0, 1);
    RectShape* b = rectWithPriority(20, 2);
    select({a, b});
    auto* priority = editor<QSpinBox>("Cut Order Priority");
    ASSERT_NE(priority, nullptr);
    EXPECT_EQ(priority->text(), "multi");
    // The shared power scale shows its value.
    EXPECT_EQ(editor<QDoubleSpinBox>("Power Scale")->value(), 100.0);
    // The new rows show once the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(priority->isVisible());
    EXPECT_TRUE(saveScreenshot(*dock(), QStringLiteral("shape-properties-dock")));

    const DocumentSnapshot before = snap();
    const int steps = undoSteps();
    type(priority, "5");
    EXPECT_EQ(a->cutOrder, 5);
    EXPECT_EQ(b->cutOrder, 5);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), "Edit Shape Properties");
    EXPECT_EQ(priority->text(), "5");

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(a->cutOrder, 1);
    EXPECT_EQ(b->cutOrder, 2);
    // The values differ again, and the row says so.
    EXPECT_EQ(priority->text(), "multi");
}

// A shape that fails to say how many properties it has shows no rows, and
// the debug log says why.
TEST_F(ShapePropertiesDock, AShapeThatCannotCountItsPropertiesShowsNoRowsAndIsLogged)
{
    struct Broken : RectShape {
        int PropertyCount() const override { throw std::runtime_error("no table"); }
    };
    showDock();
    auto* broken = new Broken;
    broken->SetSize({10, 10});
    doc().AddShape(broken, true);
    MessageCapture log;
    select({broken});
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_TRUE(log.messages().contains("Shape Properties exception: no table")) << log.messages().join("\n").toStdString();
    select({addRect(30, 0, 10, 10)});
    EXPECT_EQ(rowNames().mid(0, 3), baseRows) << "the next selection shows its rows";
}

TEST_F(ShapePropertiesDock, RowsFollowWhatTheSelectionHasInCommon)
{
    showDock();
    CutSetting* toolLayer = layerSettings().at(31);
    toolLayer->subLayers.first().type = CutType_Tool;
    auto* ellipse = new EllipseShape;
    ellipse->SetSize({5, 5});
    doc().AddShape(ellipse, true);
    auto* group = new GroupShape;
    group->AddChild(new RectShape, false);
    group->Update();
    doc().AddShape(group, true);
    auto* onTool = new RectShape;
    onTool->cutSetting = toolLayer;
    doc().AddShape(onTool, true);
    RectShape* rect = addRect(0, 0, 10, 10);
    RectShape* other = addRect(20, 0, 10, 10);
    const QStringList rectRows = baseRows + QStringList{"Width", "Height", "Corner Radius"};

    const struct {
        const char* what;
        QList<Shape*> selection;
        QStringList rows;
    } cases[] = {
        {"nothing", {}, {}},
        {"one rectangle", {rect}, rectRows},
        {"two rectangles", {rect, other}, rectRows},
        {"a rectangle and an ellipse", {rect, ellipse}, baseRows},
        {"a single group", {group}, baseRows},
        {"a shape on a tool layer", {onTool}, QStringList{"Locked", "Width", "Height", "Corner Radius"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selection);
        EXPECT_EQ(rowNames(), c.rows);
    }
}

TEST_F(ShapePropertiesDock, LockingASingleGroupLocksEveryShapeInsideInOneStep)
{
    showDock();
    auto* inner = new GroupShape;
    auto* deep = new RectShape;
    inner->AddChild(deep, false);
    inner->Update();
    auto* group = new GroupShape;
    auto* child = new RectShape;
    group->AddChild(child, false);
    group->AddChild(inner, false);
    group->Update();
    doc().AddShape(group, true);
    select({group});
    const DocumentSnapshot before = snap();
    const int steps = undoSteps();

    auto* locked = editor<QCheckBox>("Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->checkState(), Qt::Unchecked);
    locked->click();
    for (const Shape* shape : std::initializer_list<const Shape*>{group, child, inner, deep})
        EXPECT_TRUE(shape->stateFlags & Shape::Locked);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), "Edit Shape Properties");
    EXPECT_EQ(locked->checkState(), Qt::Checked);

    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(locked->checkState(), Qt::Unchecked);
}

TEST_F(ShapePropertiesDock, MixedLockStatesShowPartlyCheckedAndAClickSettlesThem)
{
    showDock();
    RectShape* a = addRect(0, 0, 10, 10);
    RectShape* b = addRect(20, 0, 10, 10);
    b->stateFlags |= Shape::Locked;
    select({a, b});
    auto* locked = editor<QCheckBox>("Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->checkState(), Qt::PartiallyChecked);
    locked->click();
    EXPECT_TRUE(a->stateFlags & Shape::Locked);
    EXPECT_TRUE(b->stateFlags & Shape::Locked);
    EXPECT_FALSE(locked->isTristate()) << "a settled box has two states";
}

TEST_F(ShapePropertiesDock, OneShapesPowerScaleIsEditedAsOneValueStep)
{
    showDock();
    RectShape* rect = addRect(0, 0, 10, 10);
    select({rect});
    auto* power = editor<QDoubleSpinBox>("Power Scale");
    ASSERT_NE(power, nullptr);
    // Its range, -1 to 100, spans more than 10.
    EXPECT_EQ(power->decimals(), 3);
    const DocumentSnapshot before = snap();
    type(power, "42.5");
    EXPECT_FLOAT_EQ(rect->powerScale, 0.425f);
    EXPECT_EQ(undoHistory().undoText(), "Edit Value");
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
    EXPECT_DOUBLE_EQ(power->value(), 100.0);
}

TEST_F(ShapePropertiesDock, LengthRowsShowAndTakeDisplayUnits)
{
    showDock();
    RectShape* rect = addRect(0, 0, 50.8f, 10);
    select({rect});
    auto* width = editor<QDoubleSpinBox>("Width");
    ASSERT_NE(width, nullptr);
    EXPECT_DOUBLE_EQ(width->value(), 50.8);
    // The window's units switch rebuilds the dock in inches.
    designUnits().setMode(2);
    sendLaserEvent(LE_ControlUnitsChanged);
    width = editor<QDoubleSpinBox>("Width");
    ASSERT_NE(width, nullptr);
    EXPECT_NEAR(width->value(), 2.0, 1e-4);
    type(width, "3");
    EXPECT_NEAR(2.0f * rect->halfSize.x, 76.2f, 1e-3f);
}

TEST_F(ShapePropertiesDock, FollowsTheSelectionAndCatchesUpWhenShown)
{
    RectShape* a = rectWithPriority(0, 3);
    RectShape* b = rectWithPriority(20, 7);
    // Hidden, a selection change only marks the dock.
    ASSERT_FALSE(dock()->isVisible());
    select({a});
    EXPECT_EQ(rowNames(), QStringList{});
    showDock();
    auto* priority = editor<QSpinBox>("Cut Order Priority");
    ASSERT_NE(priority, nullptr);
    EXPECT_EQ(priority->value(), 3);
    // Shown, it follows at once.
    select({b});
    EXPECT_EQ(editor<QSpinBox>("Cut Order Priority")->value(), 7);
    // A change made elsewhere shows too.
    b->cutOrder = 9;
    sendLaserEvent(LE_ShapePropertiesChanged);
    EXPECT_EQ(editor<QSpinBox>("Cut Order Priority")->value(), 9);
    select({});
    EXPECT_EQ(rowNames(), QStringList{});
}

} // namespace
