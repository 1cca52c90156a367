#pragma once

#include <QByteArray>

class AITranslator;
class PDFObject_Dictionary;
class PdfFont;
struct ContentCursor;

// The text parameters of PDF's graphics state, saved and restored with it
// ("q"/"Q", forms): font and size ("Tf"), character and word spacing,
// horizontal scaling in percent, leading, rise and the rendering mode.
struct PdfTextState {
    PdfFont* font = nullptr; // owned by the translator's PdfFonts
    float size = 0.0f;
    float charSpacing = 0.0f;
    float wordSpacing = 0.0f;
    float horizontalScale = 100.0f;
    float leading = 0.0f;
    float rise = 0.0f;
    int renderMode = 0;
};

// Interprets one text object of a content stream, from just after its "BT"
// to its "ET": the text positioning and showing operators, each shown glyph
// drawn as the outline of its font program, filled or stroked as the
// rendering mode asks and cut by the clipping region like any path; the
// other operators (colours above all) go to the line interpreter. Text in a
// font whose glyphs cannot be drawn is named in the import's warnings.
// Gives the position after "ET" (the end of the content when there is none).
qint64 interpretPdfTextObject(AITranslator& translator, ContentCursor& cursor, const PDFObject_Dictionary* holder,
                              const QByteArray& content, qint64 position);
