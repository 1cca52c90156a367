// The scanning-offset tables of laser 1 and 2: the list, its entries, the
// controller's copy and the ".qvso" files.
#include "devicesettings/DeviceSettingsDialog.h"

#include "ui_DeviceSettingsDialog.h"

#include "dialogs/ReverseIntervalItemEntry.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
const QString offsetsKey = u"ScanOffsets"_s;
// A table of 16 entries is under 2 KB: anything far larger is no table.
constexpr qint64 maxOffsetFileBytes = 1024 * 1024;

QString offsetsFilter()
{
    return QCoreApplication::translate("DeviceSettingsDialog", "Scanning Offsets (*.qvso)");
}

QString startFolder()
{
    const Preferences* prefs = globalPreferences();
    return prefs ? prefs->LastExportPath : QString();
}

bool saveFileWriter(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

DeviceSettingsDialog::OffsetFileWriter& offsetFileWriter()
{
    static DeviceSettingsDialog::OffsetFileWriter writer = saveFileWriter;
    return writer;
}
} // namespace

void DeviceSettingsDialog::setOffsetFileWriter(OffsetFileWriter writer)
{
    offsetFileWriter() = writer ? std::move(writer) : OffsetFileWriter(saveFileWriter);
}

ScanOffsetTable& DeviceSettingsDialog::currentSet()
{
    return currentOffsetSet == 0 ? laser1Offsets : laser2Offsets;
}

const ScanOffsetTable& DeviceSettingsDialog::currentOffsets() const
{
    return currentOffsetSet == 0 ? laser1Offsets : laser2Offsets;
}

void DeviceSettingsDialog::fillScanOffsets()
{
    ui->cbEnableReverseInterval->setChecked(device->ReverseIntervalCompensation);
    laser1Offsets = device->ReverseIntervals;
    laser2Offsets = device->ReverseIntervals2;
    fillScanOffsetTree();
}

void DeviceSettingsDialog::commitScanOffsets()
{
    device->ReverseIntervalCompensation = ui->cbEnableReverseInterval->isChecked();
    device->ReverseIntervals = laser1Offsets;
    device->ReverseIntervals2 = laser2Offsets;
}

void DeviceSettingsDialog::fillScanOffsetTree()
{
    QTreeWidget* table = ui->twScanOffset;
    table->clear();
    const DisplayUnits& units = controlUnits();
    const int decimals = units.isMetric() ? 3 : 5;
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const ScanOffsetEntry& entry : std::as_const(currentSet())) {
        auto* row = new QTreeWidgetItem(table);
        row->setText(0, locale.toString(double(entry.Speed * units.speedFactor), 'f', 1));
        row->setText(1, locale.toString(double(entry.LineShift * units.distanceFactor), 'f', decimals));
        row->setText(2, locale.toString(double(entry.StartAdjust * units.distanceFactor), 'f', decimals));
        row->setData(0, Qt::UserRole, entry.Speed);
    }
}

void DeviceSettingsDialog::insertScanOffset(const ScanOffsetEntry& entry)
{
    ScanOffsetTable& set = currentSet();
    qsizetype at = 0;
    while (at < set.size() && entry.Speed > set.at(at).Speed)
        ++at;
    if (at < set.size() && set.at(at).Speed == entry.Speed)
        set[at] = entry;
    else
        set.insert(at, entry);
}

void DeviceSettingsDialog::on_twScanOffset_itemSelectionChanged()
{
    ui->pbDeleteOffset->setEnabled(!ui->twScanOffset->selectedItems().isEmpty());
}

void DeviceSettingsDialog::on_pbAddOffset_clicked()
{
    ReverseIntervalItemEntry editor(this);
    if (editor.exec() == QDialog::Accepted && confirmLargeOffset(editor.entry)) {
        insertScanOffset(editor.entry);
        fillScanOffsetTree();
    }
}

void DeviceSettingsDialog::on_twScanOffset_itemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    const float speed = item->data(0, Qt::UserRole).toFloat();
    ScanOffsetTable& set = currentSet();
    const auto found = std::find_if(set.begin(), set.end(), [speed](const ScanOffsetEntry& e) { return e.Speed == speed; });
    if (found == set.end())
        return;
    ReverseIntervalItemEntry editor(this);
    editor.entry = *found;
    if (editor.exec() == QDialog::Accepted && confirmLargeOffset(editor.entry)) {
        // The set may not have changed meanwhile, but find the entry again all the same.
        const auto again = std::find_if(set.begin(), set.end(), [speed](const ScanOffsetEntry& e) { return e.Speed == speed; });
        if (again != set.end())
            set.erase(again);
        insertScanOffset(editor.entry);
        fillScanOffsetTree();
    }
}

