#pragma once

class QChar;
class QFont;
class QPainterPath;
class QString;

// What the toolkit lays out of a line of text in an outline font, remembered
// for the process: its glyphs at the origin (QPainterPath::addText), its
// advance (QFontMetricsF::horizontalAdvance) and each character's advance. A
// text laid out again (moved, turned, edited on another line, a copy, the same
// words in another import) takes its lines from here instead of the font
// engine shaping the line and loading and hinting every glyph again. Keyed by
// the whole font and the line (or character); a font sized in points (whose
// layout depends on the device's resolution) is laid out every time. Emptied
// when the font database changes, as the toolkit's own font cache is, and when
// full. Any thread.
QPainterPath glyphOutline(const QFont& font, const QString& line);
double lineAdvance(const QFont& font, const QString& line);
double charAdvance(const QFont& font, QChar c);
