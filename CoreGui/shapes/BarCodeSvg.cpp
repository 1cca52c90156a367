#include "shapes/BarCodeSvg.h"

#include "shapes/path/PathShape.h"
#include "shapes/text/TextOutline.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMap>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>
#include <zint.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {
const char* svgHead = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";

void writeOpening(std::ostream& out, int width, int height)
{
    out << svgHead << "<svg width=\"" << width << "\" height=\"" << height
        << "\" stroke=\"none\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n"
        << "<g id=\"barcode\" fill=\"#000000\">\n";
}

// The EAN and UPC family print their digits in a monospaced face.
bool usesMonospace(int symbology)
{
    switch (symbology) {
    case 13: case 14: case 34: case 35: case 37: case 38: case 69: case 130: case 135: case 136:
        return true;
    default:
        return false;
    }
}

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// zint's texts read "Error 123: message" (or "Warning ..."): only the message is kept.
QString zintMessage(const char* errtxt)
{
    const QString text = QString::fromUtf8(errtxt);
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? text : text.mid(colon + 2);
}

QByteArray toBytes(const std::ostringstream& out)
{
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}
} // namespace

BarCodeSvgResult zintBarCodeSvg(const QByteArray& content, int symbology, int option1, int option2, int option3,
                                bool showText, int inputMode)
{
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {{}, QStringLiteral("Out of memory")};
    symbol->symbology = symbology;
    symbol->show_hrt = showText ? 1 : 0;
    symbol->option_1 = option1;
    symbol->option_2 = option2;
    symbol->option_3 = option3;
    symbol->input_mode = inputMode;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(content.constData()), int(content.size()), 0);
    if (rc != 0 || !symbol->vector)
        return {{}, zintMessage(symbol->errtxt)};

    const zint_vector& v = *symbol->vector;
    std::ostringstream out;
    writeOpening(out, int(std::ceil(v.width)), int(std::ceil(v.height)));
    if (v.rectangles) {
        out << "  <path d=\"";
        for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
            out << "M" << r->x << " " << r->y << "h" << r->width << "v" << r->height << "h-" << r->width << "Z";
        out << "\"/>";
    }
    const char* family = usesMonospace(symbology) ? "monospace" : "Arial, sans-serif";
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        const char* anchor = s->halign == 2 ? "end" : s->halign == 1 ? "start" : "middle";
        const QByteArray text =
            QString::fromUtf8(reinterpret_cast<const char*>(s->text)).toHtmlEscaped().toUtf8();
        out << "\n<text x=\"" << s->x << "\" y=\"" << s->y << "\" text-anchor=\"" << anchor << "\" font-family=\""
            << family << "\" font-size=\"" << s->fsize << "\"";
        if (s->rotation != 0)
            out << " transform=\"rotate(" << s->rotation << "," << s->x << "," << s->y << ")\"";
        out << ">" << text.constData() << "</text>";
    }
    out << "\n</g>\n</svg>\n";
    return {toBytes(out), {}};
}

namespace {
// The OpenCV 4.6 dictionaries end with the AprilTag ones; later numbers
// (such as the MIP 36h11 set) are not available in this build.
constexpr int lastKnownDictionary = cv::aruco::DICT_APRILTAG_36h11;

struct OpenRect {
    int length;
    int height;
};

void writeRect(std::ostream& out, int start, int top, int length, int height)
{
    out << "M" << start * 10 << " " << top * 10 << "h" << length * 10 << "v" << height * 10 << "h-" << length * 10
        << "Z";
}
} // namespace

BarCodeSvgResult markerBarCodeSvg(const QByteArray& content, int dictionary)
{
    bool ok = false;
    const int id = QString::fromUtf8(content).toInt(&ok);
    if (!ok)
        return {{}, QStringLiteral("Invalid Number")};
    if (dictionary < 0 || dictionary > lastKnownDictionary)
        return {{}, QStringLiteral("Marker dictionary %1 is not available").arg(dictionary)};

    cv::Mat image;
    int side = 0;
    try {
        const cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(dictionary);
        if (id < 0 || id >= dict->bytesList.rows)
            return {{}, QStringLiteral("Invalid Tag ID")};
        side = dict->markerSize + 2;
        cv::aruco::drawMarker(dict, id, side, image, 1);
    } catch (const cv::Exception& e) {
        return {{}, QString::fromStdString(e.msg)};
    }

    std::ostringstream out;
    writeOpening(out, side * 10, side * 10);
    out << "  <path d=\"";
    // The drawing is the image turned by 180 degrees: rows and columns are read backwards.
    QMap<int, OpenRect> open;
    for (int k = 0; k < side; ++k) {
        const uchar* row = image.ptr<uchar>(side - 1 - k);
        QMap<int, int> runs; // start -> length
        for (int i = 0; i < side;) {
            if (row[side - 1 - i] != 0) {
                ++i;
                continue;
            }
            const int start = i;
            while (i < side && row[side - 1 - i] == 0)
                ++i;
            runs.insert(start, i - start);
        }
        for (auto it = open.begin(); it != open.end();) {
            const auto run = runs.find(it.key());
            if (run != runs.end() && run.value() == it->length) {
                ++it->height;
                runs.erase(run);
                ++it;
            } else {
                writeRect(out, it.key(), k - it->height, it->length, it->height);
                it = open.erase(it);
            }
        }
        for (auto it = runs.cbegin(); it != runs.cend(); ++it)
            open.insert(it.key(), {it.value(), 1});
    }
    for (auto it = open.cbegin(); it != open.cend(); ++it)
        writeRect(out, it.key(), side - it->height, it->length, it->height);
    out << "\"/>\n</g>\n</svg>\n";
    return {toBytes(out), {}};
}

