#include "laser/galvo/Ez3CorFile.h"

#include "base/DebugLogFlag.h"
#include "laser/galvo/CorFileBytes.h"

#include <QDebug>

void Ez3CorFile::reset()
{
    *this = Ez3CorFile();
}

void Ez3CorFile::setFileName(const QString& path)
{
    reset();
    fileName = path;
}

bool Ez3CorFile::IsValid()
{
    if (debugLogFlag())
        qDebug().noquote() << QStringLiteral("Ez3CorFile::IsValid");
    if (fileName.isEmpty())
        return false;
    if (!checked)
        checkHeader();
    if (debugLogFlag())
        qDebug().noquote() << QStringLiteral("fileValid: %1").arg(valid);
    return valid;
}

void Ez3CorFile::checkHeader()
{
    using namespace corfile;
    QByteArray head;
    if (!readHead(fileName, head) || head.left(11) != QByteArrayLiteral("JCZ_COR_3_1"))
        return;
    checked = true;
    kind = 1;
    axisFlag = int32At(head, 28);
    tableParam = doubleAt(head, 48);
    if (!acceptScale(doubleAt(head, 40), unitsPerMm, fieldSize))
        return;
    valid = enabled = true;
    loaded = false;
}

void Ez3CorFile::loadTables()
{
    using namespace corfile;
    QByteArray bytes;
    if (kind != 1 || !readWhole(fileName, bytes))
        return;
    QList<float> x(gridEntries, 0.0f);
    QList<float> y(gridEntries, 0.0f);
    for (int i = 0; i < gridEntries; ++i) {
        x[i] = float(doubleAt(bytes, 56 + 16 * i));
        y[i] = float(doubleAt(bytes, 64 + 16 * i));
    }
    tableX = x;
    tableY = y;
    loaded = true;
}

bool Ez3CorFile::getTables(QList<float>& x, QList<float>& y)
{
    return corfile::deliverTables(enabled, loaded, [this] { loadTables(); }, tableX, tableY, x, y);
}
