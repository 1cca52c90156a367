#include "layers/PaletteFile.h"

#include "cutsettings/LayerTables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

QList<QColor> readPaletteFile(const QString& path, QList<QColor> colors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return colors;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return colors;
    const QJsonArray entries = document.array();
    if (entries.size() > layerPaletteSize)
        return colors;
    for (qsizetype i = 0; i < entries.size() && i < colors.size(); ++i) {
        if (!entries[i].isString())
            continue;
        bool ok = false;
        const uint rgb = entries[i].toString().toUInt(&ok, 16);
        if (ok)
            colors[i] = QColor::fromRgb(rgb | 0xff000000u);
    }
    return colors;
}
