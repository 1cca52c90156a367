#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

// Little-endian values of a correction file at a byte offset; a value that
// runs past the end of the bytes read is 0.
namespace corfile {

// Only the first 1024 bytes are read for the header check; tables load only
// from files no longer than this.
constexpr qsizetype headerBytes = 1024;
constexpr qint64 maxFileBytes = 131072;
constexpr int gridEntries = 65 * 65;

template <typename T>
T valueAt(const QByteArray& bytes, qsizetype offset)
{
    if (offset < 0 || offset + qsizetype(sizeof(T)) > bytes.size())
        return T(0);
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return qFromLittleEndian(value);
}

inline qint32 int32At(const QByteArray& bytes, qsizetype offset) { return valueAt<qint32>(bytes, offset); }

inline double doubleAt(const QByteArray& bytes, qsizetype offset)
{
    return std::bit_cast<double>(valueAt<quint64>(bytes, offset));
}

// The scale of a "JCZ_COR" header: finite and at least 5 galvo units per mm
// gives the field size (65536 units across it); another is rejected as -1.
inline bool acceptScale(double value, double& unitsPerMm, double& fieldSize)
{
    if (!std::isfinite(value) || value < 5.0) {
        unitsPerMm = -1.0;
        return false;
    }
    unitsPerMm = value;
    fieldSize = 65536.0 / value;
    return true;
}

// A reader's getTables: nothing unless the file carries a table; loaded on
// the first request; the outputs are left as they were unless it loaded.
template <typename T, typename Load>
bool deliverTables(bool enabled, const bool& loaded, Load load, const QList<T>& tableX, const QList<T>& tableY,
                   QList<T>& x, QList<T>& y)
{
    if (!enabled)
        return false;
    if (!loaded)
        load();
    if (!loaded)
        return false;
    x = tableX;
    y = tableY;
    return true;
}

// Up to the first headerBytes of the file; false when it cannot be opened.
bool readHead(const QString& path, QByteArray& head);
// The whole file when it opens and is at most maxFileBytes long.
bool readWhole(const QString& path, QByteArray& bytes);

} // namespace corfile
