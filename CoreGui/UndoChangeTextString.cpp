#include "UndoChangeTextString.h"

#include "LaserEvent.h"
#include "TextShape.h"
#include "UndoTextRenew.h"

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