namespace {
// The rectangles of path data made of M, h, v and Z commands (the form the
// generators above write); false on anything else.
bool appendPathData(PathShape& target, const QString& d)
{
    static const QRegularExpression token(QStringLiteral("([MmHhVvZzLl])|([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    QPainterPath path;
    QChar command;
    QList<double> numbers;
    auto flush = [&]() -> bool {
        if (command.isNull())
            return numbers.isEmpty();
        const bool relative = command.isLower();
        const QPointF at = path.currentPosition();
        switch (command.toUpper().unicode()) {
        case 'M':
        case 'L':
            if (numbers.size() != 2)
                return false;
            if (command.toUpper() == u'M')
                path.moveTo(relative ? at + QPointF(numbers[0], numbers[1]) : QPointF(numbers[0], numbers[1]));
            else
                path.lineTo(relative ? at + QPointF(numbers[0], numbers[1]) : QPointF(numbers[0], numbers[1]));
            return true;
        case 'H':
            if (numbers.size() != 1)
                return false;
            path.lineTo(relative ? at.x() + numbers[0] : numbers[0], at.y());
            return true;
        case 'V':
            if (numbers.size() != 1)
                return false;
            path.lineTo(at.x(), relative ? at.y() + numbers[0] : numbers[0]);
            return true;
        case 'Z':
            path.closeSubpath();
            return numbers.isEmpty();
        }
        return false;
    };
    qsizetype consumed = 0;
    for (auto it = token.globalMatch(d); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!d.mid(consumed, m.capturedStart() - consumed).trimmed().isEmpty())
            return false;
        consumed = m.capturedEnd();
        if (m.capturedLength(1)) {
            if (!flush())
                return false;
            command = m.captured(1).at(0);
            numbers.clear();
        } else {
            numbers.append(m.captured(2).toDouble());
        }
    }
    if (!d.mid(consumed).trimmed().isEmpty() || !flush())
        return false;
    appendOutline(target, path, {1.0f, -1.0f}, XForm(), false);
    return true;
}

// Glyph outlines of one text element, at its anchor and rotation.
void appendText(PathShape& target, const QXmlStreamAttributes& a, const QString& text)
{
    constexpr int referencePixels = 100; // glyphs are taken large and scaled down
    QFont font;
    QStringList families;
    for (const QString& family : a.value(QLatin1String("font-family")).toString().split(u',', Qt::SkipEmptyParts))
        families.append(family.trimmed());
    font.setFamilies(families);
    font.setPixelSize(referencePixels);
    const double size = a.value(QLatin1String("font-size")).toDouble();
    const double x = a.value(QLatin1String("x")).toDouble();
    const double y = a.value(QLatin1String("y")).toDouble();
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    const auto anchor = a.value(QLatin1String("text-anchor"));
    const double shift = anchor == u"end" ? -advance : anchor == u"start" ? 0.0 : -advance / 2;

    QTransform m;
    static const QRegularExpression rotate(QStringLiteral("rotate\\(\\s*([-+\\d.eE]+)"));
    const auto r = rotate.match(a.value(QLatin1String("transform")).toString());
    if (r.hasMatch())
        m.translate(x, y).rotate(r.captured(1).toDouble()).translate(-x, -y);
    m.translate(x, y).scale(size / referencePixels, size / referencePixels).translate(shift, 0);
    appendOutline(target, m.map(glyphs), {1.0f, -1.0f}, XForm(), false);
}
} // namespace

PathShape* importBarCodeSvg(const QByteArray& svg)
{
    auto path = std::make_unique<PathShape>();
    QXmlStreamReader reader(svg);
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"path") {
            if (!appendPathData(*path, a.value(QLatin1String("d")).toString()))
                return nullptr;
        } else if (reader.name() == u"text") {
            appendText(*path, a, reader.readElementText());
        }
    }
    if (reader.hasError() || path->prims.isEmpty())
        return nullptr;
    return path.release();
}
