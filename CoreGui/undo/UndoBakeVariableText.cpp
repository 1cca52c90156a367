#include "undo/UndoBakeVariableText.h"

#include "shapes/BarCodeShape.h"
#include "base/LaserEvent.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"

UndoBakeVariableText::UndoBakeVariableText(const QList<Shape*>& shapes)
{
    const bool wasOn = evaluateVariableText();
    setEvaluateVariableText(true);
    for (Shape* s : shapes) {
        if (!s)
            continue;
        if (s->GetType() == ShapeKind::Text) {
            auto* t = static_cast<TextShape*>(s);
            if (t->evalMode != 0)
                texts.append({t, t->text, t->DisplayText(), t->evalMode});
        } else if (s->GetType() == ShapeKind::BarCode) {
            auto* b = static_cast<BarCodeShape*>(s);
            if (b->textEval != 0)
                barcodes.append({b, b->content, b->ResolveContent(), b->textEval});
        }
    }
    setEvaluateVariableText(wasOn);
    redo();
}

void UndoBakeVariableText::apply(bool baked)
{
    for (const TextRecord& r : std::as_const(texts)) {
        r.text->SetText(baked ? r.evaluated : r.oldString);
        r.text->evalMode = baked ? 0 : r.oldEval;
        r.text->invalidate();
        sendLaserEvent(LE_TransformsChanged);
    }
    for (const BarCodeRecord& r : std::as_const(barcodes)) {
        r.barcode->content = baked ? r.resolved : r.oldContent;
        r.barcode->invalidateOwner();
        r.barcode->invalidate();
        r.barcode->setVariableMode(baked ? 0 : r.oldMode);
        r.barcode->invalidate();
        sendLaserEvent(LE_TransformsChanged);
    }
    sendLaserEvent(LE_ShapesChanged);
}
