#pragma once

#include "shapes/text/TextFont.h"
#include "undo/UndoNode.h"

#include <QList>

class TextShape;

// Sets one style property of a set of texts. Changes of the font, the height
// or a spacing over the same texts merge while no other command comes in
// between, so dragging a control or stepping through fonts is one entry.
class UndoChangeTextProperty : public UndoNode
{
public:
    enum Kind : int {
        Font = 0,
        Height = 1,
        LetterSpacing = 2,
        LineSpacing = 3,
        AlignH = 4,
        AlignV = 5,
        Bold = 6,
        Italic = 7,
        Weld = 8,
        BendDistort = 9,
        ForceCase = 10,
        Eval = 11,
        VariableOffset = 12,
        RightToLeft = 13,
    };

    // Kind Font; the font is offered to the main window as a recent font.
    UndoChangeTextProperty(const QList<TextShape*>& texts, const TextFont& font);
    // Kinds Height, LetterSpacing and LineSpacing.
    UndoChangeTextProperty(const QList<TextShape*>& texts, float value, int kind);
    // Kinds AlignH, AlignV, Eval and VariableOffset.
    UndoChangeTextProperty(const QList<TextShape*>& texts, qint32 value, int kind);
    // The flag kinds Bold to ForceCase and RightToLeft.
    UndoChangeTextProperty(const QList<TextShape*>& texts, bool flag, int kind);

    QString name() const override;
    void undo() override;
    void redo() override;
    int typeId() const override { return UndoType_ChangeTextProperty; }
    bool mergeWith(UndoNode* previous) override;

    static QString kindName(int kind);

private:
    UndoChangeTextProperty(const QList<TextShape*>& texts, int kind);
    bool isFloatKind() const { return kind >= Height && kind <= LineSpacing; }
    // Reads the kind's value of every text as its old value.
    void saveOld();
    void setFloat(TextShape* t, float v) const;
    void setInt(TextShape* t, qint32 v) const;
    qint32 intOf(const TextShape* t) const;
    float floatOf(const TextShape* t) const;
    static void announce();

    int kind;
    QList<TextShape*> texts;
    QList<TextFont> oldFonts;
    QList<qint32> oldInts;
    QList<float> oldFloats;
    TextFont newFont;
    float newFloat = 0.0f;
    qint32 newInt = 0; // a flag as 0 or 1
};

// The part of a text's font that a font change copies: flags, names, the
// toolkit font and the stroke glyph set; the cached metrics are the text's own.
void assignTextFont(TextFont& target, const TextFont& source);
