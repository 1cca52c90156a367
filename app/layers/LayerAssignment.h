#pragma once

#include <QList>
#include <QString>

#include <functional>

class Shape;
class UndoHistory;

// Puts shapes on the layer of a palette slot as one step in the history it
// is given (the palette buttons). Moving shapes with manually placed tabs to a tool layer or to a
// layer with automatic tabs loses those tabs, so the user is asked first;
// a bitmap can never go on a tool layer.
class LayerAssignment
{
public:
    // A Yes/No warning (No the default): true for Yes.
    using Question = std::function<bool(const QString& title, const QString& text)>;

    LayerAssignment(UndoHistory& history, Question ask) : history(history), ask(std::move(ask)) {}

    // Assigns the unlocked shapes of the selection to slot `index` (0 to 31);
    // false when refused, with nothing changed and nothing recorded. An empty
    // selection still records the step (it changes the checked palette slot).
    bool assign(int index, const QList<Shape*>& selection);

    // Whether a shape (a group: any shape in it) holds manually placed tabs.
    static bool holdsManualTabs(Shape* shape);

private:
    bool assignToTool(int index, const QList<Shape*>& candidates);
    bool assignToAutomaticTabs(int index, const QList<Shape*>& candidates);

    UndoHistory& history;
    // hook-given: by the layer panel, its own question
    Question ask;
};
