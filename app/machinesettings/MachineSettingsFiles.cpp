// The machine-settings editor's files: ".qvset" documents saved and loaded
// by the user, and the dated backups taken before every write.

#include "machinesettings/MachineSettings.h"
#include "laser/framework/MachineSettingsDocument.h"

#include "base/FileContents.h"
#include "prefs/Preferences.h"
#include "backups/BackupBrowser.h"
#include "backups/MachineBackupHandler.h"
#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"
#include "propertybrowser/PropertyTree.h"

#include "laser/framework/Protocol.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString settingsExtension = QStringLiteral("qvset");
QJsonValue fileValue(const MachineSettingRow& row, const QVariant& value)
{
    switch (row.kind) {
    case MachineSettingRow::OnOff:
        return value.toBool();
    case MachineSettingRow::Whole:
        return value.toInt();
    case MachineSettingRow::Decimal:
        return value.toDouble();
    case MachineSettingRow::Choice: {
        QJsonValue name = QJsonValue::Null;
        for (const auto& choice : row.choices) {
            if (choice.first == value.toInt())
                name = choice.second;
        }
        return name;
    }
    default:
        return QJsonValue::Undefined;
    }
}

bool writtenKind(int kind)
{
    return kind == MachineSettingRow::OnOff || kind == MachineSettingRow::Whole || kind == MachineSettingRow::Decimal ||
           kind == MachineSettingRow::Choice;
}

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    default: return QStringLiteral("undefined");
    }
}

void rememberFolderOf(Preferences* prefs, const QString& path)
{
    if (prefs)
        prefs->LastMachineSettingsPath = QFileInfo(path).absolutePath();
}

QString lastFolder(const Preferences* prefs)
{
    return prefs ? prefs->LastMachineSettingsPath : QString();
}

// One ".qvset" file from the program's file dialog, starting in the last
// settings folder; empty when cancelled.
QString chooseSettingsFile(QWidget* parent, const Preferences* prefs, const QString& caption, FileDialogMode mode)
{
    const QString filter = QCoreApplication::translate("MachineSettings", "Machine Settings (*.%1)").arg(settingsExtension);
    const QStringList paths = openFilesDialog(parent, caption, filter, lastFolder(prefs), mode, QString(), settingsExtension);
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

QByteArray MachineSettings::settingsDocument(bool useValuesAsRead) const
{
    const QMap<int, QVariant>& source = useValuesAsRead ? valuesAsRead : values;
    QList<MachineSettingsEntry> entries;
    for (const MachineSettingRow& row : rows) {
        if (writtenKind(row.kind) && source.contains(row.key))
            entries.append({row.key, row.title, fileValue(row, source.value(row.key))});
    }
    return MachineSettingsDocument::write(driver ? std::optional(driver->GetDeviceName()) : std::nullopt, entries);
}

bool MachineSettings::saveSettingsFile(const QString& path, bool rememberFolder, bool useValuesAsRead)
{
    const QByteArray content = settingsDocument(useValuesAsRead);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !commitSaveFile(file)) {
        lblStatus->setText(tr("The settings could not be saved: %1").arg(file.errorString()));
        return false;
    }
    if (rememberFolder)
        rememberFolderOf(prefs, path);
    return true;
}

bool MachineSettings::backupControllerSettings()
{
    const QString guid = deviceGuid();
    QString problem;
    if (guid.isEmpty()) {
        problem = tr("The device has no identifier to file its backups under.");
    } else if (valuesAsRead.isEmpty()) {
        problem = tr("No settings have been read from the controller.");
    } else {
        const MachineBackupHandler handler(guid);
        if (handler.writeBackup(settingsDocument(true), QDateTime::currentDateTime(), problem))
            return true;
    }
    return showWarningMessage(tr("Backup Failed"),
                              tr("The controller's current settings could not be backed up:\n%1\n\n"
                                 "Write to the controller without a backup?")
                                  .arg(problem),
                              true, false, this);
}

