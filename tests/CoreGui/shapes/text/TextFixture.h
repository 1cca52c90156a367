#pragma once

#include "shapes/text/TextShape.h"
#include "CoreGui/undo/UndoFixture.h"

#include <QFontDatabase>

// The undo fixture with real text shapes in a font that every test machine has.
class TextUndoFixture : public UndoFixture
{
public:
    static void SetUpTestSuite()
    {
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }

    TextShape* text(int id, const QString& str, bool inDocument = true)
    {
        auto* t = tagged(new TextShape, id, 0);
        t->font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
        t->weld = false;
        t->SetText(str);
        t->SetTransform(XForm(Point2(20.0f * id, 0.0f)));
        t->invalidate();
        if (inDocument)
            doc().AddShape(t, true);
        return t;
    }
};
