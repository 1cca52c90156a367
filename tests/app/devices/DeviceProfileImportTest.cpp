#include "app/devices/DeviceListFixture.h"

#include "MessageCapture.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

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

namespace {

// Display names for a long import: names already taken, names that look like
// a counted name, the empty name, and repeats, in a scrambled order.
const char* scrambledDeviceName(quint32& state)
{
    static const char* const names[] = {"Laser", "Laser (1)", "Laser (3)", "laser", "", " (1)", "Cutter",
                                        "Cutter (1) (1)", "Laser (1) (1)", "Cutter (2)"};
    state = state * 1103515245u + 12345u;
    return names[(state >> 16) % std::size(names)];
}

} // namespace

// Each taken name gets the first free counter, in import order, whatever
// the list already holds and whatever names earlier devices of the same
// import took; identifiers stay unique, the first holder keeping its own.
// The expected names are those the one-by-one search gave.
TEST_F(DeviceProfileImport, LongImportNamesEachDeviceWithTheFirstFreeCounter)
{
    addDevice("GRBL", "Laser")->GUID = QStringLiteral("Taken-1");
    addDevice("GRBL", "Laser (2)");
    addDevice("GRBL", "");
    QJsonArray devices;
    quint32 state = 7;
    for (int k = 0; k < 120; ++k) {
        QJsonObject device{{"Name", "GRBL"}, {"DisplayName", scrambledDeviceName(state)}};
        const QString ids[] = {QString(), "Same-1", "Own-" + QString::number(k), "Taken-1", "bad/" + QString::number(k)};
        if (const QString& id = ids[k % std::size(ids)]; !id.isEmpty())
            device.insert("GUID", id);
        devices.append(device);
    }
    UserDevice* last = prefs->importDeviceList(profileOf(devices));
    ASSERT_EQ(last, prefs->DeviceList.last());
    const QStringList expected = {
        "Laser", "Laser (2)", "", "Laser (3)", "Cutter", "Laser (1) (1)", " (1)", "Laser (1)", "laser", " (2)",
        "Laser (4)", " (1) (1)", "Laser (1) (2)", "laser (1)", "Laser (1) (3)", "Laser (5)", "Laser (3) (1)",
        "Cutter (1) (1)", "Laser (3) (2)", " (1) (2)", " (3)", "Laser (1) (1) (1)", "Laser (1) (1) (2)",
        "Laser (6)", "Cutter (1) (1) (1)", "Cutter (2)", "Cutter (1)", "Laser (1) (4)", " (4)",
        "Cutter (2) (1)", "Laser (1) (5)", "Laser (3) (3)", "Laser (1) (1) (3)", "Laser (1) (6)", "Laser (7)",
        "Laser (1) (1) (4)", "Laser (1) (1) (5)", "Laser (1) (1) (6)", " (1) (3)", "laser (2)", "Laser (8)",
        "Laser (3) (4)", "Cutter (3)", "laser (3)", "Cutter (4)", "Cutter (5)", "laser (4)", " (5)",
        "Cutter (6)", " (6)", " (7)", "Laser (1) (1) (7)", "Laser (1) (7)", " (1) (4)", "Cutter (2) (2)",
        "Laser (1) (8)", "Cutter (2) (3)", "laser (5)", "Laser (3) (5)", "Cutter (7)", " (1) (5)", "Laser (9)",
        "Laser (1) (1) (8)", "Cutter (1) (1) (2)", "Laser (3) (6)", "Cutter (2) (4)", " (8)", " (9)",
        "Cutter (1) (1) (3)", " (10)", " (11)", "Laser (1) (1) (9)", "laser (6)", "Laser (3) (7)",
        "Cutter (1) (1) (4)", "Laser (10)", "Laser (11)", "Laser (3) (8)", " (1) (6)", "Laser (1) (1) (10)",
        "Laser (12)", " (12)", "Cutter (1) (1) (5)", "Laser (1) (9)", " (1) (7)", " (1) (8)", " (1) (9)",
        " (13)", " (14)", "Cutter (1) (1) (6)", " (15)", "Laser (13)", "Cutter (1) (1) (7)", " (16)",
        "Laser (1) (10)", "Laser (1) (11)", "Laser (1) (12)", "Cutter (1) (1) (8)", " (1) (10)", "laser (7)",
        " (1) (11)", "Laser (3) (9)", " (17)", "Laser (1) (1) (11)", " (18)", "Laser (14)", "Cutter (2) (5)",
        "Laser (15)", "Cutter (2) (6)", "Cutter (1) (1) (9)", "laser (8)", "Cutter (8)", "Laser (1) (1) (12)",
        "Cutter (1) (1) (10)", "Laser (1) (1) (13)", "Cutter (2) (7)", " (1) (12)", "Laser (3) (10)",
        "laser (9)", "Laser (1) (1) (14)", "Laser (3) (11)", "Cutter (2) (8)", " (1) (13)"
    };
    EXPECT_EQ(displayNames(), expected);
    EXPECT_EQ(prefs->importedDeviceName, QStringLiteral(" (1)")); // the last one's name before its counter
    EXPECT_EQ(last->DisplayName, QStringLiteral(" (1) (13)"));

    QSet<QString> ids;
    for (int k = 0; k < prefs->DeviceList.size(); ++k) {
        const QString id = prefs->DeviceList[k]->GUID;
        EXPECT_FALSE(ids.contains(id)) << id.toStdString();
        ids.insert(id);
        const int imported = k - 3;
        if (imported >= 0 && imported % 5 == 2) {
            EXPECT_EQ(id, "Own-" + QString::number(imported));
        } else if (imported >= 0 && imported != 1) {
            EXPECT_EQ(id.size(), 10) << imported; // none, a repeat, taken or unsafe: a new one
        }
    }
    EXPECT_EQ(prefs->DeviceList[4]->GUID, QStringLiteral("Same-1")); // the first holder
    EXPECT_EQ(prefs->DeviceList[0]->GUID, QStringLiteral("Taken-1"));
}