void MachineSettings::loadSettingsFile(const QString& path)
{
    QFile file(path);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (content.isEmpty()) {
        lblStatus->setText(tr("The settings file could not be read"));
        return;
    }
    const MachineSettingsDocument document = MachineSettingsDocument::read(content);
    if (document.error.error != QJsonParseError::NoError) {
        qDebug() << "Machine settings parse error:" << document.error.errorString() << document.error.offset;
        lblStatus->setText(tr("The settings file is damaged and was not loaded"));
        return;
    }
    rememberFolderOf(prefs, path);
    if (!driver || !document.name || *document.name != driver->GetDeviceName()) {
        lblStatus->setText(tr("The settings file is for another controller (%1) and was not loaded")
                               .arg(document.name.value_or(QString())));
        return;
    }
    on_pbRead_clicked();
    if (rows.isEmpty() || values.isEmpty())
        return;
    const bool touchesVendor = std::any_of(document.entries.cbegin(), document.entries.cend(),
                                           [this](const MachineSettingsEntry& entry) { return vendorIds.contains(entry.id); });
    // Vendor rows are changed only after the same warning that opening their group asks.
    const bool vendorAllowed = !touchesVendor || !vendorWarningPending() || askVendorWarning();
    for (const MachineSettingsEntry& entry : document.entries)
        applyLoadedEntry(entry, vendorAllowed);
}

void MachineSettings::applyLoadedEntry(const MachineSettingsEntry& entry, bool vendorAllowed)
{
    const int id = entry.id;
    if (!values.contains(id) || (vendorIds.contains(id) && !vendorAllowed))
        return;
    const QString& desc = entry.desc;
    PropertyItem* property = idProperties.value(id);
    if (!property || id < 0) {
        qDebug() << "Could not find a property for" << desc;
        return;
    }
    const QJsonValue& value = entry.value;
    const MachineSettingRow& row = rows.at(rowIndex.value(id));
    switch (row.kind) {
    case MachineSettingRow::OnOff:
        if (!value.isBool())
            qDebug() << "Loaded setting for" << desc << "is not bool, but" << jsonTypeName(value);
        else
            widget->setValue(property, value.toBool());
        break;
    case MachineSettingRow::Whole:
    case MachineSettingRow::Decimal:
        if (!value.isDouble())
            qDebug() << "Loaded setting for" << desc << "is not numeric, but" << jsonTypeName(value);
        else if (row.kind == MachineSettingRow::Whole)
            widget->setStoredValue(property, std::clamp(value.toDouble(), -2147483648.0, 2147483647.0));
        else
            widget->setStoredValue(property, value.toDouble());
        break;
    case MachineSettingRow::Choice: {
        if (!value.isString()) {
            qDebug() << "Loaded setting for" << desc << "is not a string, but" << jsonTypeName(value);
            break;
        }
        int position = -1;
        for (int i = 0; i < row.choices.size(); ++i) {
            if (row.choices.at(i).second == value.toString())
                position = i;
        }
        if (position < 0)
            qDebug() << "Loaded setting for" << desc << ": Enum value" << value.toString() << "not found.";
        else
            widget->setValue(property, position);
        break;
    }
    default:
        break; // read-only text takes nothing from a file
    }
}

void MachineSettings::on_pbSave_clicked()
{
    const QString path = driver ? chooseSettingsFile(this, prefs, tr("Save Machine Settings"), SaveFile) : QString();
    if (!path.isEmpty())
        saveSettingsFile(path, true, false);
}

void MachineSettings::on_pbLoad_clicked()
{
    const QString path = driver ? chooseSettingsFile(this, prefs, tr("Load Machine Settings"), OpenOneFile) : QString();
    if (!path.isEmpty())
        loadSettingsFile(path);
}

void MachineSettings::on_pbLoadBackup_clicked()
{
    const QString guid = deviceGuid();
    if (guid.isEmpty())
        return;
    const MachineBackupHandler handler(guid);
    BackupBrowser browser(handler);
    if (browser.exec() == QDialog::Accepted && !browser.selectedPath().isEmpty())
        loadSettingsFile(browser.selectedPath());
}
