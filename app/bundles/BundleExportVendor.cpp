// The vendor information page of the bundle export dialog: the read-only
// page and its editor, over "vendor.json" in the settings folder.
#include "bundles/BundleExportDialog.h"
#include "base/FileContents.h"

#include "ui_BundleDialog.h"

#include "bundles/BundleImages.h"
#include "bundles/VendorRows.h"
#include "messages/MessageBoxes.h"
#include "theme/SettingsFolder.h"
#include "widgets/FileDialog.h"

#include "document/BundleManifest.h"
#include "image/Base64Png.h"

#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int vendorValueWidth = 500;
const QSize bannerMinimum(256, 128);
const QSize bannerMaximum(1024, 512);
const QSize bannerShown(512, 128);
const QSize deviceMinimum(64, 64);
const QSize deviceMaximum(256, 256);

QString vendorFilePath()
{
    return QDir(settingsFolder()).filePath(u"vendor.json"_s);
}

QString chooseImageFile(QWidget* parent)
{
    return openFilesDialog(parent, BundleExportDialog::tr("Import Image File"), BundleExportDialog::tr("PNG File (*.png)"),
                           documentsFolderPath(), OpenOneFile, QString(), QString())
        .value(0);
}

QLabel* boldCaption(const QString& caption)
{
    auto* label = new QLabel(u"<b>%1:</b>"_s.arg(caption));
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

void BundleExportDialog::loadVendorInfo()
{
    QFile file(vendorFilePath());
    if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
        const QJsonDocument document = QJsonDocument::fromJson(file.read(bundle::smallEntryLimit));
        if (document.isObject())
            vendorInfo = document.object();
    }
    showVendorInfo(vendorInfo);
}

void BundleExportDialog::clearVendorArea()
{
    for (QWidget* area : {form->wVendorContents, static_cast<QWidget*>(form->fVendorTools)}) {
        for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
    }
    for (QLayout* layout : {static_cast<QLayout*>(form->verticalLayout_2), static_cast<QLayout*>(form->horizontalLayout_2)}) {
        while (QLayoutItem* item = layout->takeAt(0))
            delete item;
    }
    editor.reset();
}

void BundleExportDialog::fitVendorArea()
{
    QScrollArea* area = form->saVendorInfo;
    const QSize hint = area->sizeHint();
    area->resize(area->width(), hint.height());
    area->setMinimumSize(hint.width(), std::max(hint.height(), 240));
}

