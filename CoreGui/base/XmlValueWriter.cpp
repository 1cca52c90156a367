#include "base/XmlValueWriter.h"

#include <QXmlStreamWriter>

QString xmlFloatText(float value)
{
    return QString::number(double(value), 'g', 6);
}

void writeXmlString(QXmlStreamWriter& writer, const QString& name, const QString& text)
{
    writer.writeEmptyElement(name);
    writer.writeAttribute(QStringLiteral("Value"), text);
}

void writeXmlFloat(QXmlStreamWriter& writer, const QString& name, float value)
{
    writeXmlString(writer, name, xmlFloatText(value));
}

void writeXmlFloatIfChanged(QXmlStreamWriter& writer, const QString& name, float value, float defaultValue)
{
    if (!(value == defaultValue))
        writeXmlFloat(writer, name, value);
}

void writeXmlIntIfChanged(QXmlStreamWriter& writer, const QString& name, int value, int defaultValue)
{
    if (value != defaultValue)
        writeXmlString(writer, name, xmlValueText(value));
}

void writeXmlBoolIfChanged(QXmlStreamWriter& writer, const QString& name, bool value, bool defaultValue)
{
    if (value != defaultValue)
        writeXmlString(writer, name, xmlValueText(value));
}
