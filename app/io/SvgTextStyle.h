#pragma once

#include "geometry/XForm.h"

#include <QColor>
#include <QMap>
#include <QString>

class QDomElement;

// The style of a run of SVG text, handed down a text's content by value.
struct SvgTextStyle {
    enum VerticalAlign { Top = 0, Middle = 1, Baseline = 2 };
    enum HorizontalAlign { Start = 0, Centre = 1, End = 2 };

    float size = 10.0f;         // the font size (em height) in user units
    float letterSpacing = 0.0f; // percent of the size, as text shapes take it
    QColor colour;
    QString family;
    XForm transform; // the text element's own transform, then its parent's
    bool bold = false;
    bool italic = false;
    int verticalAlign = Baseline;
    int horizontalAlign = Start;
};

// The declarations of the element's and its ancestors' "style" attributes,
// by property name; the nearest element's declaration wins.
QMap<QString, QString> collectStyleProperties(const QDomElement& element);

// The value of the first occurrence of name in a declaration text, up to the
// next ';' (single quotes around it dropped). False when name does not occur.
bool cssPropertyValue(const QString& declarations, const QString& name, QString& value);

// A font-family value as a family name: its first comma-separated part (when
// that is not empty), single quotes around it dropped.
QString svgFamilyName(const QString& text);

// "middle" 1, "end" 2, anything else 0.
int svgTextAnchor(const QString& anchor);
