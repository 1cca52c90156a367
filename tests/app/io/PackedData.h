#pragma once

#include <QByteArray>

#include <zlib.h>
#include <zstd.h>

// Data packed by the libraries themselves, as the files the importers read pack it.
inline QByteArray zlibPacked(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 9);
    out.truncate(qsizetype(size));
    return out;
}

inline QByteArray zstdPacked(const QByteArray& data)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(data.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress(out.data(), size_t(out.size()), data.constData(), size_t(data.size()), 3);
    out.truncate(qsizetype(ZSTD_isError(size) ? 0 : size));
    return out;
}
