#include "FuzzTarget.h"

#include "workers/MultipartReader.h"

#include "vision/support/MultipartParts.h"

#include <QBuffer>
#include <QImage>

// A network camera's MJPEG stream ("multipart/x-mixed-replace") as the
// capture worker reads it. The input: a byte giving the size of the chunks
// the stream arrives in (1 to 256), the reply's boundary parameter up to a
// line feed, then the stream. The receive buffer is held to a download limit
// (the worker stops there), and the first part is decoded as the start-up
// image is. Needs the camera library (it links CorvaneVision; the app tests
// feed its seeds and kept inputs).
namespace {

// Far below the program's 20 MiB, so that the fuzzer's inputs reach it.
constexpr qint64 downloadLimit = 64 * 1024;

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const qsizetype chunk = 1 + static_cast<unsigned char>(input.front());
    const qsizetype lineEnd = input.indexOf('\n', 1);
    if (lineEnd < 0)
        return;
    MultipartReader reader;
    reader.reset(input.mid(1, lineEnd - 1), downloadLimit);
    const QByteArray stream = input.mid(lineEnd + 1);
    QByteArray buffer;
    int parts = 0;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        buffer += stream.mid(at, chunk);
        if (buffer.size() >= downloadLimit)
            return;
        const auto outcome = reader.read(buffer, [&parts](const QByteArray& part) {
            if (parts++ == 0)
                (void)QImage::fromData(part);
            return true;
        });
        if (outcome == MultipartReader::Outcome::Refused)
            return;
    }
}

QByteArray smallJpeg()
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "JPG");
    return bytes;
}

QByteArray part(const QByteArray& body, const QByteArray& length, const QByteArray& lineBreak = "\r\n")
{
    return mjpegPart("frame", body, length, lineBreak);
}

QList<QByteArray> seeds()
{
    const QByteArray jpeg = smallJpeg();
    const QByteArray size = QByteArray::number(jpeg.size());
    const struct {
        char chunk;
        QByteArray boundary;
        QByteArray stream;
    } cases[] = {
        {char(255), "frame", part(jpeg, size) + part(jpeg, size) + "--frame"},
        {char(0), "frame", part(jpeg, {}) + part(jpeg, {}) + "--frame"},
        {char(7), "--frame", part(jpeg, size, "\n") + "junk" + part(jpeg, size, "\n") + "--frame"},
        {char(31), "frame", part(jpeg, "-5") + part(jpeg, "abc") + "--frame"},
        {char(255), "frame", part("xxxx", "9223372036854775807") + "--frame"},
    };
    QList<QByteArray> inputs;
    for (const auto& c : cases)
        inputs << QByteArray(1, c.chunk) + c.boundary + '\n' + c.stream;
    return inputs;
}

} // namespace

CORVANE_FUZZ_TARGET(CameraStream, feed, seeds)
