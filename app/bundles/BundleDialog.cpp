#include "bundles/BundleDialog.h"

#include "io/ZipActionModel.h"

#include <QFontMetrics>
#include <QTreeView>

void BundleDialog::setupBundleTree(QTreeView* tree, ZipActionModel* itemModel)
{
    model = itemModel;
    model->loadIcons(int(1.5 * QFontMetrics(tree->font()).height()));
    tree->setModel(model);
    const int widths[] = {300, 100, 40, 200};
    for (int column = 0; column < 4; ++column)
        tree->setColumnWidth(column, widths[column]);
}
