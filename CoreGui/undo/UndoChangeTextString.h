#pragma once

#include "undo/UndoDeleteShapes.h"
#include "undo/UndoNode.h"

#include <QString>

class TextShape;

// Replaces a text's string (the text tool pushes one while the user types).
class UndoChangeTextString : public UndoNode, public UndoTextStringEdit
{
public:
    UndoChangeTextString(TextShape* text, const QString& newString);

    QString name() const override { return QStringLiteral("Edit Text"); }
    void undo() override { apply(oldString); }
    void redo() override { apply(newString); }
    int typeId() const override { return UndoType_ChangeTextString; }

    Shape* editedText() const override;
    QString newText() const override { return newString; }

private:
    void apply(const QString& str);

    TextShape* text;
    QString oldString;
    QString newString;
};
