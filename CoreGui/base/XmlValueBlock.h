#pragma once

#include "base/XmlValueReader.h"
#include "base/XmlValueWriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Blocks of value elements driven by a field list: forEachField(visit) calls
// visit(name, field) for each field in written order.

// Reads the children of the current element to its end: a child named as a
// field (case-sensitive) is read into it, any other child is skipped with its
// content. A repeated child leaves its last value.
template <typename ForEachField>
void readXmlValueBlock(QXmlStreamReader& reader, ForEachField forEachField)
{
    while (reader.readNextStartElement()) {
        bool known = false;
        forEachField([&](const char* name, auto& field) {
            if (!known && reader.name() == QLatin1String(name)) {
                known = true;
                readXmlValue(reader, field);
            }
        });
        if (known)
            finishXmlElement(reader);
        else
            reader.skipCurrentElement();
    }
}

// Writes every field as a child with its "Value" attribute, in order.
template <typename ForEachField>
void writeXmlValueBlock(QXmlStreamWriter& writer, ForEachField forEachField)
{
    forEachField([&](const char* name, const auto& field) {
        writer.writeStartElement(QLatin1String(name));
        writer.writeAttribute(QStringLiteral("Value"), xmlValueText(field));
        writer.writeEndElement();
    });
}
