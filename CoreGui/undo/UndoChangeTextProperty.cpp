#include "undo/UndoChangeTextProperty.h"

#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoTextRenew.h"
#include "undo/UndoWindowHooks.h"

#include <iterator>

void assignTextFont(TextFont& target, const TextFont& source)
{
    target.flags = source.flags;
    target.description = source.description;
    target.family = source.family;
    target.font = source.font;
    target.shx = source.shx;
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape*>& texts, int kind) : kind(kind), texts(texts)
{
    saveOld();
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape*>& texts, const TextFont& font)
    : UndoChangeTextProperty(texts, Font)
{
    assignTextFont(newFont, font);
    offerPendingRecentFont(font);
    redo();
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape*>& texts, float value, int kind)
    : UndoChangeTextProperty(texts, kind)
{
    newFloat = value;
    redo();
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape*>& texts, qint32 value, int kind)
    : UndoChangeTextProperty(texts, kind)
{
    newInt = value;
    redo();
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape*>& texts, bool flag, int kind)
    : UndoChangeTextProperty(texts, kind)
{
    newInt = flag ? 1 : 0;
    redo();
}

QString UndoChangeTextProperty::kindName(int kind)
{
    static const char* const names[] = {
        "Set text font",         "Set text height",       "Set text spacing",           "Set line spacing",
        "Set text H-align",      "Set text V-align",      "Set text bold",              "Set text italic",
        "Set text auto-weld",    "Set text bend distort", "Set text force upper case",  "Set text evaluation type",
        "Set text variable offset", "Set text Right-to-Left",
    };
    if (kind < 0 || kind >= int(std::size(names)))
        return QString();
    return QString::fromLatin1(names[kind]);
}

QString UndoChangeTextProperty::name() const
{
    return kindName(kind);
}

void UndoChangeTextProperty::saveOld()
{
    for (const TextShape* t : std::as_const(texts)) {
        if (kind == Font)
            oldFonts.append(t->font);
        else if (isFloatKind())
            oldFloats.append(floatOf(t));
        else
            oldInts.append(intOf(t));
    }
}

float UndoChangeTextProperty::floatOf(const TextShape* t) const
{
    switch (kind) {
    case Height: return t->height;
    case LetterSpacing: return t->letterSpacing;
    case LineSpacing: return t->lineSpacing;
    default: return 0.0f;
    }
}

qint32 UndoChangeTextProperty::intOf(const TextShape* t) const
{
    switch (kind) {
    case AlignH: return t->alignH;
    case AlignV: return t->alignV;
    case Bold: return t->bold;
    case Italic: return t->italic;
    case Weld: return t->weld;
    case BendDistort: return t->bendDistort;
    case ForceCase: return t->forceUpperCase;
    case Eval: return t->evalMode;
    case VariableOffset: return t->variableOffset;
    case RightToLeft: return t->rightToLeft;
    default: return 0;
    }
}

void UndoChangeTextProperty::setFloat(TextShape* t, float v) const
{
    switch (kind) {
    case Height: t->height = v; break;
    case LetterSpacing: t->letterSpacing = v; break;
    case LineSpacing: t->lineSpacing = v; break;
    default: break;
    }
}

void UndoChangeTextProperty::setInt(TextShape* t, qint32 v) const
{
    const bool flag = v != 0;
    switch (kind) {
    case AlignH: t->alignH = v; break;
    case AlignV: t->alignV = v; break;
    case Bold: t->bold = flag; break;
    case Italic: t->italic = flag; break;
    case Weld: t->weld = flag; break;
    case BendDistort: t->bendDistort = flag; break;
    case ForceCase: t->forceUpperCase = flag; break;
    case Eval: t->evalMode = v; break;
    case VariableOffset: t->variableOffset = v; break;
    case RightToLeft: t->rightToLeft = flag; break;
    default: break;
    }
}

void UndoChangeTextProperty::redo()
{
    for (TextShape* t : std::as_const(texts)) {
        if (kind == Font)
            assignTextFont(t->font, newFont);
        else if (isFloatKind())
            setFloat(t, newFloat);
        else
            setInt(t, newInt);
        renewText(t);
    }
    announce();
}

void UndoChangeTextProperty::undo()
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        TextShape* t = texts[i];
        if (kind == Font)
            assignTextFont(t->font, oldFonts[i]);
        else if (isFloatKind())
            setFloat(t, oldFloats[i]);
        else
            setInt(t, oldInts[i]);
        renewText(t);
    }
    announce();
}

void UndoChangeTextProperty::announce()
{
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

bool UndoChangeTextProperty::mergeWith(UndoNode* previous)
{
    if (!previous || previous->typeId() != UndoType_ChangeTextProperty)
        return false;
    auto* p = dynamic_cast<UndoChangeTextProperty*>(previous);
    if (!p || p->kind != kind || p->texts != texts || kind > LineSpacing)
        return false;
    if (kind == Font)
        oldFonts = p->oldFonts;
    else
        oldFloats = p->oldFloats;
    return true;
}
