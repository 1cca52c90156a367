#pragma once

#include "bundles/BundleDialog.h"
#include "bundles/ItemImportResult.h"

#include <QDialog>
#include <QJsonObject>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <memory>

class AppContext;
class ZipAction;
class ZipReader;

namespace Ui {
class BundleImportDialog;
}

// "Bundle Import": opens a settings or vendor bundle, lists what it carries
// as a tree of checkable items (grouped as its manifest says, each with what
// importing it would change) under the vendor's header, and imports the
// checked items when the user presses Import. The archive is outside input:
// an archive or manifest of more entries than an export writes, or an
// archive whose directory is not its only one, is not read; an entry named
// by two items serves the first only (the other is an error); and before
// anything of the user's own is replaced (settings, hotkeys) the dialog asks
// once. A failed item does not stop the run; one message names
// every failed item afterwards, and the dialog still ends accepted.
class BundleImportDialog : public QDialog, private BundleDialog
{
    Q_OBJECT
public:
    // devicesOnly lists only device and library items; uncheckDevices shows
    // the devices unchecked. context receives the import's effects on the
    // window (its saved preferences, the new libraries).
    BundleImportDialog(const QString& path, QWidget* parent, bool devicesOnly, bool uncheckDevices,
                       AppContext& context);
    ~BundleImportDialog() override;

    // Reads the manifest and builds the tree; false (tree empty) when the
    // manifest cannot be read, the bundle is too large or its archive has no
    // single directory (a warning says so for the last two).
    bool ParseBundleManifest();
    // Imports every checked item (Import).
    void ImportSelected();
    // Imports one item by its "action".
    ItemImportResult ImportItem(ZipAction& item);
    QString failedItemText(const ZipAction& item) const;
    // Builds the vendor header, or hides it for an empty vendorInfo.
    void SetupVendorInfo(const QJsonObject& vendorInfo);
    // A click on a row toggles its check (not for "done" rows).
    void ToggleItem(const QModelIndex& index);
    // The devices linked to the item's library follow its check.
    void UpdateLinkedItems(const ZipAction& item);

    using BundleDialog::itemModel;
    const QJsonObject& vendorInformation() const { return vendorInfo; }
    // The names of the items whose import failed in the last run.
    const QStringList& failedItems() const { return failedNames; }

private:
    void setAllChecks(bool checked);
    // The checked items that replace the user's own data, by name.
    QStringList replacedItemNames() const;
    bool archiveTooLarge() const;
    void warnTooLarge();

    const bool devicesOnly;
    const bool uncheckDevices;
    std::unique_ptr<Ui::BundleImportDialog> form;
    QJsonObject vendorInfo;
    std::unique_ptr<ZipReader> reader;
    AppContext& context;
    bool devicesChanged = false;
    QStringList failedNames;
};

// Runs the bundle import dialog modally for the bundle at path; true when it
// ended accepted (Import pressed), false for Cancel.
bool runBundleImport(const QString& path, QWidget* parent, bool devicesOnly, bool uncheckDevices,
                     AppContext& context);
