#include "TextFont.h"

#include <QFontInfo>

TextFont TextFont::systemFont(const QString& fam)
{
    TextFont f;
    f.font = QFont(fam);
    f.family = QFontInfo(f.font).family();
    f.description = fam;
    if (f.family.startsWith(QLatin1String("SLF-OPF")))
        f.flags |= SingleLine;
    return f;
}

void TextFont::setPixelSize(int size)
{
    font.setPixelSize(size);
    cached.reset();
}

void TextFont::setLetterSpacing(double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    cached.reset();
}

void TextFont::setBold(bool on)
{
    font.setBold(on);
    cached.reset();
}

void TextFont::setItalic(bool on)
{
    font.setItalic(on);
    cached.reset();
}

const QFontMetricsF& TextFont::metrics() const
{
    if (!cached)
        cached.emplace(font);
    return *cached;
}

int TextFont::advance(const QString& text, int n) const
{
    if (isShx())
        return 0;
    return qRound(metrics().horizontalAdvance(n <= 0 ? text : text.left(n)));
}

int TextFont::charAdvance(QChar c) const
{
    return isShx() ? 0 : qRound(metrics().horizontalAdvance(c));
}

double TextFont::charAdvanceF(QChar c) const
{
    return isShx() ? 0.0 : metrics().horizontalAdvance(c);
}

double TextFont::textWidth(const QString& text, int n) const
{
    if (isShx())
        return 0.0;
    return metrics().horizontalAdvance(n == -1 ? text : text.left(n));
}

double TextFont::tightWidth(const QString& text, double& left) const
{
    if (isShx()) {
        left = 0.0;
        return textWidth(text, -1);
    }
    const QRectF r = metrics().tightBoundingRect(text);
    left = r.left();
    return r.width();
}

double TextFont::capHeight() const
{
    return isShx() ? 0.0 : metrics().capHeight();
}

double TextFont::lineSpacing() const
{
    return isShx() ? 0.0 : metrics().lineSpacing();
}

double TextFont::strikeOutPos() const
{
    return isShx() ? 0.0 : metrics().strikeOutPos();
}

int TextFont::strikeOutPosInt() const
{
    return isShx() ? 0 : QFontMetrics(font).strikeOutPos();
}

FontRegistry& FontRegistry::instance()
{
    static FontRegistry registry;
    return registry;
}

TextFont FontRegistry::findFont(const QString& family) const
{
    const QString key = family.toLower();
    return systemFonts.contains(key) ? systemFonts.value(key) : shxFonts.value(key);
}

TextFont FontRegistry::findShxFont(const QString& family) const
{
    return shxFonts.value(family.toLower());
}

TextFont FontRegistry::findSystemFont(const QString& family) const
{
    return systemFonts.value(family.toLower());
}

bool FontRegistry::hasFont(const QString& family) const
{
    const QString key = family.toLower();
    return systemFonts.contains(key) || shxFonts.contains(key);
}

void FontRegistry::addFont(const TextFont& font)
{
    (font.isShx() ? shxFonts : systemFonts).insert(font.family.toLower(), font);
}

void FontRegistry::clearSystemFonts()
{
    systemFonts.clear();
}