void BundleExportDialog::showVendorInfo(const QJsonObject& info)
{
    clearVendorArea();
    auto* banner = new QLabel(form->wVendorContents);
    banner->setAlignment(Qt::AlignCenter);
    const QString bannerText = info.value(u"banner_png"_s).toString();
    if (!bannerText.isEmpty()) {
        bannerImage = imageFromBase64Png(bannerText);
        banner->setPixmap(QPixmap::fromImage(bannerImage.scaled(bannerShown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        banner->setMinimumSize(bannerShown);
    } else {
        banner->setTextFormat(Qt::RichText);
        banner->setText(u"<span style=\"color:red;\">&lt;"_s + tr("no banner image").toHtmlEscaped() + u"&gt;</span>"_s);
    }
    const VendorRowFallbacks fallbacks{tr("<no vendor name>"),  tr("<no vendor about>"),   tr("<no website url>"),
                                       tr("<no resources url>"), tr("<no email address>"), QString()};
    QFrame* frame = vendorRowsFrame(info, fallbacks, vendorValueWidth);
    form->verticalLayout_2->addWidget(banner);
    form->verticalLayout_2->addWidget(hCenteredWidget(form->wVendorContents, frame));
    form->verticalLayout_2->addStretch(1);
    if (vendorMode) {
        form->saVendorInfo->setMinimumSize(0, 0);
        form->horizontalLayout_2->addStretch(1);
        auto* edit = new QPushButton(tr("Edit Vendor Info"), form->fVendorTools);
        edit->setObjectName(u"pbEditVendorInfo"_s);
        form->horizontalLayout_2->addWidget(edit);
        connect(edit, &QPushButton::clicked, this, [this, info] { editVendorInfo(info); });
    }
    fitVendorArea();
}

void BundleExportDialog::setTreeShown(bool shown)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{form->buttonBox, form->pbSelectAll, form->pbSelectNone,
                                                           form->tvBundle})
        widget->setVisible(shown);
}

QLabel* BundleExportDialog::addPicturePicker(QFormLayout* layout, const QString& caption, const QString& buttonText,
                                             QImage& picture, const QString& base64, bool square)
{
    auto* button = new QPushButton(buttonText + u"..."_s);
    button->setObjectName(square ? u"pbDeviceImage"_s : u"pbBannerImage"_s);
    auto* preview = new QLabel;
    preview->setObjectName(square ? u"lblDevicePreview"_s : u"lblBannerPreview"_s);
    preview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    preview->setMinimumWidth(100);
    preview->setPixmap(QPixmap::fromImage(picture));
    auto* information = new QLabel(imageSizeText(picture, base64));
    information->setObjectName(square ? u"lblDeviceSize"_s : u"lblBannerSize"_s);
    layout->addRow(boldCaption(caption), button);
    layout->addRow(QString(), preview);
    layout->addRow(QString(), information);
    connect(button, &QPushButton::clicked, this, [this, &picture, preview, information, square] {
        const QString path = chooseImageFile(this);
        if (path.isEmpty())
            return;
        picture = square ? loadSquareImageInRange(path, deviceMinimum, deviceMaximum, picture, preview)
                         : loadImageInRange(path, bannerMinimum, bannerMaximum, picture, preview);
        information->setText(imageSizeText(picture, QString()));
    });
    return preview;
}

void BundleExportDialog::editVendorInfo(const QJsonObject& info)
{
    setTreeShown(false);
    clearVendorArea();
    editor = std::make_unique<VendorEditor>();
    auto* frame = new QFrame(form->wVendorContents);
    auto* layout = new QFormLayout(frame);
    layout->setLabelAlignment(Qt::AlignRight);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const auto addLine = [&](const QString& caption, const QString& key) {
        auto* line = new QLineEdit(info.value(key).toString());
        line->setObjectName(u"le_"_s + key);
        layout->addRow(boldCaption(caption), line);
        editor->lines.append({key, line});
    };
    addLine(tr("Vendor Name"), u"vendor_name"_s);
    editor->about = new QPlainTextEdit(info.value(u"vendor_about"_s).toString());
    editor->about->setObjectName(u"te_vendor_about"_s);
    layout->addRow(boldCaption(tr("About Text")), editor->about);
    addLine(tr("WebSite URL"), u"vendor_url"_s);
    addLine(tr("Support Page URL"), u"support_url"_s);
    addLine(tr("Support Email"), u"support_email"_s);
    addLine(tr("Community Page URL"), u"community_url"_s);
    addLine(tr("Menu Title"), u"vendor_menu"_s);
    const QString banner = info.value(u"banner_png"_s).toString();
    bannerImage = imageFromBase64Png(banner);
    addPicturePicker(layout, tr("Banner Image PNG"), tr("Choose 256x128 to 1024x512 PNG File"), bannerImage, banner, false);
    const QString device = info.value(u"device_png"_s).toString();
    deviceImage = imageFromBase64Png(device);
    addPicturePicker(layout, tr("Device Icon PNG"), tr("Choose 64x64 to 256x256 Square PNG File"), deviceImage, device, true);
    form->verticalLayout_2->addWidget(frame);
    form->horizontalLayout_2->addStretch(1);
    auto* save = new QPushButton(tr("Save Vendor Info"), form->fVendorTools);
    save->setObjectName(u"pbSaveVendorInfo"_s);
    form->horizontalLayout_2->addWidget(save);
    connect(save, &QPushButton::clicked, this, &BundleExportDialog::saveVendorInfo);
    fitVendorArea();
}

void BundleExportDialog::saveVendorInfo()
{
    if (!editor)
        return;
    QJsonObject info;
    for (const auto& [key, line] : editor->lines)
        info.insert(key, line->text());
    info.insert(u"vendor_about"_s, editor->about->toPlainText());
    info.insert(u"banner_png"_s, imageToBase64Png(bannerImage));
    info.insert(u"device_png"_s, imageToBase64Png(deviceImage));
    QSaveFile file(vendorFilePath());
    const QByteArray bytes = QJsonDocument(info).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
        showWarningMessage(tr("Vendor Info"),
                           tr("The vendor information could not be saved to <b>%1</b>. It is still in the editor.")
                               .arg(QDir::toNativeSeparators(vendorFilePath()).toHtmlEscaped()),
                           false, false, this);
        return;
    }
    setTreeShown(true);
    fitVendorArea();
    vendorInfo = info;
    loadVendorInfo();
    refreshItems();
}
