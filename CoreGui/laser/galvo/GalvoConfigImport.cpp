#include "laser/galvo/GalvoConfigImport.h"

#include "base/FileContents.h"
#include "base/FileCopy.h"
#include "base/IniAsJson.h"
#include "base/SaturatedCast.h"
#include "device/DeviceEntry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The targets of the rows only a CO2 laser shows.
bool isCo2Target(const QByteArray& target)
{
    static const QList<QByteArray> targets{"Laser_CO2FPKStart", "Laser_CO2FPKIncrement", "Laser_CO2FPKEnable",
                                           "Laser_TickleEnable", "Laser_TickleFreq", "Laser_TicklePulse"};
    return targets.contains(target);
}

// A value text as a 32-bit float; a number beyond the float range is no number.
bool readFloat(const QString& text, float& value)
{
    double number = 0.0;
    if (!readIniNumber(text, number) || std::abs(number) > double(std::numeric_limits<float>::max()))
        return false;
    value = float(number);
    return true;
}

// The name after the last "/" or "\": configurations come from Windows.
QString windowsFileName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

} // namespace

GalvoConfigImport::GalvoConfigImport(const QString& configPath, const QString& copyFolder, TokenSource token)
    : configPath(configPath)
    , copyFolder(copyFolder)
    , token(std::move(token))
{
}

int GalvoConfigImport::integer(const QVariant& value)
{
    // To the nearest integer, as the toolkit's own conversion does, but saturated.
    return saturatedInt32(std::round(value.toDouble()));
}

bool GalvoConfigImport::truth(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0.0;
}

QString GalvoConfigImport::yesNo(bool yes)
{
    return yes ? tr("Yes") : tr("No");
}

bool GalvoConfigImport::load()
{
    corEnabled = corValid = false;
    corCopyPath.clear();
    QFile file(configPath);
    if (!openRegularFile(file, QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << invalidConfigMessage();
        loadError = QFileInfo(configPath).isFile() ? tr("it cannot be read") : tr("it is not a file that can be read");
        return false;
    }
    QTextStream in(&file);
    QMap<QString, QString> entries;
    bool inSection = false;
    QString line;
    while (in.readLineInto(&line)) {
        if (!inSection) {
            inSection = line.startsWith(sectionHeader);
            continue;
        }
        // The section runs to the end of the file: later sections' entries count too.
        const QStringList parts = line.trimmed().split(QLatin1Char('='));
        if (parts.size() == 2)
            entries.insert(parts[0], parts[1]);
    }
    if (!inSection) {
        qDebug().noquote() << invalidConfigMessage();
        loadError = tr("it has no line starting \"%1\", so it is not a configuration of this kind").arg(sectionHeader);
        return false;
    }
    values.clear();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        float number = 0.0f;
        if (readFloat(it.value(), number))
            values.insert(it.key(), number);
        else if (it.key() == textKey())
            values.insert(it.key(), it.value());
    }
    afterLoad();
    return true;
}

QString GalvoConfigImport::foundCorrectionSource() const
{
    if (QFileInfo(corSourcePath).isFile())
        return corSourcePath;
    if (corFileName.isEmpty())
        return {};
    // A path written on another machine: the file of that name beside the
    // configuration, or one folder up.
    QDir folder = QFileInfo(configPath).absoluteDir();
    for (int step = 0; step < 2; ++step) {
        const QString candidate = folder.absoluteFilePath(corFileName);
        if (QFileInfo(candidate).isFile())
            return candidate;
        if (!folder.cdUp())
            break;
    }
    return {};
}

