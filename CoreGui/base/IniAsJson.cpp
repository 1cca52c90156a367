#include "base/IniAsJson.h"

#include "base/FileContents.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <cmath>

bool readIniNumber(const QString& text, double& value)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

namespace {

void storeSection(QJsonObject& result, const QString& name, const QJsonObject& section)
{
    if (!section.isEmpty())
        result.insert(name, section);
}

} // namespace

bool readIniAsJson(const QString& path, QJsonObject& result)
{
    QFile file(path);
    if (!openRegularFile(file, QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Couldn't open" << path << "for reading";
        return false;
    }
    QJsonObject sections;
    QJsonObject section;
    QString name = QStringLiteral("untitled");
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) && trimmed.size() >= 2) {
            storeSection(sections, name, section);
            section = QJsonObject();
            name = trimmed.mid(1, trimmed.size() - 2);
            continue;
        }
        const QStringList parts = trimmed.split(QLatin1Char('='));
        if (parts.size() != 2)
            continue;
        double number = 0.0;
        if (readIniNumber(parts[1], number))
            section.insert(parts[0], number);
        else
            section.insert(parts[0], parts[1]);
    }
    storeSection(sections, name, section);
    result = sections;
    return true;
}
