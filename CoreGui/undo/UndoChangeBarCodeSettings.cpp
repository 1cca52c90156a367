#include "undo/UndoChangeBarCodeSettings.h"

#include "base/LaserEvent.h"

UndoChangeBarCodeSettings::UndoChangeBarCodeSettings(BarCodeShape* barcode, const QByteArray& content,
                                                     int variableMode, int variableOffset,
                                                     const BarCodeSymbolSettings& symbol)
    : barcode(barcode), oldValues{barcode->content, barcode->textEval, barcode->variableOffset, barcode->symbol},
      newValues{content, variableMode, variableOffset, symbol}
{
    redo();
}

void UndoChangeBarCodeSettings::apply(const Values& values) const
{
    barcode->content = values.content;
    barcode->setVariableMode(values.variableMode);
    barcode->variableOffset = values.variableOffset;
    barcode->symbol = values.symbol;
    barcode->invalidateOwner();
    barcode->invalidate();
    sendLaserEvent(LE_ShapesChanged);
}
