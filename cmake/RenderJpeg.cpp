// Build tool: writes a PNG picture again as a JPEG (quality 90) on white, for
// the resources whose names are fixed as .jpg. Usage: RenderJpeg in.png out.jpg
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: RenderJpeg in.png out.jpg\n", stderr);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "RenderJpeg: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, source);
    if (!flat.save(QString::fromLocal8Bit(argv[2]), "JPEG", 90)) {
        std::fprintf(stderr, "RenderJpeg: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
