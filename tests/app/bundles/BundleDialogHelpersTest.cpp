// The pieces the bundle export and import dialogs share: the progress value
// and the import tree's delegate, which leaves every check to the dialog.
#include "bundles/BundleCheckDelegate.h"
#include "bundles/BundleProgress.h"

#include <QProgressDialog>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(BundleProgressValue, ThousandthsOfTheBytesDoneClampedAndUnchangedWithoutATotal)
{
    QProgressDialog progress;
    setupBundleProgress(progress, "Exporting Bundle");
    EXPECT_EQ(progress.labelText(), "Exporting Bundle");
    EXPECT_EQ(progress.maximum(), 1000);
    EXPECT_EQ(progress.minimumDuration(), 300);
    progress.setAutoReset(false); // the toolkit resets a dialog that reaches its end; the value is what counts here
    struct Step {
        quint64 done;
        quint64 total;
        int value;
    };
    const Step steps[] = {{1, 3, 333}, {0, 0, 333}, {50, 100, 500}, {250, 100, 1000}, {10, 0, 1000}, {0, 8, 0}};
    for (const Step& step : steps) {
        setBundleProgress(progress, step.done, step.total);
        EXPECT_EQ(progress.value(), step.value) << step.done << "/" << step.total;
    }
}

TEST(BundleCheckDelegateClicks, AClickOnACheckBoxIsLeftToTheDialog)
{
    QStandardItemModel model;
    auto* checkable = new QStandardItem("Laser");
    checkable->setCheckable(true);
    checkable->setCheckState(Qt::Checked);
    model.appendRow(checkable);
    QTreeView tree;
    tree.setModel(&model);
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QPoint box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree).center();

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
    ASSERT_EQ(checkable->checkState(), Qt::Unchecked) << "the plain delegate toggles";
    tree.setItemDelegate(new BundleCheckDelegate(&tree));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(checkable->checkState(), Qt::Unchecked);
}
