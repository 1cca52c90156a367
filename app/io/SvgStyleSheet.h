#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDomElement;

// The rules of SVG style elements that the import reads: compound selectors
// of classes and ids, alone or after an element name (".a", "#r", "rect.b",
// "path#p.a"), in selector lists, and font-face blocks (skipped). The first
// rule of another kind (an element name alone, a combinator, an attribute or
// pseudo-class selector, ...) ends the reading of that style element.
class SvgStyleSheet
{
public:
    void clear() { rules.clear(); }
    // Adds the rules of one style element's text after those read before.
    void parse(const QString& text);
    // The declarations of the rules that match the element, joined by ';' in
    // the cascade's order: fewer ids, then fewer classes and names first,
    // then in the order of the sheets; so the last declaration of a property wins.
    QString declarationsFor(const QDomElement& element) const;
    // The same for an element of that local name, id and class attribute (a stream's element).
    QString declarationsFor(QStringView localName, QStringView id, QStringView classAttribute) const;
    bool isEmpty() const { return rules.isEmpty(); }

private:
    struct Rule {
        QString name; // of the element; empty for any
        QString id;
        QStringList classes;
        QString body;
        int specificity = 0;
    };
    // Reads one compound selector; false for a kind the import does not read.
    static bool readSelector(const QString& text, Rule& rule);
    static bool matches(const Rule& rule, QStringView localName, QStringView id, QStringView classAttribute);

    QList<Rule> rules; // in the order of the sheets
};