void GalvoConfigImport::copyCorrectionFile(const QString& fileKey, const QString& enableKey,
                                           const CorrectionCheck& check)
{
    corEnabled = corCorrupt = corValid = false;
    if (!values.contains(fileKey) || !values.contains(enableKey) || number(values.value(enableKey)) == 0.0)
        return;
    corEnabled = true;
    corSourcePath = values.value(fileKey).toString();
    corFileName = windowsFileName(corSourcePath);
    const QString prefix = token ? token() : QString();
    corCopyPath = QDir(copyFolder).absolutePath() + QLatin1Char('/') + prefix + QLatin1Char('_') + corFileName;
    const QString source = foundCorrectionSource();
    // A file that already has the copy's name is kept and examined.
    if (!source.isEmpty() && !QFileInfo::exists(corCopyPath))
        copyIntoFolder(source, copyFolder, QFileInfo(corCopyPath).fileName());
    if (!QFileInfo(corCopyPath).isFile())
        return;
    double fieldSize = 0.0;
    corValid = check(corCopyPath, fieldSize);
    corCorrupt = !corValid;
    if (corValid)
        corFieldSize = float(fieldSize);
}

QString GalvoConfigImport::invalidLaserType()
{
    laserTypeErrors += tr("No valid laser type found.<br/>");
    return tr("<span style='color:red;'>Invalid Laser Type</span>");
}

QString GalvoConfigImport::laserTypeName(const QString& name)
{
    return QStringLiteral("<span style='color:green;'><b>%1</b></span>").arg(name.toHtmlEscaped());
}

QString GalvoConfigImport::fiberSourceText(int source, const QMap<int, QString>& names,
                                           const QMap<int, bool>& supported)
{
    if (!names.contains(source) || !supported.contains(source))
        return invalidLaserType();
    const QString name = names.value(source).toHtmlEscaped();
    if (supported.value(source))
        return QStringLiteral("<span style='color:blue;'><b>%1</b></span>").arg(name);
    laserTypeErrors += tr("Laser type %1 is not currently supported.<br/>").arg(name);
    return tr("<span style='color:red;'>%1 (Unsupported)</span>").arg(name);
}

std::optional<float> GalvoConfigImport::correctionFieldSize() const
{
    // The drivers divide by the field size: one that is not a positive number
    // leaves the configuration's own.
    if (corValid && std::isfinite(corFieldSize) && corFieldSize > 0.0f)
        return corFieldSize;
    return std::nullopt;
}

QVariant GalvoConfigImport::convertValue(const QVariant& value, const GalvoConfigMapping& row)
{
    const QByteArray& target = row.target;
    const float v = float(number(value));
    if (target == "UserDeviceDef.Size")
        return correctionFieldSize().value_or(v);
    if (target == "Galvo_1_Scale" || target == "Galvo_2_Scale")
        return v / 100.0f;
    if (target == "Galvo_1_Sign" || target == "Galvo_2_Sign")
        return v != 0.0f ? -1.0f : 1.0f;
    if (target == "Laser_OpenMODelay")
        return v * 1000.0f;
    if (target == "Laser_MinFreq" || target == "Laser_MaxFreq" || target == "Laser_TickleFreq")
        return v / 1000.0f;
    if (target == "Galvo_1_is_X")
        return integer(value) == 0;
    if (target.endsWith("BitHigh"))
        return v == 0.0f; // the configuration says whether the signal is active low
    if (target == "Laser_CO2FPKStart" || target == "Laser_CO2FPKIncrement")
        return v;
    return value;
}

QString GalvoConfigImport::displayValue(const QVariant& value, const GalvoConfigMapping& row)
{
    return displayCommon(convertValue(value, row), row);
}