void DeviceSettingsDialog::on_pbDeleteOffset_clicked()
{
    ScanOffsetTable& set = currentSet();
    for (const QTreeWidgetItem* row : ui->twScanOffset->selectedItems()) {
        const float speed = row->data(0, Qt::UserRole).toFloat();
        const auto found =
            std::find_if(set.begin(), set.end(), [speed](const ScanOffsetEntry& e) { return e.Speed == speed; });
        if (found != set.end())
            set.erase(found);
    }
    fillScanOffsetTree();
}

void DeviceSettingsDialog::on_rbLaser1Offsets_toggled(bool checked)
{
    currentOffsetSet = checked ? 0 : 1;
    fillScanOffsetTree();
}

void DeviceSettingsDialog::on_pbReadOffsets_clicked()
{
    const bool laser1Shown = ui->rbLaser1Offsets->isChecked();
    ScanOffsetTable read;
    if (laser1TableOnController && driver->ReadScanOffsets(read, 0)) {
        currentOffsetSet = 0;
        laser1Offsets = read;
    }
    if (laser2TableOnController && driver->ReadScanOffsets(read, 1)) {
        currentOffsetSet = 1;
        laser2Offsets = read;
    }
    ui->cbEnableReverseInterval->setChecked(!laser1Offsets.isEmpty() || !laser2Offsets.isEmpty());
    {
        const QSignalBlocker block1(ui->rbLaser1Offsets);
        const QSignalBlocker block2(ui->rbLaser2Offsets);
        (laser1Shown ? ui->rbLaser1Offsets : ui->rbLaser2Offsets)->setChecked(true);
    }
    currentOffsetSet = laser1Shown ? 0 : 1;
    fillScanOffsetTree();
}

void DeviceSettingsDialog::on_pbWriteOffsets_clicked()
{
    if (laser1TableOnController)
        driver->WriteScanOffsets(laser1Offsets, 0);
    if (laser2TableOnController)
        driver->WriteScanOffsets(laser2Offsets, 1);
}

void DeviceSettingsDialog::on_pbExportOffsets_clicked()
{
    const ScanOffsetTable& set = currentSet();
    if (set.isEmpty())
        return;
    const QStringList chosen = openFilesDialog(this, tr("Export Scanning Offsets"), offsetsFilter(), startFolder(),
                                               SaveFile, QString(), u"qvso"_s);
    if (chosen.isEmpty())
        return;
    QJsonArray entries;
    for (const ScanOffsetEntry& entry : set)
        entries.append(QJsonObject{{u"Speed"_s, double(entry.Speed)},
                                   {u"LineShift"_s, double(entry.LineShift)},
                                   {u"StartAdjust"_s, double(entry.StartAdjust)}});
    const QByteArray data = QJsonDocument(QJsonObject{{offsetsKey, entries}}).toJson(QJsonDocument::Indented);
    if (!offsetFileWriter()(chosen.first(), data))
        showWarningMessage(tr("Export Scanning Offsets"),
                           tr("The scanning offsets could not be written to \"%1\".").arg(chosen.first()), false,
                           false, this);
}

void DeviceSettingsDialog::on_pbImportOffsets_clicked()
{
    const QStringList chosen = openFilesDialog(this, tr("Import Scanning Offsets"), offsetsFilter(), startFolder(),
                                               OpenOneFile, QString(), u"qvso"_s);
    if (chosen.isEmpty())
        return;
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (file.size() > maxOffsetFileBytes) {
        qDebug().noquote() << "Scanning offsets parse error:" << "file larger than" << maxOffsetFileBytes << "bytes";
        return;
    }
    const QByteArray data = file.read(maxOffsetFileBytes + 1);
    if (data.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "Scanning offsets parse error:" << error.errorString() << error.offset;
        return;
    }
    const QJsonObject root = document.object();
    if (!root.contains(offsetsKey))
        return;
    ScanOffsetTable& set = currentSet();
    if (!set.isEmpty() &&
        !showWarningMessage(tr("Import Scanning Offsets"),
                            tr("Proceeding will overwrite all existing scanning offsets. Are you sure you want to "
                               "continue?"),
                            true, false, parentWidget()))
        return;
    const QJsonValue list = root.value(offsetsKey);
    if (!list.isArray())
        return;
    set.clear();
    for (const QJsonValue& element : list.toArray()) {
        const QJsonObject object = element.toObject();
        // An entry is for a speed: without one it applies nowhere.
        if (!element.isObject() || !object.value("Speed"_L1).isDouble())
            continue;
        set.append({float(object.value("Speed"_L1).toDouble()), float(object.value("LineShift"_L1).toDouble()),
                    float(object.value("StartAdjust"_L1).toDouble())});
    }
    fillScanOffsetTree();
}
