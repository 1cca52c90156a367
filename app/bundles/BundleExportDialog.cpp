#include "bundles/BundleExportDialog.h"

#include "ui_BundleDialog.h"

#include "bundles/BundleImages.h"
#include "bundles/BundlePreferences.h"
#include "bundles/BundleProgress.h"
#include "bundles/BundleWriting.h"
#include "bundles/DeviceBundleForm.h"
#include "bundles/ZipWriterAction.h"
#include "io/ZipActionModel.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"

#include "base/JsonValueHelpers.h"
#include "cutsettings/CutLibrary.h"
#include "device/UserDevice.h"
#include "document/ArtLibrary.h"
#include "document/BundleManifest.h"
#include "image/Base64Png.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>

namespace {

using namespace Qt::Literals::StringLiterals;

QByteArray exportedSettingsEntry(const Preferences* prefs)
{
    const QJsonObject settings = prefs ? exportedPreferences(prefs->toJson()) : QJsonObject();
    return QJsonDocument(settings).toJson(QJsonDocument::Indented);
}

QString settingsFile(const QString& name)
{
    return QDir(settingsFolder()).filePath(name);
}

void setItemKind(ZipAction& item, const QString& group, const QString& action, const QString& icon)
{
    item.values.insert(u"group"_s, group);
    item.values.insert(u"action"_s, action);
    item.values.insert(u"icon"_s, icon);
}

QString applicationGroup()
{
    return BundleExportDialog::tr("Application");
}

} // namespace

BundleExportDialog::BundleExportDialog(QWidget* parent, bool vendor, const Preferences* prefs)
    : QDialog(parent), form(std::make_unique<Ui::BundleDialog>()), vendorMode(vendor), prefs(prefs)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    form->setupUi(this);
    if (vendorMode) {
        auto* splitter = new QSplitter(Qt::Vertical, this);
        splitter->addWidget(form->saVendorInfo);
        splitter->addWidget(form->fVendorTools);
        splitter->addWidget(form->tvBundle);
        splitter->setCollapsible(1, false);
        form->verticalLayout->insertWidget(0, splitter);
        loadVendorInfo();
    } else {
        form->saVendorInfo->hide();
        form->fVendorTools->hide();
    }
    setupBundleTree(form->tvBundle, new ZipActionModel(this));
    connect(model, &ZipActionModel::rowChecked, this, [this](const QModelIndex& index, bool) {
        if (const ZipAction* item = model->item(index))
            updateLinkChecks(*item);
    });
    connect(form->pbSelectAll, &QPushButton::clicked, this, [this] { setAllChecks(true); });
    connect(form->pbSelectNone, &QPushButton::clicked, this, [this] { setAllChecks(false); });
}

BundleExportDialog::~BundleExportDialog() = default;

void BundleExportDialog::showEvent(QShowEvent* event)
{
    form->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    setWindowTitle(vendorMode ? tr("Export Vendor Bundle") : tr("Export Bundle"));
    refreshItems();
    QDialog::showEvent(event);
}

void BundleExportDialog::refreshItems()
{
    clearBundleItems(*model);
    if (!vendorMode) {
        addSettingsItem();
        addApplicationFile(settingsFile(u"hotkeys.json"_s), tr("Hotkeys"), u"import-hotkeys"_s, u"filetype:hotkeys"_s);
        addApplicationFile(settingsFile(u"presets/image_presets.qvimg"_s), tr("Image Presets"),
                           u"import-imagepresets"_s, u"filetype:image-presets"_s);
        addApplicationFile(settingsFile(u"presets/material_test_presets.qvmt"_s), tr("Material Test Presets"),
                           u"import-materialtestpresets"_s, u"filetype:materialtest-presets"_s);
    }
    if (focusDevice) {
        addDeviceItem(*focusDevice);
    } else if (prefs) {
        for (const UserDevice* device : prefs->DeviceList) {
            if (device)
                addDeviceItem(*device);
        }
    }
    addMaterialLibraryItems();
    if (!vendorMode)
        addArtLibraryItems();
    UpdateLinkStatus(*model);
    form->tvBundle->collapseAll();
    form->tvBundle->expandToDepth(0);
}

