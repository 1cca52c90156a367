#include "shapes/text/TextFont.h"

#include "shapes/text/GlyphOutlineCache.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>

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

TextFont TextFont::defaultSystemFont()
{
    const QFont font = QGuiApplication::font();
    // The database's first choice for the font's style, a family it lists.
    const QString drawn = font.defaultFamily();
    return systemFont(drawn.isEmpty() || !QFontDatabase::hasFamily(drawn) ? font.family() : drawn);
}

TextFont TextFont::shxFont(const QString& baseName, const ShxFont& glyphs)
{
    TextFont f;
    f.flags = Shx;
    f.family = baseName;
    f.description = glyphs.fontName.isEmpty() ? baseName : glyphs.fontName;
    f.shx = glyphs;
    return f;
}

void TextFont::setPixelSize(int size)
{
    font.setPixelSize(size);
    shx.setHeight(size);
    cached.reset();
}

void TextFont::setLetterSpacing(double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    shx.setLetterSpacing(float(spacing));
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
    shx.setItalic(on);
    cached.reset();
}

const QFontMetricsF& TextFont::metrics() const
{
    if (!cached)
        cached.emplace(font);
    return *cached;
}

TextFont::Memo& TextFont::memo() const
{
    if (!(remembered.font == font))
        remembered = Memo{font, {}, {}};
    return remembered;
}

namespace {
// Enough for every line of a large text; beyond it the memo starts again.
constexpr qsizetype MemoLimit = 512;

// The remembered measure of text, taken by measure on first use.
template <typename Measures, typename Measure>
auto remember(Measures& memo, const QString& text, Measure measure) -> decltype(measure())
{
    if (memo.first && memo.first->first == text)
        return memo.first->second;
    if (const auto found = memo.others.constFind(text); found != memo.others.constEnd())
        return *found;
    if (!memo.first) {
        memo.first.emplace(text, measure());
        return memo.first->second;
    }
    if (memo.others.size() + 1 >= MemoLimit)
        memo.others.clear();
    return *memo.others.insert(text, measure());
}

// Half away from zero, in single precision.
int roundShx(double value)
{
    const float x = float(value);
    return int(x >= 0.0f ? x + 0.5f : x - 0.5f);
}
} // namespace

double TextFont::shxWidth(const QString& text, int n) const
{
    ShxFont copy = shx;
    return copy.textWidth(n <= 0 ? text : text.left(n));
}

int TextFont::advance(const QString& text, int n) const
{
    if (isShx())
        return roundShx(shxWidth(text, n));
    return qRound(metrics().horizontalAdvance(n <= 0 ? text : text.left(n)));
}

int TextFont::charAdvance(QChar c) const
{
    return isShx() ? roundShx(charAdvanceF(c)) : qRound(::charAdvance(font, c));
}

double TextFont::charAdvanceF(QChar c) const
{
    if (!isShx())
        return ::charAdvance(font, c);
    ShxFont copy = shx;
    return copy.charWidth(c);
}

double TextFont::textWidth(const QString& text, int n) const
{
    if (isShx())
        return n == 0 ? 0.0 : shxWidth(text, n);
    if (n != -1 && n < text.size())
        return metrics().horizontalAdvance(text.left(n)); // prefixes vary too much to remember
    return remember(memo().advances, text, [&] { return lineAdvance(font, text); });
}

double TextFont::tightWidth(const QString& text, double& left) const
{
    if (isShx()) {
        left = 0.0;
        return textWidth(text, -1);
    }
    const Ink ink = remember(memo().ink, text, [&] {
        const QRectF r = metrics().tightBoundingRect(text);
        return Ink{r.width(), r.left()};
    });
    left = ink.left;
    return ink.width;
}

double TextFont::capHeight() const
{
    return isShx() ? shx.capHeight * shx.scale : metrics().capHeight();
}

double TextFont::ascent() const
{
    return isShx() ? capHeight() : metrics().ascent();
}

// A stroke font's lines are its cap height and descent apart; its strike-out
// line runs at half the cap height.
double TextFont::lineSpacing() const
{
    if (!isShx())
        return metrics().lineSpacing();
    // A stroke font has no leading of its own: a tenth of its height goes
    // between lines, taken in double precision and rounded to a float, as
    // files laid out earlier expect.
    const float above = shx.capHeight;
    const float below = shx.descent;
    const auto leading = float(0.1 * double(shx.scale) * double(above + below));
    return double(shx.scale * below + shx.scale * above + leading);
}

namespace {
// A stroke font's strike-out line runs at half its cap height. A font not yet
// measured (cap height 0) still gets a line just above the baseline, so text
// aligned on it does not collapse onto the baseline.
float shxStrikeOut(const ShxFont& shx)
{
    const float position = shx.capHeight * shx.scale * 0.5f;
    return position > 0.0f ? position : 1.0f;
}
} // namespace

double TextFont::strikeOutPos() const
{
    return isShx() ? double(shxStrikeOut(shx)) : metrics().strikeOutPos();
}

int TextFont::strikeOutPosInt() const
{
    return isShx() ? int(shxStrikeOut(shx) + 0.5f) : QFontMetrics(font).strikeOutPos();
}

bool fontOrderLess(const TextFont& a, const TextFont& b)
{
    const int byName = a.family.compare(b.family, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : qint32(a.flags) < qint32(b.flags);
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

bool FontRegistry::hasShxFont(const QString& family) const
{
    return shxFonts.contains(family.toLower());
}

bool FontRegistry::hasSystemFont(const QString& family) const
{
    return !family.isEmpty() && (systemFonts.contains(family.toLower()) || QFontDatabase::hasFamily(family));
}

void FontRegistry::addFont(const TextFont& font)
{
    (font.isShx() ? shxFonts : systemFonts).insert(font.family.toLower(), font);
    all.append(font);
}

void FontRegistry::refill(const QMap<QString, TextFont>& kept)
{
    all = kept.values();
}

void FontRegistry::clearShxFonts()
{
    shxFonts.clear();
    refill(systemFonts);
}

void FontRegistry::clearSystemFonts()
{
    systemFonts.clear();
    refill(shxFonts);
}

void FontRegistry::sortFonts()
{
    std::sort(all.begin(), all.end(), fontOrderLess);
}
