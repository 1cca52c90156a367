#pragma once

#include <QString>

class QXmlStreamWriter;

// Writers of one settings value element: an empty element named by the key
// with the value in its attribute "Value". Floats use the general format with
// 6 significant digits (0.1 is "0.1"), ints decimal, bools "1" or "0".
// The IfChanged writers leave the element out when the value equals the
// default; a NaN float always counts as changed.

// The "Value" text of a float: general format, 6 significant digits.
QString xmlFloatText(float value);

void writeXmlString(QXmlStreamWriter& writer, const QString& name, const QString& text);
void writeXmlFloat(QXmlStreamWriter& writer, const QString& name, float value);
void writeXmlFloatIfChanged(QXmlStreamWriter& writer, const QString& name, float value, float defaultValue);
void writeXmlIntIfChanged(QXmlStreamWriter& writer, const QString& name, int value, int defaultValue);
void writeXmlBoolIfChanged(QXmlStreamWriter& writer, const QString& name, bool value, bool defaultValue);

// The "Value" text of each value type, for writers driven by field tables.
inline QString xmlValueText(int value) { return QString::number(value); }
inline QString xmlValueText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
inline QString xmlValueText(float value) { return xmlFloatText(value); }
inline QString xmlValueText(const QString& value) { return value; }