void BundleExportDialog::addSettingsItem()
{
    auto item = ZipWriterDataAction(u"Settings"_s, tr("Settings"), u"settings."_s + bundle::preferencesExtension,
                                    settingsFile(u"prefs.ini"_s), exportedSettingsEntry(prefs));
    setItemKind(*item, applicationGroup(), u"import-settings"_s, u"filetype:preferences"_s);
    if (focusDevice)
        item->values.insert(u"checked"_s, false);
    findOrAddBundleItem(*model, std::move(item), applicationGroup());
}

void BundleExportDialog::addApplicationFile(const QString& path, const QString& name, const QString& action,
                                            const QString& icon)
{
    if (!QFileInfo(path).isFile())
        return;
    auto item = ZipWriterFileAction(path, path);
    item->values.insert(u"name"_s, name);
    setItemKind(*item, applicationGroup(), action, icon);
    if (focusDevice)
        item->values.insert(u"checked"_s, false);
    findOrAddBundleItem(*model, std::move(item), applicationGroup());
}

void BundleExportDialog::addDeviceItem(const UserDevice& device)
{
    QString icon;
    readJsonString(device.Settings, "DeviceIcon"_L1, icon);
    QJsonObject object = deviceBundleForm(device);
    dropDeviceFolders(object);
    if (vendorMode && icon.isEmpty()) {
        icon = rescaleBase64Png(vendorInfo.value(u"device_png"_s).toString(), QSize(64, 64));
        QJsonObject settings = object.value(u"Settings"_s).toObject();
        settings.insert(u"DeviceIcon"_s, icon);
        object.insert(u"Settings"_s, settings);
    }
    auto item = ZipWriterDeviceAction(device.DisplayName, device.DisplayName,
                                      device.GUID + u'.' + bundle::deviceExtension, tr("Corvane Device"), object);
    const QString group = tr("Devices");
    setItemKind(*item, group, u"import-device"_s, u"protocol:"_s + device.Name);
    if (vendorMode)
        item->values.insert(u"checked"_s, false);
    const QFileInfo library(device.LastDevLibraryPath);
    if (!device.LastDevLibraryPath.isEmpty() && library.isFile()) {
        item->values.insert(u"link-path"_s, device.LastDevLibraryPath);
        item->values.insert(u"link-name"_s, library.completeBaseName());
        item->values.insert(u"link-filename"_s, library.fileName());
        item->values.insert(u"link-icon"_s, u"filetype:material-library"_s);
        CutLibrary cuts;
        if (cuts.load(device.LastDevLibraryPath) && !cuts.displayName.isEmpty())
            item->values.insert(u"link-name"_s, cuts.displayName);
    }
    if (const QImage picture = imageFromBase64Png(icon); !icon.isEmpty() && !picture.isNull())
        item->values.insert(u"icon-pixmap"_s, picture.scaledToHeight(32, Qt::SmoothTransformation));
    findOrAddBundleItem(*model, std::move(item), group);
}

void BundleExportDialog::addMaterialLibraryItems()
{
    if (!prefs)
        return;
    const QString group = tr("Material Libraries");
    for (const QString& path : prefs->MaterialLibraries) {
        CutLibrary library;
        if (!library.load(path))
            continue;
        auto item = ZipWriterFileAction(path, path);
        if (!library.displayName.isEmpty())
            item->values.insert(u"name"_s, library.displayName);
        setItemKind(*item, group, u"import-cutlib"_s, u"filetype:material-library"_s);
        if (vendorMode || focusDevice)
            item->values.insert(u"checked"_s, false);
        findOrAddBundleItem(*model, std::move(item), group);
    }
}

