#include "bundles/BundleImportDialog.h"

#include "ui_BundleImportDialog.h"

#include "bundles/BundleCheckDelegate.h"
#include "bundles/BundleDestinations.h"
#include "bundles/BundleDeviceImport.h"
#include "bundles/BundleImportActions.h"
#include "bundles/BundleProgress.h"
#include "bundles/BundleWriting.h"
#include "bundles/VendorRows.h"
#include "io/ZipActionModel.h"
#include "io/ZipReader.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "prefs/ImportedFirmwarePaths.h"
#include "prefs/Preferences.h"

#include "context/MachineSession.h"
#include "document/BundleManifest.h"
#include "image/Base64Png.h"
#include "context/AppContext.h"
#include "device/LensRecordCheck.h"

#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>

#include <utility>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int importVendorValueWidth = 500;
const QSize importBannerBox(512, 128);

const QString deviceAction = u"import-device"_s;
// The too-large warnings spell the limits out.
static_assert(bundle::maxArchiveEntries == 10000 && bundle::maxManifestEntries == 10000);
static_assert(bundle::totalEntryLimit == quint64(8) << 30);

// The archive: a compiled-in resource (":...") is read into memory, any
// other path opened as a file.
std::unique_ptr<ZipReader> openBundleArchive(const QString& path)
{
    if (!path.startsWith(u':'))
        return std::make_unique<ZipReader>(path);
    QFile resource(path);
    const QByteArray bytes = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    return std::make_unique<ZipReader>(path, bytes);
}

bool listedWhenDevicesOnly(const QString& action)
{
    return action == deviceAction || action == u"import-cutlib" || action == u"import-toollib";
}

bool isImportRow(const ZipAction& item)
{
    return item.values.value(u"class"_s).toString() == u"reader";
}

bool isToggleable(const ZipAction& item)
{
    return item.values.value(u"checkable"_s).toBool() && item.values.value(u"status"_s).toString() != u"done";
}

quint64 itemSize(const ZipAction& item)
{
    return quint64(std::max(0, item.values.value(u"size"_s).toInt()));
}

// The item of one manifest element, evaluated and checked as its status says.
std::unique_ptr<ZipAction> manifestItem(const QJsonObject& entry)
{
    auto item = std::make_unique<ZipAction>(readBundleEntry(entry));
    item->values.insert(u"class"_s, u"reader"_s);
    return item;
}

} // namespace

BundleImportDialog::BundleImportDialog(const QString& path, QWidget* parent, bool onlyDevices, bool uncheck,
                                       AppContext& appContext)
    : QDialog(parent), devicesOnly(onlyDevices), uncheckDevices(uncheck), form(std::make_unique<Ui::BundleImportDialog>()),
      context(appContext)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    form->setupUi(this);
    reader = openBundleArchive(path);

    auto* itemModel = new ZipActionModel(this);
    connect(itemModel, &ZipActionModel::rowChecked, this, [this](const QModelIndex& index, bool) {
        if (const ZipAction* item = model->item(index))
            UpdateLinkedItems(*item);
    });
    setupBundleTree(form->tvBundle, itemModel);
    form->tvBundle->setItemDelegate(new BundleCheckDelegate(form->tvBundle));
    connect(form->tvBundle, &QTreeView::clicked, this, &BundleImportDialog::ToggleItem);

    // A bundle too large to read is not read at all (ParseBundleManifest says so).
    if (!archiveTooLarge()) {
        const QJsonDocument vendor =
            QJsonDocument::fromJson(reader->readEntry(QLatin1String(bundle::vendorEntryName), bundle::smallEntryLimit));
        if (vendor.isObject())
            vendorInfo = vendor.object();
    }
    ParseBundleManifest();
    form->tvBundle->expandAll();
    SetupVendorInfo(vendorInfo);

    connect(form->pbSelectAll, &QPushButton::clicked, this, [this] { setAllChecks(true); });
    connect(form->pbSelectNone, &QPushButton::clicked, this, [this] { setAllChecks(false); });
    // Import ends the dialog itself (accepted) after the run, and stays when
    // the user declines replacing settings: the box's accepted signal is not
    // connected to accept().
    form->buttonBox->addButton(form->pbImport, QDialogButtonBox::AcceptRole);
    connect(form->pbImport, &QPushButton::clicked, this, &BundleImportDialog::ImportSelected);
}

BundleImportDialog::~BundleImportDialog() = default;

bool BundleImportDialog::archiveTooLarge() const
{
    return reader->entryCount() > bundle::maxArchiveEntries || reader->totalSize() > bundle::totalEntryLimit;
}

void BundleImportDialog::warnTooLarge()
{
    const QString text = reader->totalSize() > bundle::totalEntryLimit
                             ? tr("This bundle is too large to be read: its entries come to more than 8 GiB.")
                             : tr("This bundle is too large to be read: it holds more than 10,000 entries.");
    showWarningMessage(tr("Bundle Import"), text, false, false, parentWidget());
}

