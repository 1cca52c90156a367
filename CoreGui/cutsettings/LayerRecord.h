#pragma once

#include <QColor>
#include <QString>

// One palette slot. The vector and the image setting of one colour share a
// record, so the colour, the slot and the layer use count are common to both.
struct LayerRecord {
    enum Kind : int { OtherKind = 0, ColourSlot = 1, ToolSlot = 2 };

    int index = 0;     // slot 0 to 31; -1 for the array layer's record
    QColor color;      // invalid in a new record
    int kind = OtherKind;
    bool owned = false; // belongs to the one CutSetting that points to it
    QString name;
    int useCount = 0;  // layer references of shapes
};
