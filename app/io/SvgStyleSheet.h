#pragma once

#include <QMap>
#include <QString>

class QDomElement;

// The class rules of SVG style elements: name (without the dot) to
// declaration text. Only class selectors and font-face blocks are read; the
// first rule of another kind (element, id, ...) ends the reading of that
// style element. A class defined again gets the new declarations appended
// after ';'.
void parseSvgStyleSheet(const QString& text, QMap<QString, QString>& classRules);

// The selector text from pos up to (not including) the next '{': a
// backslash and the characters up to the next white space are one character
// of that hexadecimal code, and white space after it is skipped.
QString readCssSelector(const QString& text, qsizetype& pos);

// The declarations of the element's classes that the rules know, joined by ';'.
QString svgClassStyle(const QDomElement& element, const QMap<QString, QString>& classRules);
