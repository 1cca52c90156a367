#pragma once

#include "widgets/QVLineEdit.h"

#include "device/ScanOffsetEntry.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

class Protocol;
class SimulationSettingsTab;
class ProtocolDescriptor;
class QTreeWidgetItem;
struct UserDevice;

namespace Ui {
class DeviceSettingsDialog;
}

// "Device Settings" of a gantry machine (G-code and DSP controllers): the
// work area, origin, Z and general options, the units and the scanning-offset
// tables of one device record. The caller sets device and driver, then runs
// it; the first show fills the form, OK writes it back into the record (which
// the caller then applies and saves). A few things act at once and survive
// Cancel: the control units and their link, the checklist text, the stored
// portrait origin and what Read and Write send to the controller.
//
// Files: DeviceSettingsDialog.cpp (frame, units, OK), ...Fill.cpp (show step),
// ...Commit.cpp (writing), ...ScanOffsets.cpp (the offset tables and files).
class DeviceSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceSettingsDialog(QWidget* parent = nullptr);
    ~DeviceSettingsDialog() override;

    UserDevice* device = nullptr; // not owned
    Protocol* driver = nullptr;   // not owned

    // Refuses OK (with a message) and returns false while the machine runs a
    // job: OK may change what the connection and the job writer read.
    void accept() override;

    // The large-offset question of an entered scanning offset: true to store it.
    bool confirmLargeOffset(const ScanOffsetEntry& entry);
    // Whether the question is asked at all this run (cleared by "Don't show this again.").
    static bool& largeOffsetWarningEnabled();

    // The scanning-offset export writes through this (tests make it fail);
    // default: a QSaveFile committed at the end.
    using OffsetFileWriter = std::function<bool(const QString& path, const QByteArray& data)>;
    // hook-default: QSaveFile, committed
    static void setOffsetFileWriter(OffsetFileWriter writer);

    // The current set's entries (laser 1 or 2), as the table shows them.
    const ScanOffsetTable& currentOffsets() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_rbMetric_clicked();
    void on_rbImperial_clicked();
    void UpdateUnits(int mode);
    void on_twScanOffset_itemSelectionChanged();
    void on_pbAddOffset_clicked();
    void on_pbDeleteOffset_clicked();
    void on_DeviceSettingsDialog_finished(int result);
    void on_DeviceSettingsDialog_accepted();
    void on_twScanOffset_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_cbEnableProcessOffset_clicked(bool checked);
    void on_pbImportOffsets_clicked();
    void on_pbExportOffsets_clicked();
    void on_pbChecklist_clicked();
    void on_cbSwapXYOutput_clicked(bool checked);
    void on_pbReadOffsets_clicked();
    void on_pbWriteOffsets_clicked();
    void on_rbLaser1Offsets_toggled(bool checked);
    void on_cmbControlUnits_currentIndexChanged(int index);
    void on_chkLinkUnits_clicked(bool checked);
    void on_tbIPAddress_lineEditChanged(bool valid, QVLineEdit::Event event);
    void on_pbBridgeScan_clicked();
    // The G-code page (DeviceSettingsGCodePage.cpp).
    void on_cbAirAssistM7_clicked();
    void on_cbEnableGCodeClustering_clicked(bool checked);
    void on_cbEnableLaserFire_stateChanged(int state);
    // The laser sources (DeviceSettingsDspPage.cpp).
    void on_grpLaser2_clicked();
    void on_cbEnableLaser2Offset_toggled(bool checked);
    void on_cbLaser1IsRF_toggled(bool checked);
    void on_cbLaser2IsRF_toggled(bool checked);
    void on_cbLaser1IsFiber_toggled(bool checked);
    void on_cbLaser2IsFiber_toggled(bool checked);
    void on_pbReadSimParams_clicked();

public slots:
    // A custom G-code flavour was chosen: the S maximum, the baud rate and
    // the flavour's transfer mode and target buffer follow.
    void on_flavorChanged(int flavor);

private:
    void initControlUnits();
    void styleSimulationInfo();
    void removeTabPage(QWidget* page);
    bool addressRefused();

    // The show step's sections (DeviceSettingsDialogFill.cpp).
    void fillWorkArea();
    void fillZControl();
    void fillGeneralOptions();
    void fillGCodeOptions();
    void fillFinishPosition();
    void fillAddress();
    // Where the finish boxes may go: the work area as the size boxes show it, in mm.
    void updateFinishRange();

    // The G-code page and the "GCode" tab (DeviceSettingsGCodePage.cpp).
    void fillSerialAndJog();
    void fillGCodeConnection();
    void fillCommonOptions();
    void fillGCodeOutput();
    void fillGCodeTab();
    void selectBaudRate();
    void commitCommonOptions();
    void commitGCodeOutput();
    void commitGCodeTab();
    void linkCustomTabOptions();
    // The DSP page and the laser sources (DeviceSettingsDspPage.cpp).
    void fillDspPage();
    void fillLasers();
    void fillUploadOptions();
    void commitDspOptions();
    void commitDspDevice();

    // The writing step's sections (DeviceSettingsDialogCommit.cpp).
    void commitWorkArea();
    void commitOptions();
    void commitFinishAndOrigin();
    void commitGCodeOptions();

    // The portrait/landscape swap.
    void swapXYValues();
    void selectCornerIndex(int index);
    int cornerIndex(bool mirrorX, bool mirrorY) const;

    // The scanning-offset tables (DeviceSettingsScanOffsets.cpp).
    ScanOffsetTable& currentSet();
    void fillScanOffsetTree();
    void insertScanOffset(const ScanOffsetEntry& entry);
    void fillScanOffsets();
    void commitScanOffsets();

    float designFactor() const;
    bool gcodeDevice() const;
    bool ruidaDriver() const;

    Ui::DeviceSettingsDialog* ui;
    const ProtocolDescriptor* kind = nullptr;
    int currentOffsetSet = 0;
    ScanOffsetTable laser1Offsets;
    ScanOffsetTable laser2Offsets;
    bool laser1TableOnController = false;
    bool laser2TableOnController = false;
    bool loaded = false;
    float userOriginX = 0.0f;
    float userOriginY = 0.0f;
    QSet<QWidget*> removedPages;
    int savedDesignUnits = 0;
    bool loading = false;
    // OK changed what the connection is made with (DTR, baud rate).
    bool connectionChanged = false;
    std::unique_ptr<SimulationSettingsTab> simulation;
};
