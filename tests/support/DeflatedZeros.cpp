#include "DeflatedZeros.h"

#include <QtEndian>

#include <sys/resource.h>
#include <zlib.h>

namespace {

constexpr qint64 pieceBytes = qint64(1) << 20;

// Deflates count (at most one piece) of the zeros with the flush mode; all the
// output deflate gives for them.
QByteArray deflatePiece(z_stream& zs, const QByteArray& zeros, qint64 count, int flush)
{
    QByteArray out;
    char buffer[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    zs.avail_in = uInt(count);
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        deflate(&zs, flush);
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
    } while (zs.avail_out == 0);
    return out;
}

uLong adlerOfZeros(qint64 count, const QByteArray& zeros)
{
    const uLong pieceAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.constData()),
                                     uInt(pieceBytes));
    uLong adler = adler32(0, nullptr, 0);
    for (; count >= pieceBytes; count -= pieceBytes)
        adler = adler32_combine(adler, pieceAdler, pieceBytes);
    return adler32(adler, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(count));
}

} // namespace

QByteArray deflatedZeros(qint64 count)
{
    const QByteArray zeros(pieceBytes, '\0');
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    QByteArray stream;
    QByteArray repeated;
    qint64 left = count;
    for (int made = 0; left > pieceBytes; left -= pieceBytes, ++made) {
        if (made < 2) {
            // The first piece fills the window; the second is the run to repeat.
            repeated = deflatePiece(zs, zeros, pieceBytes, Z_SYNC_FLUSH);
            stream += repeated;
        } else {
            stream += repeated;
        }
    }
    stream += deflatePiece(zs, zeros, left, Z_FINISH);
    deflateEnd(&zs);
    // deflate's check value covers only the zeros it saw.
    qToBigEndian<quint32>(quint32(adlerOfZeros(count, zeros)), stream.data() + stream.size() - 4);
    return stream;
}

QByteArray withSizePrefix(quint32 statedSize, const QByteArray& stream)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(statedSize, out.data());
    return out + stream;
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024; // Linux counts in KiB
}
