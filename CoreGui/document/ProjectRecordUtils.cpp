#include "document/ProjectRecordUtils.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

bool isVersionAtLeast(const QString& version, const QString& reference)
{
    const QStringList v = version.split(QLatin1Char('.'));
    const QStringList r = reference.split(QLatin1Char('.'));
    if (v.size() != 3 || r.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        const qlonglong a = v[i].toLongLong(); // 0 when not a number
        const qlonglong b = r[i].toLongLong();
        if (a != b)
            return a > b;
    }
    return true;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool attributeIsTrue(QStringView value)
{
    return value.compare(u"True", Qt::CaseInsensitive) == 0;
}

QString fontDescription(const QFont& font)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList{font.family(),
                       QString::number(font.pointSizeF()),
                       QString::number(font.pixelSize()),
                       QString::number(int(font.styleHint())),
                       QString::number(int(font.weight())),
                       QString::number(int(font.style())),
                       flag(font.underline()),
                       flag(font.strikeOut()),
                       flag(font.fixedPitch()),
                       QStringLiteral("0")}
        .join(QLatin1Char(','));
}

bool readJsonPoint(const QJsonObject& json, const QString& key, QPointF& point)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return false;
    const QJsonArray a = value.toArray();
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        return false;
    point = QPointF(a[0].toDouble(), a[1].toDouble());
    return true;
}