void BundleExportDialog::addArtLibraryItems()
{
    const QString group = tr("Art Libraries");
    for (int i = 0; i < artLibraryCount(); ++i) {
        const ArtLibrary* library = artLibraryAt(i);
        if (!library || library->path.isEmpty())
            continue;
        auto item = ZipWriterFileAction(library->path, library->path);
        item->values.insert(u"name"_s, library->name);
        setItemKind(*item, group, u"import-artlib"_s, u"filetype:art-library"_s);
        if (focusDevice)
            item->values.insert(u"checked"_s, false);
        findOrAddBundleItem(*model, std::move(item), group);
    }
}

void BundleExportDialog::updateLinkChecks(const ZipAction& item)
{
    const QString path = item.values.value(u"path"_s).toString();
    if (path.isEmpty())
        return;
    std::vector<ZipAction*> linked;
    findBundleItems(model->root(), u"link-path"_s, path, linked);
    for (ZipAction* device : linked) {
        device->values.insert(u"link-checked"_s, item.values.value(u"checked"_s).toBool());
        bundleItemChanged(*model, *device);
    }
}

void BundleExportDialog::setAllChecks(bool checked)
{
    forEachBundleItem(model->root(), [&](ZipAction& item) {
        if (!item.values.value(u"checkable"_s).toBool())
            return;
        item.values.insert(u"checked"_s, checked);
        bundleItemChanged(*model, item);
        updateLinkChecks(item);
    });
}

void BundleExportDialog::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    if (vendorMode) {
        static const char* const required[] = {"vendor_name", "vendor_about", "vendor_url",
                                               "support_url", "support_email", "banner_png"};
        for (const char* key : required) {
            if (vendorInfo.value(QLatin1String(key)).toString().isEmpty()) {
                showWarningMessage(tr("Vendor Info"), tr("Some vendor information fields are still empty"), false,
                                   false, this);
                return;
            }
        }
    }
    const QString path = chooseExportFile();
    if (path.isEmpty() || !ExportBundle(path))
        return;
    QDialog::done(result);
}

QString BundleExportDialog::chooseExportFile()
{
    QString folder = prefs ? prefs->LastExportPath : QString();
    if (folder.isEmpty())
        folder = documentsFolderPath();
    const QString product = appProductName();
    const QString extension =
        QString::fromLatin1(vendorMode ? bundle::vendorBundleExtension : bundle::bundleExtension);
    const QString filter = vendorMode ? tr("%1 Vendor Bundle (*.%2)").arg(product, extension)
                                      : tr("%1 Bundle (*.%2)").arg(product, extension);
    const QString caption = vendorMode ? tr("Export %1 Vendor Bundle").arg(product) : tr("Export %1 Bundle").arg(product);
    int filterIndex = 0;
    const QStringList chosen =
        showFileDialog(this, caption, {filter}, filterIndex, folder, SaveFile, QString(), extension);
    return chosen.value(0);
}

bool BundleExportDialog::ExportBundle(const QString& path)
{
    const QList<BundleEntry> entries = bundleEntries(*model);
    QProgressDialog progress(parentWidget() ? parentWidget()->window() : this);
    setupBundleProgress(progress, tr("Exporting Bundle"));
    const QString vendorFile = settingsFile(QString::fromLatin1(bundle::vendorEntryName));
    const BundleWriteResult result =
        writeBundle(path, entries, vendorMode && QFileInfo(vendorFile).isFile() ? vendorFile : QString(),
                    [&progress](quint64 done, quint64 total) { setBundleProgress(progress, done, total); });
    progress.close();
    if (result.written)
        return true;
    const QString file = QDir::toNativeSeparators(path).toHtmlEscaped();
    const QString text =
        result.failedEntry.isEmpty()
            ? tr("The bundle <b>%1</b> could not be written.").arg(file)
            : tr("<b>%1</b> could not be read, so the bundle <b>%2</b> was not written. Uncheck it to export the rest.")
                  .arg(result.failedEntry.toHtmlEscaped(), file);
    showCriticalMessage(windowTitle(), text, false, false, this);
    return false;
}
