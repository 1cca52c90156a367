#include "HostileProjectFiles.h"

#include <QtEndian>

#include <ostream>

namespace {

// A one-bit BMP header stating the size, with a few bytes of pixels.
QByteArray oneBitBmpHeader(qint32 width, qint32 height)
{
    QByteArray d(62 + 16, '\0');
    auto* p = reinterpret_cast<uchar*>(d.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(d.size()), p + 2);
    qToLittleEndian<quint32>(62, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(1, p + 28);
    qToLittleEndian<quint32>(0xFFFFFFu, p + 58);
    return d;
}

} // namespace

void PrintTo(const HostileFile& file, std::ostream* out)
{
    *out << file.id;
}

const std::vector<HostileFile>& hostileProjectFiles()
{
    static const std::vector<HostileFile> files{
        {"MillionNestedGroups",
         [](QFile& f) {
             constexpr int depth = 1'000'000;
             QByteArray open;
             for (int i = 0; i < 1000; ++i)
                 open += "<Shape Type=\"Group\"><Children>";
             for (int i = 0; i < depth / 1000; ++i)
                 f.write(open);
             f.write("<Shape Type=\"Rect\" W=\"1\" H=\"1\"/>");
             const QByteArray close = QByteArray("</Children></Shape>").repeated(1000);
             for (int i = 0; i < depth / 1000; ++i)
                 f.write(close);
         },
         "nested too deeply"},
        {"PathOfFiftyMillionVertices",
         [](QFile& f) {
             f.write("<Shape Type=\"Path\"><VertList>");
             const QByteArray block(1'000'000, 'V');
             for (int i = 0; i < 50; ++i)
                 f.write(block);
             f.write("</VertList><PrimList>LineOpen</PrimList></Shape>");
         },
         "has more than 5000000 vertices"},
        {"BitmapOf100000By100000Pixels",
         [](QFile& f) {
             f.write("<Shape Type=\"Bitmap\" W=\"10\" H=\"10\" Data=\"" + oneBitBmpHeader(100000, 100000).toBase64()
                     + "\"/>");
         },
         "is 100000 x 100000 pixels, more than images may have"},
        {"SpeedsNanInfiniteNegative",
         [](QFile& f) {
             int index = 1;
             for (const char* speed : {"nan", "inf", "-25"}) {
                 f.write(QByteArray("<CutSetting type=\"Cut\"><index Value=\"") + QByteArray::number(index++)
                         + "\"/><maxPower Value=\"42\"/><speed Value=\"" + speed + "\"/></CutSetting>");
             }
         },
         "'speed' = -25 is not usable; kept 100", true},
    };
    return files;
}

bool writeHostileProject(const QString& path, const HostileFile& hostile)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("<CorvaneProject FormatVersion=\"1\" AppVersion=\"2.0.00\">"
            "<CutSetting type=\"Cut\"><index Value=\"9\"/><maxPower Value=\"33\"/></CutSetting>"
            "<Shape Type=\"Rect\" W=\"11\" H=\"1\"/>");
    hostile.writeHostilePart(f);
    f.write("<Shape Type=\"Rect\" W=\"22\" H=\"1\"/><Notes ShowOnLoad=\"1\" Notes=\"kept\"/></CorvaneProject>");
    return f.error() == QFileDevice::NoError;
}
