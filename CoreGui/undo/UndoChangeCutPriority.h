#pragma once

#include "undo/UndoNode.h"

#include <QList>

class CutSetting;

// Moves one layer to another place in the output order. The priorities of
// both layer tables form one order (-1: unused, never moved): the layers
// between the old and the new place shift by one toward the old place.
class UndoChangeCutPriority : public UndoNode
{
public:
    UndoChangeCutPriority(CutSetting* setting, int newPriority);

    QString name() const override { return QStringLiteral("Change cut priority"); }
    void undo() override;
    void redo() override;

private:
    // Shifts the layers between the two places: 1 for the change, -1 back.
    void closeGap(int direction) const;

    CutSetting* setting;
    int oldPriority;
    int newPriority;
};

// Gives several layers new priorities at once (sorting the layer list).
class UndoChangeCutPriority_Bulk : public UndoNode
{
public:
    // One new priority per setting, in the same order.
    UndoChangeCutPriority_Bulk(const QList<CutSetting*>& settings, const QList<int>& newPriorities);

    QString name() const override { return QStringLiteral("Sort Layer Order"); }
    void undo() override { apply(oldPriorities); }
    void redo() override { apply(newPriorities); }

private:
    void apply(const QList<int>& priorities);

    QList<CutSetting*> settings;
    QList<int> oldPriorities;
    QList<int> newPriorities;
};

// Adds step to every priority of both layer tables within [low, high].
void shiftCutPriorities(int low, int high, int step);