bool BundleImportDialog::ParseBundleManifest()
{
    if (archiveTooLarge()) {
        warnTooLarge();
        return false;
    }
    if (reader->isOpen() && !reader->hasSingleDirectory()) {
        // Its checks would read another directory than the extraction: nothing of it is read.
        showWarningMessage(tr("Bundle Import"),
                           tr("This bundle cannot be read: its archive holds more than one directory, or one "
                              "that cannot be followed."),
                           false, false, parentWidget());
        return false;
    }
    const QJsonDocument document =
        QJsonDocument::fromJson(reader->readEntry(QLatin1String(bundle::manifestEntryName), bundle::smallEntryLimit));
    const QJsonValue top = document.object().value(u"CorvaneSoftware"_s);
    if (!top.isObject() || !top.toObject().value(u"manifest"_s).isArray())
        return false;
    if (!checkBundleVersion(top.toObject().value(u"version"_s), parentWidget()))
        return false;
    const QJsonArray manifest = top.toObject().value(u"manifest"_s).toArray();
    if (manifest.size() > bundle::maxManifestEntries) {
        warnTooLarge();
        return false;
    }

    QProgressDialog progress(parentWidget());
    setupBundleProgress(progress, tr("Opening Bundle"));
    for (qsizetype n = 0; n < manifest.size(); ++n) {
        setBundleProgress(progress, quint64(n + 1), quint64(manifest.size()));
        if (!manifest.at(n).isObject())
            continue;
        std::unique_ptr<ZipAction> item = manifestItem(manifest.at(n).toObject());
        QVariantMap& values = item->values;
        const QString action = values.value(u"action"_s).toString();
        // Items a devices-only import does not list are not evaluated either.
        if (devicesOnly && !listedWhenDevicesOnly(action))
            continue;
        const QString status = evaluateBundleItem(*reader, *model, *item, vendorInfo, context.preferences());
        values.insert(u"status"_s, status);
        values.insert(u"checkable"_s, true);
        const bool unchecked =
            status == u"clone" || status == u"error" || (uncheckDevices && action == deviceAction);
        values.insert(u"checked"_s, !unchecked);
        const QString group = values.value(u"group"_s).toString();
        findOrAddBundleItem(*model, std::move(item), group.isEmpty() ? tr("Ungrouped") : group);
    }
    UpdateLinkStatus(*model);
    return true;
}

