#include "propertybrowser/PropertyModel.h"
#include "propertybrowser/PropertyTree.h"

#include "Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

// The property tree on its real view and editors.

namespace {

// The colour at the middle of the switch picture a value cell shows.
QColor switchColour(const PropertyTree& tree, PropertyItem* item)
{
    const QModelIndex cell = tree.model()->indexOf(item, PropertyModel::ValueColumn);
    const QIcon icon = qvariant_cast<QIcon>(tree.model()->data(cell, Qt::DecorationRole));
    const QImage image = icon.pixmap(16, 16).toImage();
    EXPECT_EQ(image.size(), QSize(16, 16));
    // The track beside the knob: left for "on", right for "off".
    const bool on = item->value().toBool();
    return image.pixelColor(on ? 4 : 11, 8);
}

} // namespace

TEST(PropertyTree, BoolRowShowsGreenSwitchWhenOnAndRedWhenOffAndTheCheckBoxTogglesIt)
{
    PropertyTree tree;
    tree.resize(360, 160);
    PropertyItem* group = tree.createProperty(PropertyItem::Type::Group, "Homing");
    PropertyItem* flag = tree.createProperty(PropertyItem::Type::Bool, "Homing cycle");
    tree.addProperty(group);
    tree.addSubProperty(group, flag);
    tree.show();
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));

    const QColor off = switchColour(tree, flag);
    EXPECT_GT(off.red(), off.green() + 60) << off.name().toStdString();
    EXPECT_EQ(tree.model()->data(tree.model()->indexOf(flag, 1), Qt::DisplayRole).toString(), "False");
    EXPECT_TRUE(saveScreenshot(tree, "property-tree-bool-off"));

    // The user opens the value cell and clicks the check box.
    QSignalSpy changes(&tree, &PropertyTree::valueChanged);
    const QModelIndex cell = tree.model()->indexOf(flag, PropertyModel::ValueColumn);
    tree.view()->setCurrentIndex(cell);
    tree.view()->edit(cell);
    auto* box = qobject_cast<QCheckBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(1).toBool(), true);
    EXPECT_EQ(box->text(), "True");
    QTest::keyClick(box, Qt::Key_Return);

    const QColor on = switchColour(tree, flag);
    EXPECT_GT(on.green(), on.red() + 60) << on.name().toStdString();
    EXPECT_EQ(tree.model()->data(cell, Qt::DisplayRole).toString(), "True");
    EXPECT_TRUE(saveScreenshot(tree, "property-tree-bool-on"));
}

TEST(PropertyTree, NumbersAreClampedAndAnUnchangedValueIsNotAnnounced)
{
    PropertyTree tree;
    PropertyItem* whole = tree.createProperty(PropertyItem::Type::Int, "Debounce");
    tree.setAttribute(whole, "minimum", 0);
    tree.setAttribute(whole, "maximum", 1000);
    PropertyItem* real = tree.createProperty(PropertyItem::Type::Double, "Rate");
    tree.setAttribute(real, "minimum", 0.5);
    tree.setAttribute(real, "maximum", 10.0);
    tree.setAttribute(real, "decimals", 2);
    PropertyItem* choice = tree.createProperty(PropertyItem::Type::Enum, "Report");
    tree.setAttribute(choice, "enumNames", QStringList{"Low", "High"});
    tree.addProperty(whole);
    tree.addProperty(real);
    tree.addProperty(choice);

    QSignalSpy changes(&tree, &PropertyTree::valueChanged);
    tree.setValue(whole, 5000);
    EXPECT_EQ(whole->value().toInt(), 1000);
    tree.setValue(whole, 5000); // clamps to the same 1000: no change
    tree.setValue(whole, 1000);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 1000);

    tree.setValue(real, -3.0);
    EXPECT_DOUBLE_EQ(real->value().toDouble(), 0.5);
    tree.setValue(choice, 7);
    EXPECT_EQ(choice->value().toInt(), 1);
    EXPECT_EQ(choice->valueText(), "High");
    // The real row already held its minimum (set with the range): no change.
    EXPECT_EQ(changes.count(), 2);

    // A narrower range clamps the value it holds.
    tree.setAttribute(whole, "maximum", 200);
    EXPECT_EQ(whole->value().toInt(), 200);
}

TEST(PropertyTree, SpinBoxEditorTakesTheRangeAndCommitsOnEnter)
{
    PropertyTree tree;
    PropertyItem* whole = tree.createProperty(PropertyItem::Type::Int, "Debounce");
    tree.setAttribute(whole, "maximum", 1000);
    tree.addProperty(whole);
    PropertyItem* text = tree.createProperty(PropertyItem::Type::String, "Unit");
    tree.setAttribute(text, "readOnly", true);
    tree.setValue(text, "mm");
    tree.addProperty(text);
    tree.show();
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));

    const QModelIndex cell = tree.model()->indexOf(whole, PropertyModel::ValueColumn);
    tree.view()->setCurrentIndex(cell);
    tree.view()->edit(cell);
    auto* box = tree.view()->viewport()->findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    EXPECT_EQ(box->maximum(), 1000);
    box->setValue(4321);
    EXPECT_EQ(box->value(), 1000); // the editor's range holds too
    // Moving on commits the editor.
    tree.view()->setCurrentIndex(tree.model()->indexOf(text, PropertyModel::NameColumn));
    EXPECT_EQ(whole->value().toInt(), 1000);

    // Read-only text refuses a new value from the model's editing path.
    EXPECT_FALSE(tree.model()->setData(tree.model()->indexOf(text, 1), "in", Qt::EditRole));
    EXPECT_EQ(text->value().toString(), "mm");
}

TEST(PropertyTree, ExpandedIsTheUsersSignalAndClearEmptiesTheTree)
{
    PropertyTree tree;
    PropertyItem* group = tree.createProperty(PropertyItem::Type::Group, "Vendor");
    PropertyItem* child = tree.createProperty(PropertyItem::Type::Bool, "Flag");
    QSignalSpy opened(&tree, &PropertyTree::expanded);
    tree.addProperty(group);
    tree.addSubProperty(group, child);
    tree.setExpanded(group, false);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_FALSE(tree.isExpanded(group));

    tree.view()->expand(tree.model()->indexOf(group)); // as a click on the arrow does
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<PropertyItem*>(), group);

    tree.clear();
    EXPECT_EQ(tree.model()->rowCount(), 0);
}
