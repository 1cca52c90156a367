#include "laser/framework/DeviceKindExport.h"

#include "base/FileContents.h"
#include "device/UserDevice.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtDebug>

UserDevice makeDeviceForKind(const ProtocolDescriptor& kind)
{
    UserDevice device;
    if (!kind.connectionKinds.isEmpty())
        device.ConnectionKind = kind.connectionKinds.first();
    device.Name = kind.name;
    device.DisplayName = kind.name;
    device.Width = kind.defaultWidth;
    device.Height = kind.defaultHeight;
    device.MirrorX = kind.defaultMirrorX;
    device.MirrorY = kind.defaultMirrorY;
    device.HomeOnStartup = kind.defaultAutoHome;
    device.Settings.insert(QStringLiteral("EnableZ"), kind.defaultEnableZ);
    return device;
}

bool exportDeviceKinds(const QString& path, const ConnectionKindNames& kinds)
{
    QJsonObject all;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor()) {
        UserDevice device = makeDeviceForKind(*kind);
        QJsonObject config;
        // The names-only form exists only for a connection the program knows.
        if (kinds.nameOfKind && !kinds.nameOfKind(device.ConnectionKind).isEmpty())
            device.WriteJson(config, true, kinds);
        all.insert(kind->name, QJsonObject{{QStringLiteral("config"), config}});
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
        qWarning("Couldn't open devices for writing");
        return false;
    }
    return true;
}
