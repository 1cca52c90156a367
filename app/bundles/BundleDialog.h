#pragma once

class QTreeView;
class ZipActionModel;

// What the bundle export and import dialogs share: the item model of their
// tree, shown with the model's icons at one and a half lines of the tree's
// font and the columns' widths.
class BundleDialog
{
public:
    BundleDialog() = default;
    BundleDialog(const BundleDialog&) = delete;
    BundleDialog& operator=(const BundleDialog&) = delete;
    virtual ~BundleDialog() = default;

    ZipActionModel* itemModel() const { return model; }

protected:
    // Gives the tree the model (owned by the dialog that made it).
    void setupBundleTree(QTreeView* tree, ZipActionModel* itemModel);

    ZipActionModel* model = nullptr;
};
