#include "app/devices/DeviceListFixture.h"

#include "MessageCapture.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

// Device profiles imported into the preferences, and the pruning of the
// device list, which keeps machines of kinds this build does not know.

using DeviceProfileImport = DeviceListFixture;

namespace {
QJsonObject profileOf(const QJsonArray& devices)
{
    return QJsonObject{{"DeviceList", devices}};
}

QJsonObject device(const char* name, const char* guid)
{
    return QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}, {"DisplayName", name}, {"GUID", guid}};
}
} // namespace

TEST_F(DeviceProfileImport, IdentifiersThatCouldNameAnotherFolderAreReplaced)
{
    UserDevice* existing = addDevice("GRBL", "Laser");
    existing->GUID = QStringLiteral("{Taken-01}");
    struct Case {
        const char* guid;
        bool kept;
    };
    const Case cases[] = {
        {"../../x", false},       {"", false},         {"a/b", false},          {"with space", false},
        {"{Taken-01}", false},    {"{AbC-123}", true}, {"x", true},
    };
    const QString long64(64, 'a');
    const QString long65(65, 'a');
    for (const Case& c : cases) {
        UserDevice* imported = prefs->importDeviceList(profileOf({device("Other", c.guid)}));
        ASSERT_NE(imported, nullptr) << c.guid;
        if (c.kept)
            EXPECT_EQ(imported->GUID, QLatin1StringView(c.guid));
        else
            EXPECT_EQ(imported->GUID.size(), 10) << c.guid;
        EXPECT_TRUE(imported->GUID.contains(QRegularExpression("^[A-Za-z0-9{}-]+$"))) << c.guid;
    }
    EXPECT_EQ(prefs->importDeviceList(profileOf({QJsonObject{{"Name", "GRBL"}, {"GUID", long64}}}))->GUID, long64);
    EXPECT_EQ(prefs->importDeviceList(profileOf({QJsonObject{{"Name", "GRBL"}, {"GUID", long65}}}))->GUID.size(), 10);
}

TEST_F(DeviceProfileImport, TakenNamesGetTheFirstFreeCounter)
{
    addDevice("GRBL", "Laser");
    addDevice("GRBL", "Laser (1)");
    UserDevice* last = prefs->importDeviceList(
        profileOf({device("Laser", "A1"), device("New", "A2"), device("Laser", "A3")}));
    EXPECT_EQ(displayNames(), (QStringList{"Laser", "Laser (1)", "Laser (2)", "New", "Laser (3)"}));
    EXPECT_EQ(last, prefs->DeviceList.last());
    EXPECT_EQ(prefs->importedDeviceName, QStringLiteral("Laser"));

    EXPECT_EQ(prefs->importDeviceList(QJsonObject{{"Other", 1}}), nullptr);
    EXPECT_EQ(prefs->importDeviceList(profileOf({})), nullptr);
    EXPECT_EQ(prefs->DeviceList.size(), 5);
}

TEST_F(DeviceProfileImport, UnreadableFilesImportNothing)
{
    writeTestFile(path("empty.qvdev"), {});
    writeTestFile(path("broken.qvdev"), "{\"DeviceList\": [");
    QByteArray big = QJsonDocument(profileOf({device("Big", "B1")})).toJson();
    big.append(QByteArray(Preferences::maxDeviceProfileBytes, ' '));
    writeTestFile(path("big.qvdev"), big);
    MessageCapture log;
    for (const char* name : {"missing.qvdev", "empty.qvdev", "broken.qvdev", "big.qvdev"})
        EXPECT_EQ(prefs->importDeviceProfile(path(name)), nullptr) << name;
    EXPECT_TRUE(prefs->DeviceList.isEmpty());
    EXPECT_EQ(log.messages().filter(QStringLiteral("Device profile parse error:")).size(), 1) << log.messages().join("\n").toStdString();

    writeTestFile(path("good.qvdev"), QJsonDocument(profileOf({device("Good", "G1")})).toJson());
    const UserDevice* good = prefs->importDeviceProfile(path("good.qvdev"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->DisplayName, QStringLiteral("Good"));
}

TEST_F(DeviceProfileImport, PruningKeepsUnknownKindsAndFollowsTheDefault)
{
    struct Case {
        const char* name;
        QList<bool> present; // false: an empty place
        int defaultBefore;
        int defaultAfter;
    };
    const Case cases[] = {
        {"unknown kind kept", {true, true, true}, 1, 1},
        {"empty place before the default", {false, true, true}, 2, 1},
        {"empty place at the default", {true, false, true}, 1, -1},
        {"empty place after the default", {true, true, false}, 0, 0},
    };
    for (const Case& c : cases) {
        prefs->clearDevices();
        for (int i = 0; i < c.present.size(); ++i) {
            if (c.present[i])
                addDevice(i == 1 ? "FutureKind" : "GRBL", QString::number(i));
            else
                prefs->DeviceList.append(nullptr);
        }
        prefs->DefaultDevice = c.defaultBefore;
        prefs->removeUnknownDevices();
        EXPECT_EQ(prefs->DeviceList.size(), c.present.count(true)) << c.name;
        EXPECT_FALSE(prefs->DeviceList.contains(nullptr)) << c.name;
        EXPECT_EQ(prefs->DefaultDevice, c.defaultAfter) << c.name;
    }
}
