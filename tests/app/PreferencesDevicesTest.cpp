#include "app/PreferencesFixture.h"

#include <QJsonArray>

// The machines of the document: kind names brought up to date, identifiers,
// profiles of connection kinds this program lacks.

using PreferencesDevices = PreferencesFixture;

TEST_F(PreferencesDevices, OlderKindNamesAreRenamed)
{
    struct Case {
        const char* stored;
        const char* read;
    };
    const Case cases[] = {
        {"Smoothie", "Smoothieware"},          {"Cohesion3D (Smoothie)", "Smoothieware"},
        {"Cohesion3D (GRBL)", "GRBL-LPC"},     {"Gerbil (GRBL)", "GRBL"},
        {"Gistroy (GRBL)", "GRBL"},            {"Due (GRBL)", "GRBL"},
        {"LaserLine NX-01", "GRBL"},           {"Kent Lasers Solo-SE", "Trocen-AWC"},
        {"Drellic - HP", "Trocen-AWC"},        {"LaserUp (Ruida)", "Ruida"},
        {"Drellic", "Ruida"},                  {"Vexlar 2", "Vexlar 2 / Core"},
        {"Smoothieware", "Smoothieware"},      {"drellic", "drellic"}, // names compare with case
    };
    QJsonArray profiles;
    for (const Case& c : cases)
        profiles.append(QJsonObject{{"Name", c.stored}, {"Type", "Serial"}});
    const QList<UserDevice*> devices = prefs->readDeviceList(profiles);
    ASSERT_EQ(devices.size(), std::size(cases));
    for (int i = 0; i < devices.size(); ++i)
        EXPECT_EQ(devices[i]->Name, QLatin1StringView(cases[i].read)) << cases[i].stored;
    qDeleteAll(devices);
}

TEST_F(PreferencesDevices, VexlarCoreNeverHomesOnStartup)
{
    const QJsonArray profiles{QJsonObject{{"Name", "Vexlar 2"}, {"Type", "Serial"}, {"HomeOnStartup", true}},
                              QJsonObject{{"Name", "Vexlar 2 / Core"}, {"Type", "Serial"}, {"HomeOnStartup", true}},
                              QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}, {"HomeOnStartup", true}}};
    const QList<UserDevice*> devices = prefs->readDeviceList(profiles);
    ASSERT_EQ(devices.size(), 3);
    EXPECT_FALSE(devices[0]->HomeOnStartup);
    EXPECT_FALSE(devices[1]->HomeOnStartup);
    EXPECT_TRUE(devices[2]->HomeOnStartup);
    qDeleteAll(devices);
}

TEST_F(PreferencesDevices, EveryProfileIsKeptAndGetsAnIdentifier)
{
    const QJsonArray profiles{QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}},
                              7,
                              QJsonObject{{"Name", "Fibre9000"}, {"Type", "QuantumLink"}, {"GUID", "Future0001"}},
                              QJsonObject{{"Name", "Ruida"}, {"Type", "UDP"}, {"GUID", "Ruida00001"}}};
    const QList<UserDevice*> devices = prefs->readDeviceList(profiles);
    ASSERT_EQ(devices.size(), 3); // the number is skipped, the unknown kind kept
    EXPECT_EQ(devices[0]->GUID.size(), 10);
    EXPECT_EQ(devices[1]->UnknownConnectionType, QStringLiteral("QuantumLink"));
    EXPECT_EQ(devices[2]->Name, QStringLiteral("Ruida"));
    EXPECT_TRUE(prefs->readDeviceList(QJsonObject()).isEmpty());
    EXPECT_TRUE(prefs->DeviceList.isEmpty()); // reading never touches the record's own list
    qDeleteAll(devices);
}

TEST_F(PreferencesDevices, WrittenListReadsBackAlike)
{
    const QJsonArray profiles{
        QJsonObject{{"Name", "GRBL"}, {"Type", "Serial"}, {"GUID", "AAAAAAAAAA"}, {"Settings", QJsonObject{{"GridSnap", 0.5}}}},
        QJsonObject{{"Name", "Drellic"}, {"Type", "TCP"}, {"GUID", "BBBBBBBBBB"}},
        QJsonObject{{"Name", "Fibre9000"}, {"Type", "QuantumLink"}, {"GUID", "CCCCCCCCCC"}}};
    const QList<UserDevice*> first = prefs->readDeviceList(profiles);
    const QJsonArray written = Preferences::deviceListToJson(first + QList<UserDevice*>{nullptr});
    ASSERT_EQ(written.size(), 3); // empty entries are skipped
    const QList<UserDevice*> second = prefs->readDeviceList(written);
    ASSERT_EQ(second.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(second[i]->Name, first[i]->Name);
        EXPECT_EQ(second[i]->GUID, first[i]->GUID);
        EXPECT_EQ(second[i]->ConnectionKind, first[i]->ConnectionKind);
    }
    EXPECT_EQ(second[0]->Settings.value("GridSnap").toDouble(), 0.5);
    EXPECT_EQ(Preferences::deviceListToJson(second), written); // settings and all
    EXPECT_EQ(second[1]->Name, QStringLiteral("Ruida"));
    EXPECT_EQ(written[2].toObject().value("Type").toString(), QStringLiteral("QuantumLink"));
    qDeleteAll(first);
    qDeleteAll(second);
}
