#pragma once

#include "undo/UndoNode.h"

#include <memory>

class TextShape;

// Replaces a text's whole content and style after in-place editing: the main
// window puts the text back as it was, then makes this command from a copy of
// the edited state.
class UndoEditTextShape : public UndoNode
{
public:
    UndoEditTextShape(TextShape* text, const TextShape& source);
    ~UndoEditTextShape() override;

    QString name() const override { return QStringLiteral("Edit Text Shape"); }
    void undo() override;
    void redo() override;

private:
    void take(const TextShape& state);

    TextShape* text;
    std::unique_ptr<TextShape> before;
    std::unique_ptr<TextShape> after;
};
