#include "job/JobLog.h"

#include "theme/SettingsFolder.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

JobLog::JobLog(const QString& folder)
    : filePath(folder + QStringLiteral("/%1Jobs.csv").arg(QCoreApplication::applicationName()))
{
}

JobLog JobLog::inDocuments()
{
    return JobLog(documentsFolderPath());
}

bool JobLog::append(const QString& device, const QString& project, const QString& sentFile,
                    const QDateTime& when) const
{
    // The documents folder need not exist on a fresh Linux account.
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    QFile file(filePath);
    const bool isNew = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray text;
    if (isNew)
        text = header.toUtf8() + '\n';
    const QStringList fields{field(when.toString(Qt::ISODate)), field(device), field(project), field(sentFile)};
    text += fields.join(QLatin1Char(',')).toUtf8() + '\n';
    return file.write(text) == text.size() && file.flush();
}

QString JobLog::deviceLabel(const UserDevice* device)
{
    if (!device)
        return {};
    QString label = device->DisplayName;
    if (!device->Name.isEmpty())
        label += QStringLiteral(" - ") + device->Name;
    return label;
}

QString JobLog::field(const QString& text)
{
    QString value = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        value.prepend(QLatin1Char('\''));
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}
