#include "backups/MachineBackupHandler.h"

#include "base/FileContents.h"
#include "backups/BackupFolders.h"
#include "laser/framework/MachineSettingsDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

const QString backupExtension = QStringLiteral("qvset");

QString translated(const char* text) { return QCoreApplication::translate("MachineBackupHandler", text); }

// A setting's value as the details list shows it: numbers with five fixed
// decimals, whole numbers without them.
QString valueText(const QJsonValue& value)
{
    if (value.isDouble()) {
        QString text = QString::number(value.toDouble(), 'f', 5);
        if (text.endsWith(QStringLiteral(".00000")))
            text.chop(6);
        return text;
    }
    return value.toVariant().toString();
}

} // namespace

MachineBackupHandler::MachineBackupHandler(const QString& deviceGuid)
    : BackupHandler(machineSettingsBackupFolder(deviceGuid), QStringLiteral("*.%1").arg(backupExtension))
{
}

QString MachineBackupHandler::title() const { return translated("Load Machine Settings Backup"); }

QString MachineBackupHandler::details(const QFileInfo& file) const
{
    QString text = translated("<b>Backup Created:</b> %1\n\n").arg(backupTimeText(file));
    QFile input(file.absoluteFilePath());
    const QByteArray content = input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    if (content.isEmpty())
        return text;
    const MachineSettingsDocument document = MachineSettingsDocument::read(content);
    if (document.error.error != QJsonParseError::NoError)
        return text + QStringLiteral("Machine settings parse error:\n%1 %2")
                          .arg(document.error.offset)
                          .arg(document.error.errorString().toHtmlEscaped());
    text += translated("<h2>Settings:</h2>\n\n<ul>\n");
    for (const MachineSettingsEntry& entry : document.entries)
        text += QStringLiteral("<li><b>%1:</b> %2</li>\n")
                    .arg(entry.desc.toHtmlEscaped(), valueText(entry.value).toHtmlEscaped());
    return text + QStringLiteral("</ul>\n");
}

bool MachineBackupHandler::writeBackup(const QByteArray& content, const QDateTime& time, QString& error) const
{
    if (!hasFolder()) {
        error = translated("The device's backup folder cannot be used.");
        return false;
    }
    const QString name = QStringLiteral("%1.%2").arg(backupStamp(time), backupExtension);
    const QString path = folder.absoluteFilePath(name);
    if (QFileInfo::exists(path))
        return true; // taken within the same second: the earlier state stays
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !commitSaveFile(file)) {
        error = file.errorString();
        return false;
    }
    const QFileInfoList files = backups();
    qsizetype excess = files.size() - maxBackups;
    for (qsizetype i = 0; i < files.size() && excess > 0; ++i) {
        if (files.at(i).fileName() == name)
            continue; // never the backup just taken
        QFile::remove(files.at(i).absoluteFilePath());
        --excess;
    }
    return true;
}
