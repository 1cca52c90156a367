#include "ScopedVariable.h"
#include "base/KeychainSecretStore.h"
#include "device/UserDevice.h"
#include "laser/transport/ConnectionKindNames.h"
#include "laser/transport/WendrixLinkCode.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kCode = 0xA1B2C3;

// Whether jq finds the number anywhere in the JSON file, as a number or inside a text.
bool jqFinds(const QString& path, int number)
{
    QProcess jq;
    jq.start("jq", {"--arg", "n", QString::number(number),
                    "[.. | select(type == \"number\" or type == \"string\") | tostring | select(contains($n))] | length",
                    path});
    if (!jq.waitForFinished(10000) || jq.exitCode() != 0)
        return true; // an unreadable file proves nothing
    return jq.readAllStandardOutput().trimmed() != "0";
}

} // namespace

TEST(WendrixLinkCode, CodeLivesInTheStoreNeverInTheDeviceFile)
{
    InMemorySecretStore store;
    UserDevice device;
    device.GUID = "dev-1";
    device.Settings.insert("WendrixName", "Bench PC");
    device.Settings.insert("WendrixSecureToken", kCode); // what an older record holds

    EXPECT_EQ(readWendrixLinkCode(device, store), kCode);
    EXPECT_FALSE(device.Settings.contains("WendrixSecureToken")) << "moved into the store";
    EXPECT_EQ(store.read("Wendrix/dev-1"), QString::number(kCode));
    EXPECT_EQ(readWendrixLinkCode(device, store), kCode);

    EXPECT_EQ(storeWendrixLinkCode(device, kCode + 1, store), SecretStore::Kept::ThisRunOnly);
    QJsonObject json;
    ASSERT_TRUE(device.WriteJson(json, false, connectionKindNames()));
    QTemporaryDir dir;
    const QString path = dir.filePath("device.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(json).toJson());
    }
    EXPECT_FALSE(jqFinds(path, kCode));
    EXPECT_FALSE(jqFinds(path, kCode + 1));
    EXPECT_TRUE(jqFinds(path, 0)) << "the check itself finds numbers that are there";

    storeWendrixLinkCode(device, 0, store);
    EXPECT_EQ(readWendrixLinkCode(device, store), 0);
}

TEST(WendrixLinkCode, TypedCodesAreSixHexDigits)
{
    EXPECT_EQ(parseWendrixLinkCode(" a1b2c3 "), 0xA1B2C3);
    EXPECT_EQ(parseWendrixLinkCode("1234567"), 0);
    EXPECT_EQ(parseWendrixLinkCode("12x4"), 0);
    EXPECT_EQ(parseWendrixLinkCode(""), 0);
    EXPECT_TRUE(isWendrixLinked(0x100000));
    EXPECT_TRUE(isWendrixLinked(0xFFFFFF));
    EXPECT_FALSE(isWendrixLinked(0xFFFFF));
    EXPECT_FALSE(isWendrixLinked(0));
}

TEST(KeychainSecretStore, WithoutAKeyringTheCodeIsKeptForThisRunOnly)
{
    ScopedVariable noSession("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/bus"));
    KeychainSecretStore store("CorvaneTest");
    EXPECT_EQ(store.write("Wendrix/dev-2", "42"), SecretStore::Kept::ThisRunOnly);
    EXPECT_EQ(store.read("Wendrix/dev-2"), QString("42"));
    store.remove("Wendrix/dev-2");
    EXPECT_FALSE(store.read("Wendrix/dev-2"));
}
