#include "FuzzTarget.h"

#include "fonts/FontStandardItemModel.h"
#include "io/SvgTranslator.h"
#include "prefs/Preferences.h"
#include "render/ShapeImageRenderer.h"
#include "shapes/Shape.h"

#include <memory>

// The SVG importer as the import command runs it (under the reduced import
// limits), then what the program does first with an imported group: its
// bounds and a coarse render. Needs the program library (it links CorvaneApp;
// the app tests feed its seeds and kept inputs).
namespace {

// The system fonts in the registry, as the program's font list enters them
// when it starts, before anything can be imported: listed once for the
// process, then copied into each input's fresh global record.
const FontRegistry& listedSystemFonts()
{
    static const FontRegistry listed = [] {
        Preferences prefs;
        FontStandardItemModel fontList;
        fontList.setPreferences(&prefs);
        fontList.on_fontDatabaseChanged();
        return FontRegistry::instance();
    }();
    return listed;
}

void feed(const QByteArray& input)
{
    FontRegistry::instance() = listedSystemFonts();
    SVGTranslator translator;
    translator.limits = ImportLimits::reduced();
    translator.silentErrors = true;
    std::unique_ptr<Shape> imported(translator.Import(input.constData(), input.size()));
    if (!imported)
        return;
    const Rect2 bounds = imported->Bounds();
    if (bounds.w * bounds.h < 1e6f) {
        ShapeImageRenderer renderer;
        renderer.dpi = 25; // about one pixel per millimetre
        renderShapesToImage(renderer, {imported.get()});
    }
}

QList<QByteArray> seeds()
{
    const QByteArray png = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAAAAABX3VL4AAAADklEQVQI12P4z8DAwMAAB/4B/6Fq8JUAAAAASUVORK5CYII=";
    return {
        "<!-- Created with Inkscape --><svg width=\"100mm\" height=\"50mm\" viewBox=\"0 0 200 100\">"
        "<g transform=\"translate(10,5) rotate(15) skewX(10)\" style=\"fill:none;stroke:#ff0000\">"
        "<path d=\"M0 0 L10 0 C15 5 15 10 10 15 S0 20 0 10 Q-5 5 0 0 T5 -5 A5 3 30 1 0 20 0 H30 V5 h-2 v-2 z m5 5 l1 1\"/>"
        "<rect x=\"1\" y=\"2\" width=\"30\" height=\"10\" rx=\"2\" ry=\"3\"/><circle cx=\"5\" cy=\"5\" r=\"4\"/>"
        "<ellipse cx=\"9\" cy=\"9\" rx=\"3\" ry=\"2\"/><line x1=\"0\" y1=\"0\" x2=\"9\" y2=\"9\"/>"
        "<polyline points=\"0,0 5,5 10,0\"/><polygon points=\"0,0 5,5 10,0 0,0\"/></g></svg>",
        "<!-- Generator: Adobe Illustrator 24 --><svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"288px\" "
        "height=\"216px\"><style>.a{stroke:#00A651;fill:none}.b,.c{fill:rgb(10%,20,30)}</style>"
        "<defs><g id=\"m\" class=\"a\"><rect width=\"5\" height=\"5\"/></g><clipPath id=\"c\"><rect width=\"3\" height=\"3\"/>"
        "</clipPath></defs><symbol id=\"s\" viewBox=\"0 0 10 10\"><circle class=\"b\" cx=\"5\" cy=\"5\" r=\"5\"/></symbol>"
        "<use xlink:href=\"#m\" x=\"10\"/><use href=\"#s\" width=\"20\" height=\"20\"/><switch><use xlink:href=\"#m\"/></switch>"
        "<svg x=\"5\" y=\"5\" width=\"50\" height=\"50\" viewBox=\"0 0 10 10\"><rect class=\"c\" width=\"4\" height=\"4\"/></svg>"
        "<image x=\"1\" y=\"1\" width=\"4\" height=\"4\" clip-path=\"url(#c)\" xlink:href=\"data:image/png;base64," + png + "\"/>"
        "</svg>",
        "<svg width=\"120mm\" height=\"60mm\" viewBox=\"0 0 120 60\"><text x=\"10 20 30\" y=\"20\" font-family=\"DejaVu Sans\" "
        "font-size=\"10\" fill=\"blue\" text-anchor=\"middle\">abc<tspan x=\"50\" font-weight=\"bold\">de</tspan></text>"
        "<defs><text id=\"t\" style=\"font-family:'DejaVu Sans';letter-spacing:1mm\">x</text></defs><use xlink:href=\"#t\"/></svg>",
        // References of every kind, some of them in loops: uses, clip paths, gradients, symbols, nested viewports.
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"60mm\" "
        "height=\"30mm\" viewBox=\"0 0 60 30\"><style>#r{fill:red} rect.b{stroke:blue}</style>"
        "<g id=\"g1\"><use href=\"#u2\"/></g><use id=\"u2\" href=\"#g1\"/>"
        "<clipPath id=\"self\"><rect width=\"10\" height=\"10\" clip-path=\"url(#self)\"/></clipPath>"
        "<clipPath id=\"a\" clip-rule=\"evenodd\"><polygon points=\"5,0 8,9 0,3 10,3 2,9\" clip-path=\"url(#b)\"/>"
        "<use href=\"#r\"/></clipPath><clipPath id=\"b\"><rect width=\"9\" height=\"9\" clip-path=\"url(#a)\"/>"
        "<switch><rect width=\"1\" height=\"1\"/></switch></clipPath>"
        "<linearGradient id=\"l1\" xlink:href=\"#l2\"/><linearGradient id=\"l2\" href=\"#l1\"/>"
        "<pattern id=\"p\" href=\"#p\"/><mask id=\"m\"><use href=\"#m\"/></mask>"
        "<symbol id=\"s\" viewBox=\"0 0 10 10\"><use href=\"#s\"/><line x2=\"20\" y2=\"20\" stroke=\"red\"/></symbol>"
        "<rect id=\"r\" class=\"b\" width=\"30\" height=\"20\" fill=\"url(#l1)\" clip-path=\"url(#a)\" mask=\"url(#m)\"/>"
        "<polyline points=\"0,0 30,30\" stroke=\"black\" clip-path=\"url(#self)\"/><use href=\"#s\" width=\"5\" height=\"5\"/>"
        "<svg width=\"5\" height=\"5\"><circle r=\"9\" fill=\"url(#p)\"/><use href=\"#g1\"/></svg>"
        "<switch><rect display=\"none\" width=\"1\" height=\"1\"/></switch><x:rect xmlns:x=\"urn:x\" width=\"1\" height=\"1\"/>"
        "<rect width=\"9\" height=\"9\" fill=\"transparent\"/><path d=\"M0 0 L5 5 # L9 0\"/></svg>",
    };
}

} // namespace

CORVANE_FUZZ_TARGET(SvgImport, feed, seeds)
