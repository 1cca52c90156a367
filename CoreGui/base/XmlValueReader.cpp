#include "base/XmlValueReader.h"

#include "base/ProjectLoadWarnings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

const char* const kContext = "XmlValueReader";

QString lineText(const QXmlStreamReader& reader)
{
    return QString::number(reader.lineNumber());
}

// The placeholders are filled after translation: %0 the line, %1 the element, %2 the value.
void warn(const char* sourceText, const QXmlStreamReader& reader, const QString& name)
{
    ProjectLoadWarnings::add(QCoreApplication::translate(kContext, sourceText).arg(lineText(reader), name));
}

void warn(const char* sourceText, const QXmlStreamReader& reader, const QString& name, const QString& value)
{
    ProjectLoadWarnings::add(QCoreApplication::translate(kContext, sourceText).arg(lineText(reader), name, value));
}

// The raw value of the element: the "Value" attribute, or the element text when
// there are no attributes. Nothing when the first attribute has another name.
struct RawValue {
    QString text;
    bool fromAttribute = true;
};

std::optional<RawValue> rawValue(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.isEmpty()) {
        if (attributes.first().name() != QLatin1StringView("Value"))
            return std::nullopt;
        return RawValue{attributes.first().value().toString(), true};
    }
    return RawValue{reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement), false};
}

// Shared flow of the numeric readers: convert, store on success, report otherwise.
template <typename T, typename Convert>
bool readNumber(QXmlStreamReader& reader, T& value, const char* attributeFailure, Convert convert)
{
    const QString name = reader.name().toString();
    const std::optional<RawValue> raw = rawValue(reader);
    if (!raw)
        return false;
    const std::optional<T> converted = convert(raw->text);
    if (raw->fromAttribute) {
        if (!converted) {
            warn(attributeFailure, reader, name, raw->text);
            return false;
        }
    } else if (!converted) {
        warn(QT_TRANSLATE_NOOP("XmlValueReader", "Line %0 : Unsupported XML format and value for '%1' = '%2'"),
             reader, name, raw->text);
        return false;
    } else {
        warn(QT_TRANSLATE_NOOP("XmlValueReader", "Line %0 : Unsupported XML tag format for '%1'"), reader, name);
    }
    value = *converted;
    return true;
}

std::optional<int> toInt(const QString& text)
{
    bool ok = false;
    const int value = QLocale::c().toInt(text, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<float> toFiniteFloat(const QString& text)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(text, &ok);
    return ok && std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

} // namespace

bool readXmlValueInt(QXmlStreamReader& reader, int& value)
{
    return readNumber(reader, value,
                      QT_TRANSLATE_NOOP("XmlValueReader", "Line %0 : Could not convert XML Attrib '%1' = '%2' to Int"),
                      toInt);
}

bool readXmlValueBool(QXmlStreamReader& reader, bool& value)
{
    int number = 0;
    if (!readNumber(reader, number,
                    QT_TRANSLATE_NOOP("XmlValueReader", "Line %0 : Could not convert XML Attrib '%1' = '%2' to Bool"),
                    toInt))
        return false;
    value = number != 0;
    return true;
}

bool readXmlValueFloat(QXmlStreamReader& reader, float& value)
{
    return readNumber(reader, value,
                      QT_TRANSLATE_NOOP("XmlValueReader", "Line %0 : Could not convert XML Attrib '%1' = '%2' to Float"),
                      toFiniteFloat);
}

bool readXmlValueString(QXmlStreamReader& reader, QString& value)
{
    const QString name = reader.name().toString();
    const std::optional<RawValue> raw = rawValue(reader);
    if (!raw)
        return true;
    value = raw->text;
    if (!raw->fromAttribute)
        warn(QT_TRANSLATE_NOOP("XmlValueReader", "Line %0 : Unsupported XML tag format for '%1'"), reader, name);
    return true;
}

void finishXmlElement(QXmlStreamReader& reader)
{
    if (reader.isStartElement())
        reader.skipCurrentElement();
}
