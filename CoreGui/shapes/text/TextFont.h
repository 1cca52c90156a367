#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QString>

#include "shapes/text/ShxFont.h"

#include <optional>
#include <utility>

// The font of a text: an outline font of the system (through the toolkit's
// font database) or a stroke (SHX) font, which carries the SHX bit and its
// glyph set. Both measure in font units of the current set-up.
class TextFont
{
public:
    enum Flag : quint32 {
        Favourite = 0x001,
        Shx = 0x002,
        SingleLine = 0x004, // an outline font whose family starts with "SLF-OPF"
        SectionHeader = 0x010,
        Hidden = 0x080,
        Recent = 0x100,
    };

    TextFont() = default;
    // A system font of that family (flags from the family name).
    static TextFont systemFont(const QString& family);
    // The toolkit's default font under the family that draws it. The default
    // font's own family is an alias of the font database ("Sans Serif") that
    // no font list holds: a text stored under it would be missing at every
    // reopen.
    static TextFont defaultSystemFont();

    bool isShx() const { return flags & Shx; }
    bool isNull() const { return family.isNull(); }

    // A stroke font of a loaded glyph set, named after its file.
    static TextFont shxFont(const QString& baseName, const ShxFont& glyphs);

    // Set-up before measuring: size in pixels (font units), absolute letter
    // spacing in font units, style. A stroke font scales its glyphs so that a
    // capital X is the pixel size high.
    void setPixelSize(int size);
    void setLetterSpacing(double spacing);
    void setBold(bool on);
    void setItalic(bool on);

    // Measures in font units, with the set-up above.
    int advance(const QString& text, int n) const;     // first n characters, all when n <= 0
    int charAdvance(QChar c) const;
    double charAdvanceF(QChar c) const;
    double textWidth(const QString& text, int n) const; // first n characters, all when n is -1
    double tightWidth(const QString& text, double& left) const;
    double capHeight() const;
    double ascent() const; // a stroke font: its cap height
    double lineSpacing() const;
    double strikeOutPos() const;
    int strikeOutPosInt() const;

    quint32 flags = 0;
    QString description;
    QString family;
    QFont font;
    ShxFont shx;

private:
    // Stroke-font measures run on a copy: measuring moves the glyph set's pen.
    double shxWidth(const QString& text, int n) const;

    // Metrics of the current set-up, made on first use after a change.
    const QFontMetricsF& metrics() const;
    mutable std::optional<QFontMetricsF> cached;

    // Measures of whole outline-font strings for the font they were taken
    // with: the layout and the caret ask for the same long line several times
    // per keystroke. Keyed by the whole font, so any change to it (set-up or
    // direct) starts afresh.
    struct Ink {
        double width = 0.0;
        double left = 0.0;
    };
    // The first string measured is kept in place and the others hashed: a
    // text shape of one line measures one string, and a hash's first storage
    // has room for dozens.
    template <typename Value>
    struct Measures {
        std::optional<std::pair<QString, Value>> first;
        QHash<QString, Value> others;
    };
    struct Memo {
        QFont font;
        Measures<Ink> ink;
        Measures<double> advances;
    };
    // The memo for the current font, emptied first if the font changed.
    Memo& memo() const;
    mutable Memo remembered;
};

// The font order of every font list: family ignoring case, then the flags
// word (as signed numbers), so a system font and an SHX font of one name stand
// next to each other.
bool fontOrderLess(const TextFont& a, const TextFont& b);

// The program's catalogue of fonts: SHX and system fonts by lower-cased
// family, and the list of both in font order once sortFonts has run. The SHX
// loader fills the SHX side, the font list model the system side.
class FontRegistry
{
public:
    static FontRegistry& instance();

    // The system font first when both kinds carry the name.
    TextFont findFont(const QString& family) const;
    TextFont findShxFont(const QString& family) const;
    TextFont findSystemFont(const QString& family) const;
    bool hasFont(const QString& family) const;
    bool hasShxFont(const QString& family) const;
    // Whether the family is an installed outline font: registered here, or
    // known to the toolkit's font database (which the registry may not list yet).
    bool hasSystemFont(const QString& family) const;

    // Stores the font in the map its SHX bit chooses (replacing one of the same
    // key) and appends it to the list.
    void addFont(const TextFont& font);
    // Empty one kind; the list keeps the other kind's fonts, in key order.
    void clearShxFonts();
    void clearSystemFonts();
    void sortFonts();

    const QList<TextFont>& fonts() const { return all; }
    bool hasShxFonts() const { return !shxFonts.isEmpty(); }

private:
    void refill(const QMap<QString, TextFont>& kept);

    QMap<QString, TextFont> shxFonts;
    QMap<QString, TextFont> systemFonts;
    QList<TextFont> all;
};
