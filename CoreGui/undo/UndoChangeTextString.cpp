#include "undo/UndoChangeTextString.h"

#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoTextRenew.h"

UndoChangeTextString::UndoChangeTextString(TextShape* text, const QString& newString)
    : text(text), oldString(text->text), newString(newString)
{
    redo();
}

Shape* UndoChangeTextString::editedText() const
{
    return text;
}

void UndoChangeTextString::apply(const QString& str)
{
    text->SetText(str);
    renewText(text);
    sendLaserEvent(LE_ShapesChanged);
}
