#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include "device/ScanOffsetEntry.h"

#include <QCoreApplication>

#include <functional>

class QTreeWidgetItem;

namespace Ui {
class DeviceSettingsDialog;
}

// The scanning-offset tables of laser 1 and 2: the list and its entries
// (shown in the control units), the controller's own copy (Read and Write
// act at once) and the ".qvso" files.
class DeviceScanOffsetsPage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceScanOffsetsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;

    // The current set's entries (laser 1 or 2), as the table shows them.
    const ScanOffsetTable& currentOffsets() const;
    // The large-offset question of an entered entry: true to store it.
    bool confirmLargeOffset(const ScanOffsetEntry& entry);
    // Whether the question is asked at all this run (cleared by "Don't show this again.").
    static bool& largeOffsetWarningEnabled();

    using OffsetFileWriter = std::function<bool(const QString& path, const QByteArray& data)>;
    // The export writes through this; empty restores the default (a QSaveFile, committed).
    static void useOffsetFileWriter(OffsetFileWriter writer);

private:
    ScanOffsetTable& currentSet();
    void fillTree();
    void insert(const ScanOffsetEntry& entry);
    QString startFolder() const;
    void addEntry();
    void editEntry(QTreeWidgetItem* item);
    void deleteEntries();
    void readFromController();
    void writeToController();
    void exportTable();
    void importTable();

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
    int currentOffsetSet = 0;
    ScanOffsetTable laser1Offsets;
    ScanOffsetTable laser2Offsets;
    bool laser1TableOnController = false;
    bool laser2TableOnController = false;
};
