#include "shell/EnvironmentSettings.h"

#include "base/FileContents.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString highDpiVariable = QStringLiteral("QT_ENABLE_HIGHDPI_SCALING");
const QString roundingVariable = QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY");
const QString autoScaleVariable = QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR");
const QString scaleFactorsVariable = QStringLiteral("QT_SCREEN_SCALE_FACTORS");
const QString roundOn = QStringLiteral("Round");
const QString roundOff = QStringLiteral("Passthrough");
} // namespace

EnvironmentSettings::EnvironmentSettings(const QString& environmentFolder) : folder(environmentFolder)
{
    defaults = {
        {highDpiVariable, QStringLiteral("0")},
        {roundingVariable, roundOff},
        {autoScaleVariable, QStringLiteral("0")},
        {scaleFactorsVariable, QStringLiteral("1")},
    };
    if (!QFile::exists(filePath()))
        write(defaults);
    load();
}

QString EnvironmentSettings::filePath() const
{
    return QDir(folder).filePath(QStringLiteral("env.json"));
}

void EnvironmentSettings::load()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("Unable to open environment variable file for reading.");
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (defaults.contains(it.key()))
            values[it.key()] = it.value().toString();
    }
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!values.contains(it.key()))
            values[it.key()] = it.value();
    }
}

bool EnvironmentSettings::save() const
{
    return write(values);
}

bool EnvironmentSettings::write(const QMap<QString, QString>& variables) const
{
    QJsonObject object;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        object.insert(it.key(), it.value());
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug("Unable to open environment variable file for writing.");
        return false;
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
        qDebug().noquote() << "Unable to write the environment variable file:" << file.errorString();
        return false;
    }
    return true;
}

void EnvironmentSettings::apply() const
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // The user's own setting for this start wins over the stored one.
        if (!qEnvironmentVariableIsSet(name.constData()))
            qputenv(name.constData(), it.value().toUtf8());
    }
}

bool EnvironmentSettings::highDpiScaling() const
{
    return values.value(highDpiVariable) == QLatin1String("1");
}

bool EnvironmentSettings::roundScaleFactor() const
{
    return values.value(roundingVariable) == roundOn;
}

void EnvironmentSettings::setHighDpiScaling(bool on)
{
    const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
    values[highDpiVariable] = flag;
    values[autoScaleVariable] = flag;
    values[scaleFactorsVariable] = QStringLiteral("1");
}

void EnvironmentSettings::setRoundScaleFactor(bool on)
{
    values[roundingVariable] = on ? roundOn : roundOff;
}
