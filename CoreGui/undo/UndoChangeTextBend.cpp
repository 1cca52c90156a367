#include "undo/UndoChangeTextBend.h"

#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoTextRenew.h"

UndoChangeTextBend::UndoChangeTextBend(TextShape* text, bool bend, const Point2& point)
    : text(text), oldBend(text->bendEnabled), newBend(bend), oldPoint(text->bendPX, text->bendPY), newPoint(point)
{
    redo();
}

QString UndoChangeTextBend::name() const
{
    return newBend ? QStringLiteral("Set text bend") : QStringLiteral("Clear text bend");
}

void UndoChangeTextBend::apply(bool bend, const Point2& point)
{
    text->bendEnabled = bend;
    text->bendActive = bend;
    text->bendPX = point.x;
    text->bendPY = point.y;
    renewText(text);
    sendLaserEvent(LE_ShapesChanged);
    sendLaserEvent(LE_TransformsChanged);
}

bool UndoChangeTextBend::mergeWith(UndoNode* previous)
{
    // Only a bend of the same text: taking over another text's old bend would
    // leave that text's change without an undo.
    auto* p = dynamic_cast<UndoChangeTextBend*>(previous);
    if (!p || p->text != text)
        return false;
    oldBend = p->oldBend;
    oldPoint = p->oldPoint;
    return true;
}
