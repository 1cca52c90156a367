#include "laser/framework/DeviceKindExport.h"

#include "MessageCapture.h"
#include "device/UserDevice.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString jq(const QString& filter, const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/jq"), {QStringLiteral("-c"), filter, path});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(DeviceKindExport, OneEntryPerRegisteredKindWithOnlyItsConfig)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/folder/devs.json");
    ASSERT_TRUE(exportDeviceKinds(path, connectionKindNames()));

    QSet<QString> names;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor())
        names.insert(kind->name);
    EXPECT_EQ(jq("keys|length", path), QString::number(names.size()));
    EXPECT_EQ(jq("[.[]|keys]|unique", path), "[[\"config\"]]");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject grbl = all.value("GRBL").toObject().value("config").toObject();
    EXPECT_EQ(grbl, (QJsonObject{{"Name", "GRBL"}, {"ProfilePath", "GRBL"}}));
}

TEST(DeviceKindExport, UnknownConnectionsGiveAnEmptyConfigAndUnwritableFilesALogLine)
{
    const ProtocolDescriptor* grbl = findProtocolDescriptor("GRBL");
    ASSERT_NE(grbl, nullptr);
    const UserDevice device = makeDeviceForKind(*grbl);
    EXPECT_EQ(device.Name, "GRBL");
    EXPECT_EQ(device.DisplayName, "GRBL");
    EXPECT_EQ(device.ConnectionKind, grbl->connectionKinds.value(0, -1));
    EXPECT_FLOAT_EQ(device.Width, grbl->defaultWidth);
    EXPECT_EQ(device.Settings.value("EnableZ").toBool(), grbl->defaultEnableZ);

    ConnectionKindNames none;
    none.nameOfKind = [](int) { return QString(); };
    QTemporaryDir dir;
    const QString path = dir.filePath("devs.json");
    ASSERT_TRUE(exportDeviceKinds(path, none));
    EXPECT_EQ(jq("[.[].config|length]|unique", path), "[0]");

    MessageCapture capture;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(exportDeviceKinds(dir.filePath("file/devs.json"), connectionKindNames()));
    EXPECT_TRUE(capture.messages().contains("Couldn't open devices for writing"));
    EXPECT_FALSE(QFile::exists(dir.filePath("file/devs.json")));
}
