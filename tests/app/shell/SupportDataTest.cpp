#include "shell/SupportData.h"

#include "DeflatedZeros.h"
#include "MessageCapture.h"

#include "base/QJsonModel.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QProcess>
#include <QtEndian>

#include <memory>

namespace {
// Runs jq with the filter over the bytes; its output, or empty when jq refused them.
QByteArray runJq(const QString& filter, const QByteArray& input, bool* accepted)
{
    QProcess jq;
    jq.start("/usr/bin/jq", {"-c", "-e", filter});
    EXPECT_TRUE(jq.waitForStarted());
    jq.write(input);
    jq.closeWriteChannel();
    EXPECT_TRUE(jq.waitForFinished());
    *accepted = jq.exitStatus() == QProcess::NormalExit && jq.exitCode() == 0;
    return jq.readAllStandardOutput().trimmed();
}

// Preferences as the program keeps them, with the secrets a user's file holds.
QJsonObject preferencesWithSecrets()
{
    const QJsonObject camera{{"CameraURL", "rtsp://admin:camPass123@192.168.1.20/stream"}, {"Name", "Bed"}};
    const QJsonObject device{{"Name", "Laser1"},
                             {"Settings",
                              QJsonObject{{"Cameras", QJsonArray{camera}},
                                          {"WendrixSecureToken", 424242},
                                          {"WendrixName", "Receiver"}}}};
    return QJsonObject{{"Units", 0},
                       {"Devices", QJsonArray{device}},
                       {"ProxyPassword", "proxyPass456"},
                       {"UpdateUrl", "https://updates.example/check"}};
}
} // namespace

TEST(SupportData, RoundTripIsJsonWithTheBuildKeysAndNoSecrets)
{
    const QString text = buildSupportData("2.1.02", preferencesWithSecrets());
    const QByteArray json = decodeSupportData(text);
    ASSERT_FALSE(json.isEmpty());

    bool accepted = false;
    EXPECT_EQ(runJq(".build | keys", json, &accepted), R"(["build_hash","build_type","date","version"])");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(runJq(".build.version", json, &accepted), R"("2.1.02")");
    EXPECT_EQ(runJq("keys", json, &accepted), R"(["build","prefs","system"])");
    EXPECT_EQ(runJq(".system.screens | length > 0", json, &accepted), "true");
    EXPECT_EQ(runJq(".prefs.Devices[0].Settings.Cameras[0].CameraURL", json, &accepted),
              R"("rtsp://192.168.1.20/stream")");
    EXPECT_EQ(runJq(R"([.. | objects | has("WendrixSecureToken") or has("ProxyPassword")] | any)", json, &accepted),
              "false");
    EXPECT_EQ(runJq(".prefs.Devices[0].Settings.WendrixName", json, &accepted), R"("Receiver")");
    EXPECT_FALSE(json.contains("camPass123"));
    EXPECT_FALSE(json.contains("proxyPass456"));
    EXPECT_FALSE(json.contains("424242"));
}

TEST(SupportData, DecodeRefusesAnythingButTheCompressedForm)
{
    QByteArray hugeHeader(4, '\0');
    qToBigEndian<quint32>(0xFFFFFFFFu, hugeHeader.data());
    hugeHeader += qCompress(QByteArray("{}")).mid(4);
    QByteArray justOverLimit(4, '\0');
    qToBigEndian<quint32>(quint32(maxSupportDataBytes + 1), justOverLimit.data());
    justOverLimit += qCompress(QByteArray("{}")).mid(4);
    // A header of 1 KiB before 2 MB that inflate to 2 GiB.
    const QByteArray bomb = withSizePrefix(1024, deflatedZeros(qint64(2) << 30));
    const QByteArray json = qCompress(QByteArray(R"({"build":{}})"));
    const QByteArray shortHeader = withSizePrefix(qFromBigEndian<quint32>(json.constData()) - 1, json.mid(4));

    struct Case {
        const char* name;
        QString text;
    };
    const QList<Case> cases = {
        {"Base64 of plain JSON", QString::fromLatin1(QByteArray(R"({"build":{}})").toBase64())},
        {"header stating 4 GiB", QString::fromLatin1(hugeHeader.toBase64())},
        {"header just over the limit", QString::fromLatin1(justOverLimit.toBase64())},
        {"not Base64", "this is not support data!"},
        {"Base64 of random bytes", QString::fromLatin1(QByteArray("\x00\x00\x00\x05garbage", 11).toBase64())},
        {"inflating far past its header", QString::fromLatin1(bomb.toBase64())},
        {"cut short", QString::fromLatin1(json.chopped(3).toBase64())},
        {"header one byte short of the data", QString::fromLatin1(shortHeader.toBase64())},
        {"empty", ""},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(decodeSupportData(c.text).isEmpty()) << c.name;

    const QString pasted = "\n" + buildSupportData("1.0.0", {}) + "\n";
    EXPECT_FALSE(decodeSupportData(pasted).isEmpty()) << "surrounding line breaks of a paste";
}

TEST(SupportData, TheViewerModelShowsTheDecodedTreeOrLogsWhyNot)
{
    std::unique_ptr<QJsonModel> model(supportDataModel(buildSupportData("2.1.02", QJsonObject{{"Units", 1}})));
    QStringList topKeys;
    for (int row = 0; row < model->rowCount(); ++row)
        topKeys.append(model->data(model->index(row, 0), Qt::DisplayRole).toString());
    EXPECT_EQ(topKeys, QStringList({"build", "prefs", "system"}));

    MessageCapture messages;
    const QString plainJson = QString::fromLatin1(QByteArray(R"({"build":{}})").toBase64());
    std::unique_ptr<QJsonModel> plain(supportDataModel(plainJson));
    EXPECT_EQ(plain->rowCount(), 0);
    EXPECT_FALSE(messages.messages().filter("Unable to load Support Data JSON!").isEmpty())
        << messages.messages().join("\n").toStdString();
}
