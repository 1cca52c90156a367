#pragma once

#include "laser/framework/MachineSettingRow.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVariant>

class PropertyItem;
class PropertyTree;
class Preferences;
class Protocol;
class QDialogButtonBox;
struct MachineSettingsEntry;
class QLabel;
class QPushButton;

// The editor of the settings stored in the connected controller: the
// driver's table shown as a property tree, edited, written back (after a
// backup of the values as read), saved to and loaded from ".qvset" files and
// dated backups, and the axis step calibration. The opener sets the driver
// (none: nothing happens) and runs the dialog; the first read starts from
// its event loop.
//
// A row's setting id: up to 0xFFFF a whole register; above, a field of the
// register id >> 16, which is written along with the field. Group rows: id
// -2 the vendor group (guarded by a safety question once per program run),
// other negative ids its sub-groups, 0 and up ordinary groups.
class MachineSettings : public QDialog
{
    Q_OBJECT
public:
    // The window's place and the last settings folder are kept in prefs (none: not kept).
    explicit MachineSettings(Preferences* prefs, QWidget* parent = nullptr);
    ~MachineSettings() override;

    void setDriver(Protocol* protocol) { driver = protocol; }

    // Machine-settings file I/O. A backup writes the values as last read.
    bool saveSettingsFile(const QString& path, bool rememberFolder, bool useValuesAsRead);
    void loadSettingsFile(const QString& path);
    // Takes a backup of the values as read before a write. True when the
    // backup is in place or the user chose to go on without one.
    bool backupControllerSettings();

    // The process-wide vendor warning (pending until answered Yes once).
    static bool vendorWarningPending();
    static void resetVendorWarning();

public slots:
    void on_pbRead_clicked();
    void on_pbWrite_clicked();
    void on_pbCalibrate_clicked();
    void valueChanged(PropertyItem* property, const QVariant& value);
    void expanded(PropertyItem* item);
    void on_pbSave_clicked();
    void on_pbLoad_clicked();
    void on_pbLoadBackup_clicked();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void clearSettings();
    void buildTree();
    void enableFileButtons(bool enabled);
    void addValueRow(int index, PropertyItem* group);
    bool writeSettings();
    void reconnect();
    bool askVendorWarning();
    QString deviceGuid() const;
    QByteArray settingsDocument(bool useValuesAsRead) const;
    void applyLoadedEntry(const MachineSettingsEntry& entry, bool vendorAllowed);
    void storeGeometry();
    void restoreGeometry();
    void setStatus(const QString& text);

    Protocol* driver = nullptr;
    Preferences* prefs;
    QList<MachineSettingRow> rows;
    QMap<int, QVariant> values;
    QMap<int, QVariant> valuesAsRead;
    QMap<int, bool> changed;
    QHash<PropertyItem*, int> propertyIds;
    QMap<int, PropertyItem*> idProperties;
    QMap<int, int> rowIndex;
    QSet<int> vendorIds; // value rows inside the vendor group
    bool firstShow = true;

    PropertyTree* widget = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* pbRead = nullptr;
    QPushButton* pbWrite = nullptr;
    QPushButton* pbCalibrate = nullptr;
    QPushButton* pbSave = nullptr;
    QPushButton* pbLoad = nullptr;
    QPushButton* pbLoadBackup = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
