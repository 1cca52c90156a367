#include "io/SvgStyleSheet.h"

#include <QDomElement>
#include <QStringList>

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

void storeRule(QMap<QString, QString>& classRules, const QString& name, const QString& body)
{
    auto it = classRules.find(name);
    if (it == classRules.end()) {
        classRules.insert(name, body);
        return;
    }
    if (!it->endsWith(QLatin1Char(';')))
        it->append(QLatin1Char(';'));
    it->append(body);
}

} // namespace

QString readCssSelector(const QString& text, qsizetype& pos)
{
    QString selector;
    while (pos < text.size() && text[pos] != QLatin1Char('{')) {
        if (text[pos] == QLatin1Char('\\')) {
            ++pos;
            selector += readEscape(text, pos);
            continue;
        }
        selector += text[pos++];
    }
    return selector;
}

void parseSvgStyleSheet(const QString& text, QMap<QString, QString>& classRules)
{
    static const QString fontFace = QStringLiteral("@font-face");
    qsizetype pos = 0;
    for (;;) {
        skipSpace(text, pos);
        if (pos >= text.size())
            return;
        if (!QStringView(text).mid(pos).startsWith(fontFace) && text[pos] != QLatin1Char('.'))
            return;
        const QStringList parts = readCssSelector(text, pos).split(QLatin1Char(','), Qt::SkipEmptyParts);
        skipSpace(text, pos);
        if (pos >= text.size() || text[pos] != QLatin1Char('{'))
            return;
        const qsizetype open = pos + 1;
        qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            close = text.size();
        const QString body = text.mid(open, close - open).trimmed();
        for (const QString& part : parts) {
            QString name = part.trimmed();
            if (name.startsWith(QLatin1Char('.')))
                name.remove(0, 1);
            storeRule(classRules, name, body);
        }
        pos = close + 1;
    }
}

QString svgClassStyle(const QDomElement& element, const QMap<QString, QString>& classRules)
{
    QStringList found;
    for (const QString& name : element.attribute(QStringLiteral("class")).split(QLatin1Char(' '))) {
        const auto it = classRules.constFind(name.trimmed());
        if (it != classRules.constEnd())
            found.append(*it);
    }
    return found.join(QLatin1Char(';'));
}
