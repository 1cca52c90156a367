#include "io/SvgStyleSheet.h"

#include <QDomElement>
#include <QRegularExpression>

#include <algorithm>

namespace {

void skipSpace(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

// A backslash escape at pos (after the backslash): the hexadecimal code up to
// the next white space, which is skipped too.
QString readEscape(const QString& text, qsizetype& pos)
{
    const qsizetype start = pos;
    while (pos < text.size() && !text[pos].isSpace() && text[pos] != QLatin1Char('{'))
        ++pos;
    bool ok = false;
    const uint code = text.mid(start, pos - start).toUInt(&ok, 16);
    skipSpace(text, pos);
    if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
        return {};
    const char32_t c = code;
    return QString::fromUcs4(&c, 1);
}

// The selector text from pos up to (not including) the next '{', escapes
// resolved. An escaped character stands for itself, also where it would
// mark a class or an id; it is kept behind a backslash so that the selector
// reader takes it as part of a name.
QString readSelectorText(const QString& text, qsizetype& pos)
{
    QString selector;
    while (pos < text.size() && text[pos] != QLatin1Char('{')) {
        if (text[pos] == QLatin1Char('\\')) {
            ++pos;
            const QString c = readEscape(text, pos);
            if (!c.isEmpty())
                selector += QLatin1Char('\\') + c;
            continue;
        }
        selector += text[pos++];
    }
    return selector;
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

} // namespace

bool SvgStyleSheet::readSelector(const QString& text, Rule& rule)
{
    QString* part = &rule.name;
    int ids = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            part->append(text[++i]);
        } else if (isNameCharacter(c)) {
            part->append(c);
        } else if (c == QLatin1Char('.') || c == QLatin1Char('#')) {
            if ((part != &rule.name || i > 0) && part->isEmpty())
                return false; // ".." or "#." names nothing
            if (c == QLatin1Char('#')) {
                if (++ids > 1)
                    return false;
                part = &rule.id;
            } else {
                rule.classes.append(QString());
                part = &rule.classes.last();
            }
        } else {
            return false; // a combinator, an attribute, a pseudo-class, a universal selector
        }
    }
    if ((ids > 0 && rule.id.isEmpty()) || rule.classes.contains(QString()))
        return false;
    // An element name alone is not read: it ends the sheet, as it always did.
    if (rule.id.isEmpty() && rule.classes.isEmpty())
        return false;
    rule.specificity = ids * 10000 + int(rule.classes.size()) * 100 + (rule.name.isEmpty() ? 0 : 1);
    return true;
}

void SvgStyleSheet::parse(const QString& text)
{
    static const QString fontFace = QStringLiteral("@font-face");
    qsizetype pos = 0;
    for (;;) {
        skipSpace(text, pos);
        if (pos >= text.size())
            return;
        const bool skipped = QStringView(text).mid(pos).startsWith(fontFace);
        const QStringList parts = readSelectorText(text, pos).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (pos >= text.size() || parts.isEmpty())
            return;
        const qsizetype open = pos + 1;
        qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            close = text.size();
        const QString body = text.mid(open, close - open).trimmed();
        QList<Rule> read;
        for (const QString& part : parts) {
            Rule rule;
            if (!skipped && !readSelector(part.trimmed(), rule))
                return;
            rule.body = body;
            read.append(rule);
        }
        if (!skipped)
            rules.append(read);
        pos = close + 1;
    }
}

bool SvgStyleSheet::matches(const Rule& rule, QStringView localName, QStringView id, QStringView classAttribute)
{
    if (!rule.name.isEmpty() && localName != rule.name)
        return false;
    if (!rule.id.isEmpty() && id != rule.id)
        return false;
    if (rule.classes.isEmpty())
        return true;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QList<QStringView> classes = classAttribute.split(space, Qt::SkipEmptyParts);
    return std::all_of(rule.classes.cbegin(), rule.classes.cend(),
                       [&](const QString& name) { return classes.contains(QStringView(name)); });
}

QString SvgStyleSheet::declarationsFor(const QDomElement& element) const
{
    if (rules.isEmpty() || (!element.hasAttribute(QStringLiteral("class")) && !element.hasAttribute(QStringLiteral("id"))))
        return {};
    const QString name = element.nodeName();
    return declarationsFor(QStringView(name).mid(name.lastIndexOf(QLatin1Char(':')) + 1),
                           element.attribute(QStringLiteral("id")), element.attribute(QStringLiteral("class")));
}

QString SvgStyleSheet::declarationsFor(QStringView localName, QStringView id, QStringView classAttribute) const
{
    if (rules.isEmpty() || (id.isEmpty() && classAttribute.isEmpty()))
        return {};
    QList<const Rule*> found;
    for (const Rule& rule : rules) {
        if (matches(rule, localName, id, classAttribute))
            found.append(&rule);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Rule* a, const Rule* b) { return a->specificity < b->specificity; });
    QStringList bodies;
    for (const Rule* rule : std::as_const(found))
        bodies.append(rule->body);
    return bodies.join(QLatin1Char(';'));
}
