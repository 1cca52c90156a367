#pragma once

#include <QByteArray>
#include <QtGlobal>

// A zlib stream that inflates to count zero bytes: a decompression bomb made
// without holding what it inflates to. deflate packs the zeros 1 MiB at a time;
// once its window holds only zeros, the blocks it gives for one more MiB decode
// the same wherever they follow a MiB of zeros, so that run is repeated.
// 2 GiB come to about 2 MB.
QByteArray deflatedZeros(qint64 count);

// qCompress's form: the stated size as 4 big-endian bytes, then the stream.
QByteArray withSizePrefix(quint32 statedSize, const QByteArray& stream);

// The most memory this process has held at once (getrusage), in bytes.
qint64 peakResidentBytes();
