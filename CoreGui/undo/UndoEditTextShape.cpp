#include "undo/UndoEditTextShape.h"

#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"

namespace {
std::unique_ptr<TextShape> copyOf(const TextShape& t)
{
    auto copy = std::make_unique<TextShape>();
    copy->CopyFrom(t);
    return copy;
}
} // namespace

UndoEditTextShape::UndoEditTextShape(TextShape* text, const TextShape& source)
    : text(text), before(copyOf(*text)), after(copyOf(source))
{
    redo();
}

UndoEditTextShape::~UndoEditTextShape() = default;

void UndoEditTextShape::undo()
{
    take(*before);
}

void UndoEditTextShape::redo()
{
    take(*after);
}

void UndoEditTextShape::take(const TextShape& state)
{
    text->CopyFrom(state);
    sendLaserEvent(LE_SelectionChanged);
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_Repaint);
}
