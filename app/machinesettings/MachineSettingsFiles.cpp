// The machine-settings editor's files: ".qvset" documents saved and loaded
// by the user, and the dated backups taken before every write.

#include "machinesettings/MachineSettings.h"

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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString settingsExtension = QStringLiteral("qvset");
const QString idKey = QStringLiteral("ID");
const QString descKey = QStringLiteral("Desc");
const QString valueKey = QStringLiteral("Value");

// "0x" and the id in lowercase hexadecimal digits (100 gives "0x64").
QString settingIdText(int id) { return QStringLiteral("0x") + QString::number(uint(id), 16); }

// The id of a file entry; false when the text is no hexadecimal number (it
// must not become 0, which names a real setting).
bool parseSettingId(QString text, int& id)
{
    text = text.trimmed();
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 16);
    if (!ok || number < 0 || number > std::numeric_limits<int>::max())
        return false;
    id = int(number);
    return true;
}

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
    QJsonArray settings;
    for (const MachineSettingRow& row : rows) {
        if (!writtenKind(row.kind) || !source.contains(row.key))
            continue;
        settings.append(QJsonObject{{idKey, settingIdText(row.key)},
                                    {descKey, row.title},
                                    {valueKey, fileValue(row, source.value(row.key))}});
    }
    QJsonObject document{{QStringLiteral("Settings"), settings}};
    if (driver)
        document.insert(QStringLiteral("Name"), driver->GetDeviceName());
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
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
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "Machine settings parse error:" << error.errorString() << error.offset;
        lblStatus->setText(tr("The settings file is damaged and was not loaded"));
        return;
    }
    rememberFolderOf(prefs, path);
    const QJsonObject top = document.object();
    const QString name = top.value(QStringLiteral("Name")).toVariant().toString();
    if (!driver || !top.contains(QStringLiteral("Name")) || name != driver->GetDeviceName()) {
        lblStatus->setText(tr("The settings file is for another controller (%1) and was not loaded").arg(name));
        return;
    }
    on_pbRead_clicked();
    if (rows.isEmpty() || values.isEmpty())
        return;
    QList<QJsonObject> entries;
    bool touchesVendor = false;
    for (const QJsonValue& element : top.value(QStringLiteral("Settings")).toArray()) {
        const QJsonObject entry = element.toObject();
        int id = 0;
        if (!entry.contains(idKey) || !entry.contains(valueKey) ||
            !parseSettingId(entry.value(idKey).toVariant().toString(), id))
            continue;
        entries.append(entry);
        touchesVendor = touchesVendor || vendorIds.contains(id);
    }
    // Vendor rows are changed only after the same warning that opening their group asks.
    const bool vendorAllowed = !touchesVendor || !vendorWarningPending() || askVendorWarning();
    for (const QJsonObject& entry : std::as_const(entries))
        applyLoadedEntry(entry, vendorAllowed);
}

void MachineSettings::applyLoadedEntry(const QJsonObject& entry, bool vendorAllowed)
{
    int id = 0;
    parseSettingId(entry.value(idKey).toVariant().toString(), id);
    if (!values.contains(id) || (vendorIds.contains(id) && !vendorAllowed))
        return;
    const QString desc = entry.value(descKey).toString();
    PropertyItem* property = idProperties.value(id);
    if (!property || id < 0) {
        qDebug() << "Could not find a property for" << desc;
        return;
    }
    const QJsonValue value = entry.value(valueKey);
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
