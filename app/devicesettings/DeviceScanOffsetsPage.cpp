#include "devicesettings/DeviceScanOffsetsPage.h"
#include "base/FileContents.h"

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
#include <QLocale>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
// A table of 16 entries is under 2 KB: anything far larger is no table.
constexpr qint64 maxOffsetFileBytes = 1024 * 1024;

QString offsetsFilter()
{
    return QCoreApplication::translate("DeviceSettingsDialog", "Scanning Offsets (*.qvso)");
}

bool saveFileWriter(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && commitSaveFile(file);
}

DeviceScanOffsetsPage::OffsetFileWriter& offsetFileWriter()
{
    static DeviceScanOffsetsPage::OffsetFileWriter writer = saveFileWriter;
    return writer;
}
} // namespace

DeviceScanOffsetsPage::DeviceScanOffsetsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope,
                                             QWidget* dialog)
    : DeviceSettingsPage(scope, dialog)
    , ui(ui)
    , dialog(dialog)
{
    QTreeWidget* table = ui.twScanOffset;
    table->setHeaderLabels({tr("Speed", "laser movement speed"),
                            tr("Line Shift", "amount to shift each line relative to previous"),
                            tr("Initial Offset", "amount to offset the entire scan")});
    table->header()->setMinimumSectionSize(30);
    table->header()->setDefaultSectionSize(50);
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, 100);
    connect(table, &QTreeWidget::itemSelectionChanged, this,
            [&ui] { ui.pbDeleteOffset->setEnabled(!ui.twScanOffset->selectedItems().isEmpty()); });
    connect(table, &QTreeWidget::itemDoubleClicked, this, &DeviceScanOffsetsPage::editEntry);
    connect(ui.rbLaser1Offsets, &QRadioButton::toggled, this, [this](bool checked) {
        currentOffsetSet = checked ? 0 : 1;
        fillTree();
    });
    const std::pair<QPushButton*, void (DeviceScanOffsetsPage::*)()> buttons[] = {
        {ui.pbAddOffset, &DeviceScanOffsetsPage::addEntry},
        {ui.pbDeleteOffset, &DeviceScanOffsetsPage::deleteEntries},
        {ui.pbReadOffsets, &DeviceScanOffsetsPage::readFromController},
        {ui.pbWriteOffsets, &DeviceScanOffsetsPage::writeToController},
        {ui.pbImportOffsets, &DeviceScanOffsetsPage::importTable},
        {ui.pbExportOffsets, &DeviceScanOffsetsPage::exportTable}};
    for (const auto& [button, action] : buttons)
        connect(button, &QPushButton::clicked, this, action);
}

QString DeviceScanOffsetsPage::startFolder() const
{
    return scope.preferences ? scope.preferences->LastExportPath : QString();
}

void DeviceScanOffsetsPage::useOffsetFileWriter(OffsetFileWriter writer)
{
    offsetFileWriter() = writer ? std::move(writer) : OffsetFileWriter(saveFileWriter);
}

ScanOffsetTable& DeviceScanOffsetsPage::currentSet()
{
    return currentOffsetSet == 0 ? laser1Offsets : laser2Offsets;
}

const ScanOffsetTable& DeviceScanOffsetsPage::currentOffsets() const
{
    return currentOffsetSet == 0 ? laser1Offsets : laser2Offsets;
}

void DeviceScanOffsetsPage::fill()
{
    ui.cbEnableReverseInterval->setChecked(scope.device->ReverseIntervalCompensation);
    laser1Offsets = scope.device->ReverseIntervals;
    laser2Offsets = scope.device->ReverseIntervals2;
    fillTree();
    laser1TableOnController = scope.driver->SupportsScanOffsets(0);
    laser2TableOnController = scope.driver->SupportsScanOffsets(1);
    if (!laser1TableOnController && !laser2TableOnController) {
        ui.pbReadOffsets->hide();
        ui.pbWriteOffsets->hide();
    }
}

void DeviceScanOffsetsPage::commit()
{
    scope.device->ReverseIntervalCompensation = ui.cbEnableReverseInterval->isChecked();
    scope.device->ReverseIntervals = laser1Offsets;
    scope.device->ReverseIntervals2 = laser2Offsets;
}

