#include "FuzzTarget.h"

#include "shapes/path/PathShape.h"
#include "shapes/text/ShxFont.h"

#include "CoreGui/shapes/text/ShxFixtures.h"

#include <memory>

// Stroke-font files: the load (which measures the font) and a text drawn with it.
namespace {

void feed(const QByteArray& input)
{
    ShxFont font;
    if (!font.load(input))
        return;
    font.setHeight(50);
    font.setItalic(true);
    const QString text = QStringLiteral("Xj AR9\u00c4\u4e2d");
    const std::unique_ptr<PathShape> path(font.textToPath(text));
    font.textWidth(text);
    font.charWidth(QLatin1Char('B'));
}

QList<QByteArray> seeds()
{
    using namespace shxfix;
    // A Unicode font of the same glyphs: count, name, the information glyph, then
    // number, length and bytes of each.
    QByteArray unifont = QByteArray("AutoCAD-86 unifont 1.0\r\n\x1a") + u32(quint32(glyphDefs().size()) + 1) + u16(0)
                         + QByteArray("UNI", 4) + bytes({10, 3, 0, 0, 0, 0});
    for (const Def& d : glyphDefs())
        unifont += u16(d.code) + u16(int(d.body.size())) + d.body;
    return {shapesFile(), shapesFile("AutoCAD-86 shapes 1.1"), unifont};
}

} // namespace

CORVANE_FUZZ_TARGET(ShxFont, feed, seeds)
