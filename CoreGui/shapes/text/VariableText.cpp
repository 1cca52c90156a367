#include "shapes/text/VariableText.h"
#include "base/SeamRegistry.h"

#include "base/XmlValueReader.h"

#include <QDebug>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Data files larger than this are not loaded: far more records than a job
// numbers, and the text is held several times over while it is split.
constexpr qint64 maxDataFileBytes = 64 * 1024 * 1024;

std::function<QString()>& projectFilePathLookup()
{
    static std::function<QString()> lookup;
    return lookup;
}

// The data file's name comes from inside a project: only a regular file is
// read, as a device or a pipe ("/dev/zero", a FIFO) would never end or block.
bool openRegularFile(const QString& fileName, QFile& file)
{
    file.setFileName(fileName);
    return QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly | QIODevice::Text);
}

bool openDataFile(QString& fileName, QFile& file)
{
    if (openRegularFile(fileName, file))
        return true;
    qDebug().noquote() << "Unable to find " + fileName;
    const auto& lookup = projectFilePathLookup();
    const QString project = lookup ? lookup() : QString();
    const QString fallback = QFileInfo(project).dir().filePath(QFileInfo(fileName).fileName());
    qDebug().noquote() << "Atempting to open " + fallback + " instead.";
    if (project.isEmpty())
        return false;
    if (!openRegularFile(fallback, file))
        return false;
    fileName = fallback;
    return true;
}

void writeValue(QXmlStreamWriter& writer, const char* name, const QString& value)
{
    writer.writeEmptyElement(QString::fromLatin1(name));
    writer.writeAttribute(QStringLiteral("Value"), value);
}
} // namespace

const SeamRegistration projectPathSeam("setProjectFilePathLookup", [] { return bool(projectFilePathLookup()); });

void setProjectFilePathLookup(std::function<QString()> lookup)
{
    projectFilePathLookup() = std::move(lookup);
}

bool VariableText::readXml(QXmlStreamReader& reader)
{
    QString readName;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == u"Start")
            readXmlValueInt(reader, start);
        else if (name == u"End")
            readXmlValueInt(reader, end);
        else if (name == u"Current")
            readXmlValueInt(reader, current);
        else if (name == u"Increment")
            readXmlValueInt(reader, increment);
        else if (name == u"AutoAdvance")
            readXmlValueBool(reader, autoAdvance);
        else if (name == u"Filename")
            readXmlValueString(reader, readName);
        finishXmlElement(reader);
    }
    if (readName.isEmpty())
        return true;
    fileName = readName;
    return loadCsv() == Loaded;
}

bool VariableText::writeXml(QXmlStreamWriter& writer) const
{
    writeValue(writer, "Start", QString::number(start));
    writeValue(writer, "End", QString::number(end));
    writeValue(writer, "Current", QString::number(current));
    writeValue(writer, "Increment", QString::number(increment));
    writeValue(writer, "AutoAdvance", autoAdvance ? QStringLiteral("1") : QStringLiteral("0"));
    if (!fileName.isEmpty())
        writeValue(writer, "Filename", fileName);
    return true;
}

int VariableText::loadCsv()
{
    if (fileName.isEmpty())
        return Loaded;
    QString opened = fileName;
    QFile file;
    if (!openDataFile(opened, file) || file.size() > maxDataFileBytes)
        return CannotOpen;
    fileName = opened;

    QTextStream stream(&file);
    QString text = stream.readAll();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList records = splitCsvRecords(text);

    QList<QStringList> parsed;
    parsed.reserve(records.size());
    recordCount = 0;
    errorRecord = -1;
    qsizetype lastCount = -1;
    for (const QString& record : records) {
        QStringList fields;
        splitCsvFields(record, fields);
        if (!record.isEmpty()) {
            if (lastCount >= 0 && fields.size() != lastCount) {
                errorRecord = int(parsed.size());
                return FieldCountMismatch;
            }
            lastCount = fields.size();
            ++recordCount;
        }
        parsed.append(fields);
    }
    rows = parsed;

    const int n = int(rows.size());
    if (start < 0)
        start = 0;
    if (start > n - 1)
        start = n - 1;
    if (end < start || end >= n)
        end = n - 1;
    if (current < 0 || current > end)
        current = 0;
    return Loaded;
}

int VariableText::setFile(const QString& path)
{
    fileName = path;
    return loadCsv();
}

void VariableText::advance()
{
    current += increment;
    if (current > end)
        current = start;
}

void VariableText::stepBack()
{
    current -= increment;
    if (current >= start)
        return;
    // Wrap to the last value that stepping forward from start reaches (the
    // largest start + k increment not above end). Without a positive
    // increment or with an empty range there is no such value: go to start.
    if (increment < 1 || end < start) {
        current = start;
        return;
    }
    current = start + (end - start) / increment * increment;
}

void VariableText::clearData()
{
    fileName.clear();
    rows.clear();
}

void VariableText::setDefaults()
{
    clearData();
    start = 0;
    current = 0;
    end = 999;
    increment = 1;
    autoAdvance = false;
}

QString VariableText::field(int row, int column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    const QStringList& r = rows.at(row);
    if (column < 0 || column >= r.size())
        return {};
    return r.at(column);
}

QStringList splitCsvRecords(const QString& text)
{
    QStringList records;
    bool inQuotes = false;
    qsizetype begin = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'"') {
            if (i + 1 < n && text.at(i + 1) == u'"')
                i += 2;
            else {
                inQuotes = !inQuotes;
                ++i;
            }
            continue;
        }
        if (!inQuotes && (c == u'\n' || c == u'\r')) {
            records.append(text.mid(begin, i - begin));
            while (i < n && (text.at(i) == u'\n' || text.at(i) == u'\r'))
                ++i;
            begin = i;
            continue;
        }
        ++i;
    }
    if (begin < n)
        records.append(text.mid(begin));
    return records;
}

void splitCsvFields(const QString& record, QStringList& fields)
{
    fields.clear();
    QString current;
    const qsizetype n = record.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = record.at(i);
        if (c == u'"') {
            if (i + 1 < n && record.at(i + 1) == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            ++i; // opens a quoted section
            while (i < n) {
                if (record.at(i) == u'"') {
                    if (i + 1 < n && record.at(i + 1) == u'"') {
                        current += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += record.at(i++);
            }
            continue;
        }
        if (c == u',') {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
        ++i;
    }
    if (!current.isEmpty() || record.endsWith(u','))
        fields.append(current);
}
