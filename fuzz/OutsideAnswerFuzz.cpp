#include "FuzzTarget.h"

#include "arrange/NestedSvgImport.h"
#include "clipboard/PasteFormats.h"
#include "web/UpdateOffer.h"

#include "laser/gcode/Protocol_Vexlar2Family.h"
#include "laser/transport/WendrixConnection.h"

#include <QDataStream>
#include <QDomDocument>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// What other programs and devices hand back, the first byte picking one: 0:
// the file the nesting web tool returns (read as the nesting does: the
// document, every path's transform, each checked for a rigid move); 1: the
// update check's version file against the running version and the release
// host; 2: the Wendrix receiver's file list; 3: a Vexlar controller's focus
// data file; 4: another program's clipboard, its formats split at the byte
// 0x1E (each a format byte, then the data: text, SVG, addresses, Illustrator
// data, an image, an item view's drag data), as a paste decides what it takes. The SVG, Illustrator and
// image data a paste imports have targets of their own. Needs the program
// library (it links CorvaneApp; the app tests feed its seeds and kept inputs).
namespace {

enum class Answer { NestedSvg, UpdateFile, WendrixList, FocusFile, Clipboard, Count };

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "OutsideAnswer: %s\n", what);
    std::abort();
}

void readNested(const QByteArray& bytes)
{
    QDomDocument document;
    if (!readNestedSvg(bytes, document))
        return;
    NestConfig config;
    readNestedTransforms(config, document.documentElement(), XForm());
    for (const auto& [id, transform] : config.importedTransforms) {
        // A move applied to the user's parts keeps them where numbers reach.
        if (isRigidNestMove(transform) && !(std::isfinite(transform.dx) && std::isfinite(transform.dy)))
            fail("a rigid nesting move past the float range");
    }
}

void readUpdateFile(const QByteArray& bytes)
{
    const QUrl releaseHost(QStringLiteral("https://release.example.com"));
    for (const bool automatic : {false, true}) {
        const UpdateOffer offer =
            readUpdateOffer(bytes, QStringLiteral("1.2.3"), releaseHost, automatic, QStringLiteral("2.0.0"));
        // Only an https page of the release host goes to the desktop's opener.
        if (offer.kind == UpdateOffer::Kind::Offered && !offer.download.isEmpty()) {
            const QUrl address(offer.download);
            if (address.scheme() != QLatin1String("https") ||
                address.host().compare(releaseHost.host(), Qt::CaseInsensitive) != 0)
                fail("an offered address off the release host");
        }
    }
}

void readClipboard(const QByteArray& bytes)
{
    static const QStringList formats{QStringLiteral("text/plain"), svgMimeType, QStringLiteral("text/uri-list"),
                                     illustratorMimeType, imageMimeType, artLibraryItemsMimeType};
    QMimeData data;
    for (const QByteArray& part : bytes.split('\x1e')) {
        if (!part.isEmpty())
            data.setData(formats.at(quint8(part[0]) % formats.size()), part.mid(1));
    }
    draggedItemRow(&data);
    pastedSvgBytes(data);
    if (hasLocalFiles(data)) {
        for (const QString& path : pastableFiles(data.urls()))
            if (path.isEmpty())
                fail("a pasted address with no file");
    }
    if (data.hasText())
        pastedTextAllowed(data.text());
    if (data.hasImage())
        pastedImageAllowed(qvariant_cast<QImage>(data.imageData()));
}

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const QByteArray bytes = input.mid(1);
    switch (Answer(quint8(input[0]) % int(Answer::Count))) {
    case Answer::NestedSvg:
        return readNested(bytes);
    case Answer::UpdateFile:
        return readUpdateFile(bytes);
    case Answer::WendrixList:
        wendrixFileList(bytes);
        return;
    case Answer::FocusFile:
        if (const std::optional<float> offset = vexlarFocusOffset(bytes); offset && !std::isfinite(*offset))
            fail("a focus offset past the float range");
        return;
    case Answer::Clipboard:
        return readClipboard(bytes);
    case Answer::Count:
        break;
    }
}

QByteArray seed(Answer answer, const QByteArray& bytes)
{
    return char(answer) + bytes;
}

QList<QByteArray> seeds()
{
    const QByteArray nested = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" transform="scale(1,-1)">
  <g transform="translate(100 0)"><g transform="rotate(90)"><path id="1" transform="translate(5 0)" d="M0 0"/></g></g>
  <path id="2" transform="matrix(0 1 -1 0 4 5)" d="M0 0"/>
</svg>)svg";
    const QByteArray update = R"({"version": "2.2.0", "download": "https://release.example.com/download/2.2.0"})";
    const QJsonObject file{{"Path", "/jobs/"}, {"Name", "plate.gc"}, {"Size", 20480}};
    const QByteArray list = QJsonDocument(QJsonObject{{"files", QJsonArray{file, file}}}).toJson();
    const QByteArray clipboard = QByteArray(1, 0) + "hello" + '\x1e' + char(2) + "file:///tmp/a.svg\r\nfile:///tmp/b.qvdev\r\n" +
                                 '\x1e' + char(1) + "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    QByteArray items;
    QDataStream out(&items, QIODevice::WriteOnly);
    out << qint32(2) << qint32(0) << QMap<int, QVariant>{{0, QStringLiteral("Star")}, {1, QImage(2, 2, QImage::Format_RGB32)}};
    return {
        seed(Answer::Clipboard, QByteArray(1, 5) + items),
        seed(Answer::NestedSvg, nested),
        seed(Answer::UpdateFile, update),
        seed(Answer::WendrixList, list),
        seed(Answer::FocusFile, "{\n    \"CalibrationZOffset\": 2.5\n}\n"),
        seed(Answer::Clipboard, clipboard),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(OutsideAnswer, feed, seeds)
