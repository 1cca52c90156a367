#include "laser/galvo/LmcCorFile.h"

#include "base/SaturatedCast.h"
#include "laser/galvo/CorFileBytes.h"

namespace {

constexpr qint64 lmc1FileBytes = 68128;

bool startsWith(const QByteArray& head, const QByteArray& text)
{
    return head.left(text.size()) == text;
}

QByteArray lmc1Header()
{
    const QString text = QStringLiteral("LMC1COR_1.0");
    QByteArray utf16;
    for (QChar c : text)
        utf16 += char(c.unicode()), utf16 += char(0);
    return utf16;
}

} // namespace

quint16 lmcCorrectionWord(qint32 value)
{
    const qint64 word = value >= 0 ? qint64(value) : 32768 - qint64(value);
    return quint16(word & 0xFFFF);
}

void LmcCorFile::reset()
{
    *this = LmcCorFile();
}

void LmcCorFile::setFileName(const QString& path)
{
    reset();
    fileName = path;
}

bool LmcCorFile::isValid()
{
    if (fileName.isEmpty())
        return false;
    if (!checked)
        checkHeader();
    return valid;
}

void LmcCorFile::checkHeader()
{
    using namespace corfile;
    QByteArray head;
    if (!readHead(fileName, head))
        return;
    if (startsWith(head, QByteArrayLiteral("JCZ_COR_2_1"))) {
        checked = true;
        kind = 2;
        if (!acceptScale(doubleAt(head, 28), unitsPerMm, fieldSize))
            return;
        valid = enabled = true;
        loaded = false;
    } else if (startsWith(head, lmc1Header())) {
        checked = true;
        kind = 1;
        bulge1 = doubleAt(head, 40);
        bulge2 = doubleAt(head, 48);
        skew1 = doubleAt(head, 56);
        skew2 = doubleAt(head, 64);
        trapezoid1 = doubleAt(head, 72);
        trapezoid2 = doubleAt(head, 80);
        valid = true;
        if (int32At(head, 360) != 0 || int32At(head, 364) != 0) {
            enabled = true;
            loaded = false;
        }
        unitsPerMm = doubleAt(head, 368);
        fieldSize = doubleAt(head, 376);
    }
}

void LmcCorFile::loadTables()
{
    using namespace corfile;
    QByteArray bytes;
    if (!readWhole(fileName, bytes))
        return;
    QList<quint16> x(gridEntries, 0);
    QList<quint16> y(gridEntries, 0);
    if (kind == 2) {
        for (int i = 0; i < gridEntries; ++i) {
            x[i] = lmcCorrectionWord(int32At(bytes, 36 + 8 * i));
            y[i] = lmcCorrectionWord(int32At(bytes, 40 + 8 * i));
        }
    } else if (kind == 1) {
        if (bytes.size() != lmc1FileBytes || (int32At(bytes, 360) == 0 && int32At(bytes, 364) == 0))
            return;
        // A double beyond the int32 range or NaN saturates rather than being undefined.
        for (int i = 0; i < gridEntries; ++i) {
            x[i] = lmcCorrectionWord(saturatedInt32(doubleAt(bytes, 528 + 16 * i)));
            y[i] = lmcCorrectionWord(saturatedInt32(doubleAt(bytes, 536 + 16 * i)));
        }
    } else {
        return;
    }
    tableX = x;
    tableY = y;
    loaded = true;
}

bool LmcCorFile::getTables(QList<quint16>& x, QList<quint16>& y)
{
    return corfile::deliverTables(enabled, loaded, [this] { loadTables(); }, tableX, tableY, x, y);
}