void BundleImportDialog::ToggleItem(const QModelIndex& index)
{
    const QModelIndex nameIndex = index.siblingAtColumn(ZipActionModel::NameColumn);
    const ZipAction* item = model->item(nameIndex);
    if (!nameIndex.isValid() || !item || !isToggleable(*item))
        return;
    const bool checked = item->values.value(u"checked"_s).toBool();
    model->setData(nameIndex, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    bundleItemChanged(*model, *item);
}

void BundleImportDialog::setAllChecks(bool checked)
{
    forEachBundleItem(model->root(), [&](ZipAction& item) {
        if (!isToggleable(item))
            return;
        item.values.insert(u"checked"_s, checked);
        bundleItemChanged(*model, item);
        UpdateLinkedItems(item);
    });
}

void BundleImportDialog::UpdateLinkedItems(const ZipAction& item)
{
    const QString filename = item.values.value(u"filename"_s).toString();
    if (filename.isEmpty())
        return;
    const bool checked = item.values.value(u"checked"_s).toBool();
    std::vector<ZipAction*> linked;
    findBundleItems(model->root(), u"link-filename"_s, filename, linked);
    for (ZipAction* device : linked) {
        device->values.insert(u"link-checked"_s, checked);
        bundleItemChanged(*model, *device);
    }
}

void BundleImportDialog::SetupVendorInfo(const QJsonObject& info)
{
    if (info.isEmpty()) {
        form->saVendorInfo->hide();
        return;
    }
    auto* banner = new QLabel(form->wVendorContents);
    banner->setObjectName(u"lblVendorBanner"_s);
    banner->setAlignment(Qt::AlignCenter);
    const QImage bannerImage = imageFromBase64Png(info.value(u"banner_png"_s).toString());
    if (!bannerImage.isNull()) {
        const QPixmap shown = QPixmap::fromImage(
            bannerImage.scaled(importBannerBox, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        banner->setPixmap(shown);
        banner->setMinimumSize(shown.size());
    }
    VendorRowFallbacks fallbacks;
    fallbacks.name = tr("<no vendor name>");
    QFrame* frame = vendorRowsFrame(info, fallbacks, importVendorValueWidth);
    form->verticalLayout_2->addWidget(banner);
    form->verticalLayout_2->addWidget(hCenteredWidget(form->wVendorContents, frame));
    form->verticalLayout_2->addStretch(1);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"splitVendorInfo"_s);
    splitter->addWidget(form->saVendorInfo);
    splitter->addWidget(form->tvBundle);
    splitter->setSizes({100, 100});
    form->verticalLayout->insertWidget(0, splitter);
}

QStringList BundleImportDialog::replacedItemNames() const
{
    QStringList names;
    forEachBundleItem(model->root(), [&](ZipAction& item) {
        const QVariantMap& values = item.values;
        if (!isImportRow(item) || !values.value(u"checked"_s).toBool() || values.value(u"status"_s) != u"merge"_s)
            return;
        const QString action = values.value(u"action"_s).toString();
        const bool replacesHotkeys =
            action == u"import-hotkeys" && isPathTaken(values.value(u"path"_s).toString());
        if (action == u"import-settings" || replacesHotkeys)
            names.append(values.value(u"name"_s).toString());
    });
    return names;
}

void BundleImportDialog::ImportSelected()
{
    const QStringList replaced = replacedItemNames();
    if (!replaced.isEmpty()) {
        const QString question = tr("Importing replaces these settings of yours:") + u'\n' + replaced.join(u'\n') +
                                 u"\n\n"_s + tr("Replace them?");
        if (!showQuestionMessage(tr("Replace Settings?"), plainAlertText(question), true, false, this))
            return;
    }
    std::vector<ZipAction*> checked;
    quint64 total = 0;
    forEachBundleItem(model->root(), [&](ZipAction& item) {
        if (isImportRow(item) && item.values.value(u"checked"_s).toBool()) {
            checked.push_back(&item);
            total += itemSize(item);
        }
    });

    failedNames.clear();
    {
        QProgressDialog progress(parentWidget());
        setupBundleProgress(progress, tr("Importing Bundle"));
        quint64 done = 0;
        for (ZipAction* item : checked) {
            if (ImportItem(*item) == ItemImportResult::Failed)
                failedNames.append(failedItemText(*item));
            done += itemSize(*item);
            setBundleProgress(progress, done, total);
        }
    }
    if (devicesChanged)
        emit context.machine().deviceProfilesChanged();
    if (!failedNames.isEmpty()) {
        const QString text = tr("These items could not be imported:") + u'\n' + failedNames.join(u'\n');
        showWarningMessage(tr("Bundle Import"), plainAlertText(text), false, false, this);
    }
    if (Preferences* prefs = context.preferences()) {
        const QString note = importedFirmwareNote(std::exchange(prefs->importedFirmwareDropped, QStringList()));
        if (!note.isEmpty())
            showInfoMessage(tr("Bundle Import"), plainAlertText(note), false, false, this);
        const QString lenses =
            refusedCameraRecordsNote(std::exchange(prefs->importedCalibrationsRefused, QStringList()));
        if (!lenses.isEmpty())
            showWarningMessage(tr("Bundle Import"), plainAlertText(lenses), false, false, this);
    }
    accept();
}

// The item's name, and why the archive refused its entry when it did.
QString BundleImportDialog::failedItemText(const ZipAction& item) const
{
    const QString name = item.values.value(u"name"_s).toString();
    const QString reason = ZipReader::faultText(reader->lastFault());
    return reason.isEmpty() ? name : tr("%1: %2").arg(name, reason);
}

ItemImportResult BundleImportDialog::ImportItem(ZipAction& item)
{
    reader->forgetFault();
    const QString action = item.values.value(u"action"_s).toString();
    const QString status = item.values.value(u"status"_s).toString();
    if (status == u"done")
        return ItemImportResult::Unchanged;
    if (action == deviceAction) {
        const Preferences* prefs = context.preferences();
        const qsizetype before = prefs ? prefs->DeviceList.size() : 0;
        const ItemImportResult result = importDeviceItem(*reader, item, model->root(), context.preferences());
        if (prefs && prefs->DeviceList.size() != before)
            devicesChanged = true;
        return result;
    }
    if (status == u"error")
        return ItemImportResult::Unchanged;
    if (action == u"import-settings")
        return importSettingsItem(*reader, item, context);
    if (action == u"import-hotkeys")
        return importHotkeysItem(*reader, item, context);
    if (action == u"import-imagepresets" || action == u"import-materialtestpresets")
        return importPresetsItem(*reader, item);
    if (action == u"import-artlib")
        return importArtLibraryItem(*reader, item, context);
    if (action == u"import-cutlib")
        return importCutLibraryItem(*reader, item, context);
    return ItemImportResult::Unchanged;
}

bool runBundleImport(const QString& path, QWidget* parent, bool devicesOnly, bool uncheckDevices,
                     AppContext& context)
{
    BundleImportDialog dialog(path, parent, devicesOnly, uncheckDevices, context);
    return dialog.exec() == QDialog::Accepted;
}
