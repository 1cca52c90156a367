#pragma once

#include "bundles/BundleDialog.h"

#include <QDialog>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

#include <memory>

class Preferences;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ZipAction;
struct UserDevice;

namespace Ui {
class BundleDialog;
}

// "Export Bundle": the user checks what goes into a bundle (settings,
// hotkeys, presets, devices, material and art libraries, grouped in a tree)
// and Export writes it. In vendor mode ("Export Vendor Bundle") only devices
// and material libraries are offered, unchecked, and the dialog shows and
// edits the vendor information ("vendor.json" in the settings folder), which
// goes into the bundle with them. Every showing fills the tree afresh. A
// failed export says which file failed, leaves no bundle and stays open.
class BundleExportDialog : public QDialog, private BundleDialog
{
    Q_OBJECT
public:
    // The settings, devices and material libraries offered are those of prefs.
    BundleExportDialog(QWidget* parent, bool vendorMode, const Preferences* prefs);
    ~BundleExportDialog() override;

    // The one device to offer (the device list's Export), checked alone; null
    // offers every device of the preferences. Not owned.
    UserDevice* focusDevice = nullptr;

    void done(int result) override;
    // Fills the tree with the candidates, checked as their kind says.
    void refreshItems();
    // Writes the checked items to path; false, after a message naming what
    // failed, when the bundle could not be written.
    bool ExportBundle(const QString& path);

    using BundleDialog::itemModel;
    const QJsonObject& vendorInformation() const { return vendorInfo; }
    const QImage& bannerPicture() const { return bannerImage; }
    const QImage& devicePicture() const { return deviceImage; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The vendor editor's fields, by their "vendor.json" keys.
    struct VendorEditor {
        QList<std::pair<QString, QLineEdit*>> lines;
        QPlainTextEdit* about = nullptr;
    };

    QString chooseExportFile();
    void updateLinkChecks(const ZipAction& item);
    void setAllChecks(bool checked);

    void addSettingsItem();
    void addApplicationFile(const QString& path, const QString& name, const QString& action, const QString& icon);
    void addDeviceItem(const UserDevice& device);
    void addMaterialLibraryItems();
    void addArtLibraryItems();

    void loadVendorInfo();
    void showVendorInfo(const QJsonObject& info);
    void editVendorInfo(const QJsonObject& info);
    void saveVendorInfo();
    void clearVendorArea();
    void fitVendorArea();
    void setTreeShown(bool shown);
    QLabel* addPicturePicker(QFormLayout* layout, const QString& caption, const QString& buttonText,
                             QImage& picture, const QString& base64, bool square);

    std::unique_ptr<Ui::BundleDialog> form;
    const bool vendorMode;
    const Preferences* prefs;
    QJsonObject vendorInfo;
    QImage bannerImage;
    QImage deviceImage;
    std::unique_ptr<VendorEditor> editor;
};