QString GalvoConfigImport::displayCommon(const QVariant& converted, const GalvoConfigMapping& row)
{
    const QByteArray& target = row.target;
    if (target == "CorrectionFile") {
        if (!corEnabled)
            return {};
        if (corValid)
            return corFileName.toHtmlEscaped();
        const QString path = corSourcePath.toHtmlEscaped();
        corErrors += corCorrupt ? tr("Data in specified COR file appears to be corrupt:<br/>%1<br/>").arg(path)
                                : tr("Unable to locate specified COR file: %1<br/>You will have to manually load "
                                     "your COR file in Device Settings.<br/>")
                                      .arg(path);
        return tr("<span style='color:red;'>Invalid COR file: %1</span>").arg(path);
    }
    if (target == "EnableCorFile")
        return {};
    if (target == "Galvo_1_Sign" || target == "Galvo_2_Sign")
        return yesNo(number(converted) < 0.0);
    if (target.endsWith("BitHigh"))
        return truth(converted) ? tr("High") : tr("Low");
    if (!laserIsCO2 && isCo2Target(target))
        return {};
    if (target.endsWith("PortBit"))
        return number(converted) == -1.0 ? tr("None") : QString::number(integer(converted));
    switch (row.kind) {
    case GalvoValueKind::Bool: return yesNo(truth(converted));
    case GalvoValueKind::Float: return QString::number(number(converted), 'g', 6);
    case GalvoValueKind::Integer: return QString::number(integer(converted));
    case GalvoValueKind::Text: return converted.toString().toHtmlEscaped();
    }
    return {};
}

QString GalvoConfigImport::summaryHtml()
{
    laserTypeErrors.clear();
    corErrors.clear();
    QString page;
    if (summaryListShown())
        page = summaryList();
    page += summaryAfterList();
    for (const QString* errors : {&laserTypeErrors, &corErrors}) {
        if (!errors->isEmpty())
            page = QStringLiteral("<p style='color:red; font-size:1.5em'><b>%1</b></p>\n%2").arg(*errors, page);
    }
    return page;
}

QString GalvoConfigImport::summaryList()
{
    QString page = summaryHead();
    // The listed order first, then the mapping's other keys in its order. In
    // this order: the laser type row sets the flags later rows read.
    const QStringList& listed = summaryOrder();
    for (const QString& key : listed)
        appendSummaryRow(page, key);
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
        if (!listed.contains(it.key()))
            appendSummaryRow(page, it.key());
    }
    return page + QStringLiteral("</ul>\n");
}

void GalvoConfigImport::appendSummaryRow(QString& page, const QString& key)
{
    const auto value = values.constFind(key);
    const auto row = mapping.constFind(key);
    if (value == values.cend() || row == mapping.cend())
        return;
    const QString text = displayValue(*value, *row);
    if (!text.isEmpty())
        page += QStringLiteral("<li><b>%1</b>: %2 %3</li>\n").arg(row->label(), text, row->unit);
}

void GalvoConfigImport::applyValue(const QVariant& value, const GalvoConfigMapping& row, DeviceEntry& device)
{
    const QByteArray& target = row.target;
    QJsonObject& settings = device.settings;
    if (target == "UserDeviceDef.Size") {
        const float size = correctionFieldSize().value_or(float(number(value)));
        if (std::isfinite(size) && size > 0.0f)
            device.width = device.height = size;
        return;
    }
    if (target == "CorrectionFile") {
        if (corValid)
            settings.insert(QStringLiteral("CorrectionFile"), corCopyPath);
        return;
    }
    if (target == "EnableCorFile")
        return;
    const QVariant converted = convertValue(value, row);
    const QString key = row.targetText();
    switch (row.kind) {
    case GalvoValueKind::Bool: settings.insert(key, truth(converted)); break;
    case GalvoValueKind::Float: {
        // JSON holds no infinity: a conversion that overflowed writes nothing.
        const float v = float(number(converted));
        if (std::isfinite(v))
            settings.insert(key, double(v));
        break;
    }
    case GalvoValueKind::Integer: settings.insert(key, integer(converted)); break;
    case GalvoValueKind::Text: settings.insert(key, converted.toString()); break;
    }
}

void GalvoConfigImport::applyToDevice(DeviceEntry& device)
{
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it) {
        const auto value = values.constFind(it.key());
        if (value != values.cend())
            applyValue(*value, it.value(), device);
    }
}
