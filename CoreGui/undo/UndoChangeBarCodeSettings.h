#pragma once

#include "shapes/BarCodeShape.h"
#include "undo/UndoNode.h"

#include <QByteArray>

// The barcode editor's change of a barcode's content, content mode, serial
// offset and symbol settings, as one step.
class UndoChangeBarCodeSettings : public UndoNode
{
public:
    UndoChangeBarCodeSettings(BarCodeShape* barcode, const QByteArray& content, int variableMode,
                              int variableOffset, const BarCodeSymbolSettings& symbol);

    QString name() const override { return QStringLiteral("Edit BarCode Settings"); }
    void undo() override { apply(oldValues); }
    void redo() override { apply(newValues); }

private:
    struct Values {
        QByteArray content;
        int variableMode = 0;
        int variableOffset = 0;
        BarCodeSymbolSettings symbol;
    };
    void apply(const Values& values) const;

    BarCodeShape* barcode;
    Values oldValues;
    Values newValues;
};