void DeviceScanOffsetsPage::fillTree()
{
    QTreeWidget* table = ui.twScanOffset;
    table->clear();
    const DisplayUnits& units = *scope.control;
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

void DeviceScanOffsetsPage::insert(const ScanOffsetEntry& entry)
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

void DeviceScanOffsetsPage::addEntry()
{
    ReverseIntervalItemEntry editor(*scope.control, dialog);
    if (editor.exec() == QDialog::Accepted && confirmLargeOffset(editor.entry)) {
        insert(editor.entry);
        fillTree();
    }
}

void DeviceScanOffsetsPage::editEntry(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const float speed = item->data(0, Qt::UserRole).toFloat();
    ScanOffsetTable& set = currentSet();
    const auto found = std::find_if(set.begin(), set.end(), [speed](const ScanOffsetEntry& e) { return e.Speed == speed; });
    if (found == set.end())
        return;
    ReverseIntervalItemEntry editor(*scope.control, dialog);
    editor.entry = *found;
    if (editor.exec() == QDialog::Accepted && confirmLargeOffset(editor.entry)) {
        // The set may not have changed meanwhile, but find the entry again all the same.
        const auto again = std::find_if(set.begin(), set.end(), [speed](const ScanOffsetEntry& e) { return e.Speed == speed; });
        if (again != set.end())
            set.erase(again);
        insert(editor.entry);
        fillTree();
    }
}

void DeviceScanOffsetsPage::deleteEntries()
{
    ScanOffsetTable& set = currentSet();
    for (const QTreeWidgetItem* row : ui.twScanOffset->selectedItems()) {
        const float speed = row->data(0, Qt::UserRole).toFloat();
        const auto found =
            std::find_if(set.begin(), set.end(), [speed](const ScanOffsetEntry& e) { return e.Speed == speed; });
        if (found != set.end())
            set.erase(found);
    }
    fillTree();
}

void DeviceScanOffsetsPage::readFromController()
{
    const bool laser1Shown = ui.rbLaser1Offsets->isChecked();
    ScanOffsetTable read;
    if (laser1TableOnController && scope.driver->ReadScanOffsets(read, 0)) {
        currentOffsetSet = 0;
        laser1Offsets = read;
    }
    if (laser2TableOnController && scope.driver->ReadScanOffsets(read, 1)) {
        currentOffsetSet = 1;
        laser2Offsets = read;
    }
    ui.cbEnableReverseInterval->setChecked(!laser1Offsets.isEmpty() || !laser2Offsets.isEmpty());
    {
        const QSignalBlocker block1(ui.rbLaser1Offsets);
        const QSignalBlocker block2(ui.rbLaser2Offsets);
        (laser1Shown ? ui.rbLaser1Offsets : ui.rbLaser2Offsets)->setChecked(true);
    }
    currentOffsetSet = laser1Shown ? 0 : 1;
    fillTree();
}

void DeviceScanOffsetsPage::writeToController()
{
    if (laser1TableOnController)
        scope.driver->WriteScanOffsets(laser1Offsets, 0);
    if (laser2TableOnController)
        scope.driver->WriteScanOffsets(laser2Offsets, 1);
}

void DeviceScanOffsetsPage::exportTable()
{
    const ScanOffsetTable& set = currentSet();
    if (set.isEmpty())
        return;
    const QStringList chosen = openFilesDialog(dialog, tr("Export Scanning Offsets"), offsetsFilter(), startFolder(),
                                               SaveFile, QString(), u"qvso"_s);
    if (chosen.isEmpty())
        return;
    const QByteArray data = scanOffsetsFileBytes(set);
    if (!offsetFileWriter()(chosen.first(), data))
        showWarningMessage(tr("Export Scanning Offsets"),
                           tr("The scanning offsets could not be written to \"%1\".").arg(chosen.first()), false,
                           false, dialog);
}

void DeviceScanOffsetsPage::importTable()
{
    const QStringList chosen = openFilesDialog(dialog, tr("Import Scanning Offsets"), offsetsFilter(), startFolder(),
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
    QString why;
    const std::optional<ScanOffsetTable> table = readScanOffsetsFile(data, why);
    if (!table) {
        if (!why.isEmpty())
            qDebug().noquote() << "Scanning offsets parse error:" << why;
        return;
    }
    ScanOffsetTable& set = currentSet();
    if (!set.isEmpty() &&
        !showWarningMessage(tr("Import Scanning Offsets"),
                            tr("Proceeding will overwrite all existing scanning offsets. Are you sure you want to "
                               "continue?"),
                            true, false, dialog->parentWidget()))
        return;
    set = *table;
    fillTree();
}

// --- The large-offset question ---

bool& DeviceScanOffsetsPage::largeOffsetWarningEnabled()
{
    static bool enabled = true;
    return enabled;
}

bool DeviceScanOffsetsPage::confirmLargeOffset(const ScanOffsetEntry& entry)
{
    constexpr float largeShiftPerSpeed = 0.004f;
    constexpr int firstInchMode = 2;
    if (!largeOffsetWarningEnabled() || entry.Speed <= 0.0f || entry.LineShift / entry.Speed <= largeShiftPerSpeed ||
        scope.control->mode < firstInchMode)
        return true;
    // Escape and closing give the last button: they must keep the entry out.
    enum Answer { Continue = 0, DontShowAgain = 1, Cancel = 2 };
    const int answer = askWarningThreeWay(
        tr("Large offset entered"),
        tr("You have entered a large offset, and your units are set to inches.\nIf you are entering offsets "
           "provided with a machine, they are\nlikely in mm, and should be entered with Corvane set to "
           "mm.\n\nDo you wish to continue?"),
        tr("Yes, continue"), tr("Don't show this again."), tr("No, cancel"), Cancel, nullptr);
    if (answer == Cancel)
        return false;
    if (answer == DontShowAgain)
        largeOffsetWarningEnabled() = false;
    return true;
}
