#include "laser/framework/ProjectHeader.h"

#include "CorvaneVersion.h"

#include <QXmlStreamReader>

void peekProjectHeader(QIODevice* device, QString& appVersion, QString& deviceName)
{
    QXmlStreamReader reader(device);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() != QLatin1String(CORVANE_PRODUCT_NAME "Project")) {
            appVersion.clear();
            deviceName.clear();
            return;
        }
        const auto attributes = reader.attributes();
        appVersion = attributes.value(QLatin1String("AppVersion")).toString();
        if (appVersion.isEmpty())
            appVersion = QStringLiteral("0.8.06");
        deviceName = attributes.value(QLatin1String("DeviceName")).toString();
        return;
    }
}
