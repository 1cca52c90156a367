#pragma once

#include "geometry/XForm.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The style of a run of SVG text: characters of one style and without a
// position of their own between them make one text shape.
struct SvgTextStyle {
    enum VerticalAlign { Top = 0, Middle = 1, Baseline = 2 };
    enum HorizontalAlign { Start = 0, Centre = 1, End = 2 };

    float size = 16.0f;         // the font size (em height) in user units
    float letterSpacing = 0.0f; // percent of the size, as text shapes take it
    QColor colour;
    QString family;
    XForm transform; // the text element's own transform, then its parent's
    bool bold = false;
    bool italic = false;
    bool visible = true; // hidden characters take their room but draw nothing
    int verticalAlign = Baseline;
    int horizontalAlign = Start; // the text-anchor of the element holding the characters

    // Whether characters of both styles can share one text shape.
    bool sameRun(const SvgTextStyle& other) const;
};

// One addressable character of a text (after white space is collapsed) and
// what positions it: an absolute x or y starts a new chunk, dx and dy move
// the pen before it.
struct SvgTextCharacter {
    QChar c;
    SvgTextStyle style;
    std::optional<float> x;
    std::optional<float> y;
    float dx = 0.0f;
    float dy = 0.0f;
};

// The position lists (x, y, dx, dy) of a text or tspan: values for its
// characters by their index from the element's first.
struct SvgPositionLists {
    qsizetype first = 0;
    QList<float> x, y, dx, dy;
};

// What a text element holds, gathered in document order.
struct SvgTextContent {
    QList<SvgTextCharacter> characters;
    QList<SvgPositionLists> lists; // of the elements being read, innermost last
    bool afterSpace = true;        // a blank here is collapsed into the previous one
};

// A font-family value as a family name: its first comma-separated part (when
// that is not empty), quotes around it dropped.
QString svgFamilyName(const QString& text);

// "middle" 1, "end" 2, anything else 0.
int svgTextAnchor(const QString& anchor);
