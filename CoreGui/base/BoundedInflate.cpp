#include "base/BoundedInflate.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr qsizetype sizePrefixBytes = 4;
// deflate never shrinks data by more than about 1032:1 (a 258-byte match in
// two bits); the slack covers the stream's own header and tiny inputs.
constexpr qint64 maxDeflateRatio = 1032;
constexpr qint64 ratioSlackBytes = 1024;
constexpr qsizetype pieceBytes = 64 * 1024;
// zlib counts its input in 32 bits: larger inputs are fed in parts.
constexpr qint64 maxFeedBytes = qint64(1) << 30;

InflateResult refused(InflateStatus status, const QString& why)
{
    InflateResult result;
    result.status = status;
    result.error = why;
    return result;
}

// Why zlib stopped, for a return code other than Z_OK and Z_STREAM_END.
InflateResult stopped(int rc, const z_stream& zs, bool inputUsedUp)
{
    if (rc == Z_BUF_ERROR && inputUsedUp)
        return refused(InflateStatus::Truncated, QStringLiteral("the data ends before its zlib stream does"));
    if (rc == Z_NEED_DICT)
        return refused(InflateStatus::Corrupt, QStringLiteral("the zlib stream needs a preset dictionary"));
    if (rc == Z_MEM_ERROR)
        return refused(InflateStatus::Corrupt, QStringLiteral("zlib ran out of memory"));
    const QString why = zs.msg ? QString::fromLatin1(zs.msg) : QStringLiteral("error %1").arg(rc);
    return refused(InflateStatus::Corrupt, QStringLiteral("the zlib stream is damaged (%1)").arg(why));
}

// Inflates one zlib stream into at most limit bytes, 64 KiB at a time (a
// stream's damage found within its first piece is reported before its size);
// the output buffer starts with room for reserve bytes. overLimit, with the
// limit for %1, says why a stream past it is refused; it is made only then.
InflateResult inflateStream(QByteArrayView input, qint64 limit, qint64 reserve, const QString& overLimit)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return refused(InflateStatus::Corrupt, QStringLiteral("zlib could not start inflating"));
    InflateResult result;
    result.data.reserve(qsizetype(reserve));
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    qint64 fed = 0;
    for (;;) {
        if (zs.avail_in == 0 && fed < input.size()) {
            const qint64 part = std::min(input.size() - fed, maxFeedBytes);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + fed));
            zs.avail_in = uInt(part);
            fed += part;
        }
        zs.next_out = reinterpret_cast<Bytef*>(piece.data());
        zs.avail_out = uInt(piece.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 produced = piece.size() - qint64(zs.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            const qint64 kept = result.inflatedBytes;
            QByteArray partial = std::move(result.data);
            result = stopped(rc, zs, zs.avail_in == 0 && fed == input.size());
            result.inflatedBytes = kept;
            if (result.status == InflateStatus::Truncated)
                result.data = std::move(partial);
            break;
        }
        if (produced > limit - result.inflatedBytes) {
            const qint64 reached = result.inflatedBytes + produced;
            result = refused(InflateStatus::TooLarge, overLimit.arg(limit));
            result.inflatedBytes = reached;
            break;
        }
        result.data.append(piece.constData(), qsizetype(produced));
        result.inflatedBytes += produced;
        if (rc == Z_STREAM_END) {
            result.status = InflateStatus::Complete;
            break;
        }
    }
    inflateEnd(&zs);
    return result;
}

InflateResult inflateSizePrefixed(QByteArrayView input, qint64 maxBytes)
{
    if (input.size() < sizePrefixBytes)
        return refused(InflateStatus::Truncated, QStringLiteral("the data is shorter than its 4-byte size"));
    const qint64 stated = qFromBigEndian<quint32>(input.data());
    const QByteArrayView stream = input.sliced(sizePrefixBytes);
    if (stated > maxBytes)
        return refused(InflateStatus::TooLarge,
                       QStringLiteral("the data states %1 bytes, more than the limit of %2").arg(stated).arg(maxBytes));
    if (stated > stream.size() * maxDeflateRatio + ratioSlackBytes)
        return refused(InflateStatus::Corrupt, QStringLiteral("the data states %1 bytes, more than %2 compressed "
                                                              "bytes can hold").arg(stated).arg(stream.size()));
    if (stated == 0 && stream.isEmpty()) {
        InflateResult nothing; // qCompress's form of no bytes: the size alone
        nothing.status = InflateStatus::Complete;
        return nothing;
    }
    InflateResult result =
        inflateStream(stream, stated, stated, QStringLiteral("the data inflates to more than the %1 bytes it states"));
    if (result.ok() && result.inflatedBytes != stated)
        return refused(InflateStatus::Corrupt, QStringLiteral("the data inflates to %1 bytes, not the %2 it states")
                                                   .arg(result.inflatedBytes).arg(stated));
    return result;
}

} // namespace

InflateResult boundedInflate(QByteArrayView input, ZlibFraming framing, qint64 maxBytes)
{
    maxBytes = std::max<qint64>(maxBytes, 0);
    if (framing == ZlibFraming::SizePrefixed)
        return inflateSizePrefixed(input, maxBytes);
    return inflateStream(input, maxBytes, 0, QStringLiteral("the data inflates to more than the limit of %1 bytes"));
}
