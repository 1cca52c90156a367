#pragma once

#include "base/DisplayUnits.h"
#include "device/DeviceEntry.h"
#include "device/UserDevice.h"
#include "laser/framework/DeviceCatalogue.h"
#include "widgets/QVLineEdit.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWizard>

#include <memory>
#include <optional>

class GalvoConfigImportPage;
class GalvoConfigImporters;
class MachineSession;
class Preferences;
class ProjectSession;
class ProtocolDescriptor;

namespace Ui {
class NewDeviceWizard;
}

// The step-by-step description of a machine: kind, connection, network
// address, galvo configuration import, name, units and work area, origin and
// homing, and the custom G-code dialect. Everything goes into a DeviceEntry;
// after the wizard was accepted the opener takes the finished record with
// buildDevice(). The same wizard edits, duplicates and completes records
// (loadDevice, setStartPage and the two flags). It opens no connection.
class NewDeviceWizard : public QWizard
{
    Q_OBJECT
public:
    // Page ids, in the order the form adds the pages.
    enum PageId : int {
        PageChooseDevice = 0,
        PageChooseSubDevice = 1,
        PageChooseComm = 2,
        PageNetworkAddress = 3,
        PageConfigImport = 4,
        PageDeviceName = 5,
        PageOrigin = 6,
        PageFlavor = 7,
        PageSummary = 8,
    };

    explicit NewDeviceWizard(QWidget* parent = nullptr);
    ~NewDeviceWizard() override;

    // Starts from a copy of an existing record (edit, duplicate, discovery):
    // its values, its units ("Units", else mode 0) and its display name; the
    // kind's default origin is not applied.
    void loadDevice(UserDevice device);
    // Opens on the page of that id; an id without a page changes nothing.
    void setStartPage(int id);
    // The finished record: the loaded record (if any), then the entry's fields
    // and settings. Call it after the wizard was accepted.
    UserDevice buildDevice() const;
    // The galvo file readers; the import buttons stay disabled without them.
    void setGalvoImporters(std::shared_ptr<GalvoConfigImporters> importers);
    // What the wizard reads of the program, handed over right after it was
    // built (its factory does so): the design units its sizes are shown in,
    // the machine whose connected controller answers the homing question,
    // and the preferences (the identifiers taken, the last import folder).
    // Without them: millimetres, no controller and a fresh identifier.
    void setProgram(const ProjectSession& project, const MachineSession& machine, Preferences* prefs);

    bool validateCurrentPage() override;
    int nextId() const override;

    const DeviceEntry& entry() const { return definition; }

    // Set by openers between construction and running.
    bool applyKindDefaultOrigin = true; // page 2 takes the kind's default origin
    bool skipConfigImport = false;      // the galvo import page is left out

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_NewDeviceWizard_currentIdChanged(int id);
    void on_lwDevices_itemSelectionChanged();
    void on_lwDevices_doubleClicked(const QModelIndex& index);
    void on_lwSubDevices_itemSelectionChanged();
    void on_lwSubDevices_doubleClicked(const QModelIndex& index);
    void on_lw_Comms_itemSelectionChanged();
    void on_lw_Comms_doubleClicked(const QModelIndex& index);
    void on_tbAddress_lineEditChanged(bool valid, QVLineEdit::Event reason);
    void on_leDevName_textChanged(const QString& text);
    void on_sbSizeX_valueChanged(double value);
    void on_sbSizeY_valueChanged(double value);
    void on_pbRL_clicked(bool checked);
    void on_pbRR_clicked(bool checked);
    void on_pbFL_clicked(bool checked);
    void on_pbFR_clicked(bool checked);
    void on_NewDeviceWizard_accepted();
    void on_cbAutoHome_clicked(bool checked);
    void on_lwSizes_itemSelectionChanged();
    void on_cmbFlavor_currentIndexChanged(int index);
    void on_pbResetFlavorValues_clicked();
    void on_rbMetric_clicked();
    void on_rbImperial_clicked();

private:
    std::optional<bool> connectedFirmwareHoming() const;
    // Page entry actions.
    void fillDeviceList();
    void enterCommPage();
    void enterAddressPage();
    void enterNamePage();
    void enterOriginPage();
    void enterFlavorPage();
    void enterSummaryPage();

    bool chooseDeviceKind(const QString& name);
    void applyDefaultOrigin(const ProtocolDescriptor* kind);
    void commitFlavorPage();
    void setOrigin(bool mirrorX, bool mirrorY);
    void unitsClicked();

    const ProtocolDescriptor* currentKind() const;
    bool isGalvoKind() const;
    bool isCustomGCodeKind() const;
    bool isNetworkKind(int kind) const;
    bool nameAndSizeComplete() const;
    void setNextEnabled(bool enabled);
    QString deviceTitle() const;
    QPixmap deviceIcon() const;

    Ui::NewDeviceWizard* ui;
    DeviceEntry definition;
    DeviceCatalogue catalogue;
    GalvoConfigImportPage* importPage = nullptr; // a child
    DisplayUnits units;
    const MachineSession* machine = nullptr;
    QPointer<Preferences> prefs;
    QString connectionName;
    QString enteredName;
    QString originalTemplatePath;
    bool editing = false;
    bool autoHomeProposed = false; // the origin page proposed the homing choice once
    bool listGuard = false;
    bool unitGuard = false;
};
