#pragma once

#include "undo/UndoNode.h"

#include <QByteArray>
#include <QList>
#include <QString>

class BarCodeShape;
class Shape;
class TextShape;

// Fixes texts and barcodes with variable content to what they show now
// (date, serial number, merge row...) and makes them plain.
class UndoBakeVariableText : public UndoNode
{
public:
    explicit UndoBakeVariableText(const QList<Shape*>& shapes);

    QString name() const override { return QStringLiteral("Bake Variable Text"); }
    void undo() override { apply(false); }
    void redo() override { apply(true); }

private:
    struct TextRecord {
        TextShape* text;
        QString oldString;
        QString evaluated;
        qint32 oldEval;
    };
    struct BarCodeRecord {
        BarCodeShape* barcode;
        QByteArray oldContent;
        QByteArray resolved;
        qint32 oldMode;
    };
    void apply(bool baked);

    QList<TextRecord> texts;
    QList<BarCodeRecord> barcodes;
};
