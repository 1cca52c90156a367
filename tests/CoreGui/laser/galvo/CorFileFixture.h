#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

// A correction file as the test writes it: little-endian values at offsets,
// through QDataStream, over a zero-filled body of the given size.
class CorFileBytes
{
public:
    explicit CorFileBytes(qsizetype size) : bytes(size, '\0') {}

    CorFileBytes& ascii(qint64 offset, const char* text)
    {
        return put(offset, [&](QDataStream& out) { out.writeRawData(text, int(qstrlen(text))); });
    }
    CorFileBytes& utf16(qint64 offset, const QString& text)
    {
        return put(offset, [&](QDataStream& out) {
            for (QChar c : text)
                out << quint16(c.unicode());
        });
    }
    CorFileBytes& int32(qint64 offset, qint32 value)
    {
        return put(offset, [&](QDataStream& out) { out << value; });
    }
    CorFileBytes& float64(qint64 offset, double value)
    {
        return put(offset, [&](QDataStream& out) { out << value; });
    }
    bool writeTo(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QByteArray bytes;

private:
    template <typename Write>
    CorFileBytes& put(qint64 offset, Write write)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        buffer.seek(offset);
        QDataStream out(&buffer);
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        write(out);
        return *this;
    }
};

// "JCZ_COR_2_1" with its scale and, when the body reaches them, int32 pairs.
inline CorFileBytes jczCor2(double unitsPerMm, qsizetype size = 36 + 8 * 4225)
{
    CorFileBytes file(size);
    file.ascii(0, "JCZ_COR_2_1").float64(28, unitsPerMm);
    return file;
}

// "LMC1COR_1.0" with its table-present words; 68 128 bytes unless told.
inline CorFileBytes lmc1Cor(qint32 tableWord, qsizetype size = 68128)
{
    CorFileBytes file(size);
    file.utf16(0, QStringLiteral("LMC1COR_1.0")).int32(360, 0).int32(364, tableWord);
    return file;
}

// "JCZ_COR_3_1" with its flag word, scale and table value.
inline CorFileBytes ez3Cor(double unitsPerMm, qsizetype size = 56 + 16 * 4225)
{
    CorFileBytes file(size);
    file.ascii(0, "JCZ_COR_3_1").int32(28, 3).float64(40, unitsPerMm).float64(48, 0.25);
    return file;
}
