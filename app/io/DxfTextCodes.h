#pragma once

#include <QColor>
#include <QString>

// The inline formatting codes of DXF text (TEXT, ATTRIB and MTEXT): font,
// bold and italic ("\f...;"), height ("\H...;"), colour ("\c...;"), width
// ("\W...;"), paragraph and justification codes.
namespace dxftext {

// The font of a text as its codes leave it.
struct FontChoice {
    QString name;
    bool bold = false;
    bool italic = false;
};

// The first "\c<n>;" gives the colour (red in the low byte); the code stays.
void parseColorCode(const QString& text, QColor& colour);
// The first "\H<h>;" (an absolute height); false when there is none.
bool parseHeightCode(const QString& text, float& height);
// The first "\W<w>;" (a width factor); false when there is none.
bool parseWidthCode(const QString& text, float& width);
// Removes every backslash-letter code through its ";" (to the end without one).
void stripFormatCode(QChar letter, QString& text);
// Removes the outer braces and the "\f" codes; the first code chooses the font.
void parseFontCodes(QString& text, FontChoice& font);
// Brace groups are processed one by one (the first sets the font); a text
// without groups is processed whole.
void processBraceGroups(QString& text, FontChoice& font);
// 0 left, 1 centre, 2 right from the paragraph codes; -1 when none is found.
int mtextJustification(const QString& text);
// The paragraph breaks and the remaining codes of an MTEXT, cleaned up.
void cleanMText(QString& text);

} // namespace dxftext
