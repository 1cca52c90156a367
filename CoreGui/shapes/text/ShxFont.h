#pragma once

#include "geometry/Point2.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class PathShape;

// One shape of a stroke-font file: its number (matched against a
// character's UTF-16 code unit), its name and the shape bytes.
struct ShxGlyph {
    quint16 code = 0;
    int length = 0;
    QString name;
    QByteArray bytes;
};

// A single-line (stroke) font in the compiled SHX format: shape files, big
// fonts and Unicode fonts. Strings become open paths in output units (font
// units times the scale). Drawing changes the pen state, so one object must
// not draw from two threads at once; copies share the glyphs.
class ShxFont
{
public:
    // Derives the scale so that a capital X is height units high; below 1 is ignored.
    void setHeight(int value);
    void setItalic(bool on) { italic = on; }
    void setLetterSpacing(float spacing) { letterSpacing = spacing; }

    // False for anything but the four known headers, or a file cut short.
    bool load(const QByteArray& data);
    bool loadFile(const QString& path);

    // A new path owned by the caller (empty when nothing has a glyph).
    PathShape* textToPath(const QString& text);
    // Advance in output units, letter spacing after every drawn character.
    float textWidth(const QString& text);
    // Advance of one glyph times the scale; 0 when the font lacks it.
    float charWidth(QChar c);
    // Interprets one glyph from the current pen into path.
    void drawGlyph(int index, PathShape& path);

    QString fontName;
    QString secondName;
    QList<ShxGlyph> glyphs;
    QMap<quint16, int> codeMap;
    float capHeight = 0.0f;
    float descent = 0.0f;
    float xWidth = 0.0f;
    float letterSpacing = 0.0f;
    int height = 100;
    float scale = 1.0f;
    bool italic = false;

    // Subshape references nest at most this deep (a glyph may refer to itself).
    static constexpr int maxSubshapeDepth = 16;
    // Commands one character may run, its subshapes' included: a glyph that
    // refers to itself several times would otherwise draw for hours.
    static constexpr int maxCommandsPerCharacter = 5000;
    // Larger files are refused, and so are files whose glyphs together take
    // more bytes (a big font's index may point every glyph at the same bytes).
    static constexpr qint64 maxFileBytes = 64 * 1024 * 1024;

private:
    bool loadShapes(const QByteArray& data);
    bool loadBigFont(const QByteArray& data);
    bool loadUnicodeFont(const QByteArray& data);
    // False (the glyph left out) once the file's glyphs exceed maxFileBytes.
    bool addGlyph(const ShxGlyph& glyph);
    static void takeGlyphName(ShxGlyph& glyph);
    void measure();
    void startText();
    // Draws the string from the current pen; returns nothing, moves the pen.
    void drawText(const QString& text, PathShape& path);
    void moveTo(const Point2& to, PathShape& path);
    void drawArc(const Point2& centre, float radius, float a0, float a1, bool clockwise, PathShape& path);

    float vectorScale = 1.0f;
    QList<Point2> stack;
    Point2 pen;
    bool penDown = true;
    int depth = 0;
    int commandsLeft = 0; // of the character being drawn
    qint64 glyphBytes = 0; // of the file being loaded
};

// One loaded stroke-font file of the library.
struct ShxFontEntry {
    QString fontName;
    QString path;
    QString baseName;
    ShxFont font;
    float lineHeight = 0.0f; // (cap height + descent) x scale
};

// Every stroke font found under the user's folders: a list in load order and
// a map by file base name (a later file of the same name wins the map).
class ShxFontLibrary
{
public:
    // All "*.shx" entries below each folder (not hidden, no links), sorted.
    void scanFolders(const QStringList& folders);
    // Keeps the font only when it loads and has a line height.
    bool addFont(const QString& path);
    void clear();

    QList<ShxFontEntry> entries;
    QMap<QString, int> byBaseName; // index into entries
};
