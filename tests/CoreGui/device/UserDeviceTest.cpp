#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingJson.h"
#include "CoreGui/cutsettings/LayerTablesFixture.h"
#include "machinehead/ToolSettings.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "laser/transport/ConnectionKindNames.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// A registry with two transports, as the connection registry answers.
const ConnectionKindNames kinds{
    [](const QString& name) -> std::optional<int> {
        if (name == "Serial")
            return 0;
        if (name == "TCP")
            return 3;
        return std::nullopt;
    },
    [](int kind) { return kind == 0 ? QString("Serial") : kind == 3 ? QString("TCP") : QString(); }};

UserDevice readDevice(const QJsonObject& object, bool* registered = nullptr)
{
    UserDevice device;
    const bool ok = device.ReadJson(object, kinds);
    if (registered)
        *registered = ok;
    return device;
}

QJsonObject written(UserDevice device, bool identityOnly = false)
{
    QJsonObject object;
    EXPECT_TRUE(device.WriteJson(object, identityOnly, kinds));
    return object;
}

QJsonObject firstCamera(const QJsonObject& device)
{
    return device["Settings"]["Cameras"][0].toObject();
}

// A setting as the cut-setting reader makes it (palette slot = index).
std::shared_ptr<CutSetting> cutSetting(const QString& type, int index, double speed = 100.0)
{
    auto setting = std::make_shared<CutSetting>();
    readCutSettingJson({{"type", type}, {"index", index}, {"name", QString("L%1").arg(index)}, {"speed", speed}},
                       setting.get());
    return setting;
}

// "type:index:speed" of each setting, to compare lists read back.
QStringList describe(const CutSettingList& list)
{
    QStringList out;
    for (const auto& s : list)
        out << QString("%1:%2:%3").arg(s->TypeName()).arg(s->layer->index).arg(s->ConstParams().speed);
    return out;
}

// Runs jq on the object's text in a file, as another program reads it.
QString jq(const QJsonObject& object, const QString& filter)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("device.qvdev"));
    if (!file.open(QIODevice::WriteOnly))
        return "cannot write";
    file.write(QJsonDocument(object).toJson());
    file.close();
    QProcess process;
    process.start("jq", {"-r", filter, file.fileName()});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
} // namespace

TEST(UserDevice, NewRecordDefaults)
{
    const UserDevice d;
    EXPECT_EQ(d.DisplayName, "unnamed");
    EXPECT_TRUE(d.Name.isEmpty());
    EXPECT_EQ(d.Width, 0.0f);
    EXPECT_EQ(d.Height, 0.0f);
    EXPECT_TRUE(d.HomeOnStartup);
    EXPECT_TRUE(d.PositionTimerEnable);
    EXPECT_TRUE(d.MoveJogFromOrigin);
    EXPECT_EQ(d.MoveJogDistance, 10.0f);
    EXPECT_EQ(d.MoveJogZDistance, 10.0f);
    EXPECT_EQ(d.MoveJogSpeed, 13.333333f);
    EXPECT_EQ(d.MoveJogZSpeed, 4.1666f);
    EXPECT_TRUE(d.LastCamera.isNull());
}

TEST(UserDevice, ProfilePathSplit)
{
    struct Case {
        QString path, vendor, model;
    };
    const Case cases[] = {{"Acme/K40/extra", "Acme", "K40"}, {"Acme", "Acme", "old"}, {"/K40", "", "K40"}, {"", "", "old"}};
    for (const Case& c : cases) {
        UserDevice d;
        d.ProfileModel = "old";
        d.ProfilePath = c.path;
        d.splitProfilePath();
        EXPECT_EQ(d.ProfileVendor, c.vendor) << c.path.toStdString();
        EXPECT_EQ(d.ProfileModel, c.model) << c.path.toStdString();
    }
}

TEST(UserDevice, MinimalObjectReadsWithDefaults)
{
    bool registered = false;
    const UserDevice d = readDevice({{"Name", "GRBL"}, {"Type", "Serial"}}, &registered);
    EXPECT_TRUE(registered);
    EXPECT_EQ(d.ConnectionKind, 0);
    EXPECT_EQ(d.Width, 300.0f);
    EXPECT_EQ(d.Height, 200.0f);
    EXPECT_EQ(d.DisplayName, "GRBL - Serial");
    EXPECT_EQ(d.ProfilePath, "GRBL");
    EXPECT_EQ(d.ProfileVendor, "GRBL");
    EXPECT_FALSE(d.MirrorX);
    EXPECT_EQ(readDevice({{"Name", "GRBL"}}).DisplayName, "GRBL");
}

TEST(UserDevice, RoundTripsThroughJsonFile)
{
    UserDevice d;
    d.Name = "Ruida";
    d.ConnectionKind = 3;
    d.Info = "192.168.1.100";
    d.ProfilePath = "Acme/Cutter 6040";
    d.DisplayName = "Shop cutter \"A\"";
    d.GUID = "{1234}";
    d.Width = 600.5f;
    d.Height = 400.25f;
    d.MirrorX = true;
    d.HomeOnStartup = false;
    d.EnableLaser2Offset = true;
    d.Laser2OffsetX = -1.1f;
    d.ProcessOffsetY = 0.3f;
    d.MoveJogSpeed = 25.0f;
    d.MoveJogFromOrigin = false;
    d.JogContinuous = true;
    d.PositionTimerEnable = false;
    d.ToolPower = 12.5f;
    d.LastDevLibraryPath = "/home/u/lib";
    d.Checklist = "Air on?\nLid closed?";
    d.ReverseIntervalCompensation = true;
    d.ReverseIntervals = {{100.0f, 0.1f, 0.0f}, {400.0f, 0.35f, -0.2f}};
    d.ReverseIntervals2 = {{200.0f, 0.2f, 0.1f}};
    d.UserCoords = {{"Corner", 1.5f, 2.5f, 3.0f, true, true}, {"Home", 0, 0, 0, false, false}};
    d.Macros = {{"Air", "M8"}, {"Off", "M9"}};
    d.CustomErrorCodes = {{"1", "Bad G-code"}};
    d.Settings = QJsonObject{{"baud", 115200}, {"Checklist", true}};

    const QJsonObject object = written(d);
    EXPECT_EQ(jq(object, ".DisplayName"), "Shop cutter \"A\"");
    EXPECT_EQ(jq(object, ".Type + \" \" + (.Width|tostring) + \" \" + .Macros[1].Content"), "TCP 600.5 M9");
    EXPECT_EQ(jq(object, ".ReverseIntervals[1].Speed, .UserCoords[0].Name, .Settings.baud"), "400\nCorner\n115200");

    bool registered = false;
    UserDevice back = readDevice(object, &registered);
    EXPECT_TRUE(registered);
    EXPECT_EQ(back.ConnectionKind, 3);
    for (const auto& [a, b] : {std::pair{back.Name, d.Name}, {back.Info, d.Info}, {back.DisplayName, d.DisplayName},
                               {back.GUID, d.GUID}, {back.ProfileVendor, "Acme"}, {back.ProfileModel, "Cutter 6040"},
                               {back.LastDevLibraryPath, d.LastDevLibraryPath}, {back.Checklist, d.Checklist}})
        EXPECT_EQ(a, b);
    EXPECT_EQ(back.Width, d.Width);
    EXPECT_EQ(back.Height, d.Height);
    EXPECT_EQ(back.Laser2OffsetX, d.Laser2OffsetX);
    EXPECT_EQ(back.ProcessOffsetY, d.ProcessOffsetY);
    EXPECT_EQ(back.MoveJogSpeed, 25.0f);
    EXPECT_EQ(back.ToolPower, 12.5f);
    EXPECT_TRUE(back.MirrorX && back.EnableLaser2Offset && back.JogContinuous && back.ReverseIntervalCompensation);
    EXPECT_FALSE(back.HomeOnStartup || back.PositionTimerEnable);
    EXPECT_FALSE(back.MoveJogFromOrigin); // read back, not left at the reader's value
    EXPECT_EQ(back.ReverseIntervals, d.ReverseIntervals);
    EXPECT_EQ(back.ReverseIntervals2, d.ReverseIntervals2);
    EXPECT_EQ(back.UserCoords, d.UserCoords);
    EXPECT_EQ(back.Macros, d.Macros);
    EXPECT_EQ(back.CustomErrorCodes, d.CustomErrorCodes);
    EXPECT_TRUE(back.CustomAlarmCodes.isEmpty());
    EXPECT_EQ(back.Settings.value("baud"), 115200);
    EXPECT_EQ(written(back), object);
}

TEST(UserDevice, FloatsAreWrittenWidened)
{
    const QJsonObject object = written(readDevice({{"Name", "GRBL"}, {"Type", "Serial"}}));
    EXPECT_EQ(QJsonDocument(object).toJson(QJsonDocument::Compact).contains("\"MoveJogSpeed\":13.333333015441895"), true);
}

TEST(UserDevice, TwoTemplatesInARow)
{
    const QJsonObject vendor{{"Name", "GRBL"}, {"Type", "Serial"}, {"Width", 500}, {"Height", 300}, {"MirrorY", true},
                             {"HomeOnStartup", false}, {"CustomErrorCodes", QJsonObject{{"9", "x"}}},
                             {"Macros", QJsonArray{QJsonObject{{"Label", "V"}, {"Content", "M3"}}}},
                             {"Settings", QJsonObject{{"EnableZ", true}, {"Cameras", QJsonArray{QJsonObject{{"DisplayName", "c1"}}}}}}};
    const QJsonObject model{{"ProfilePath", "Acme/Mini"}, {"Type", "TCP"}, {"Width", 250},
                            {"Settings", QJsonObject{{"Cameras", QJsonArray{QJsonObject{{"DisplayName", "c2"}}}}}}};
    UserDevice d;
    EXPECT_TRUE(d.ReadJson(vendor, kinds));
    EXPECT_TRUE(d.ReadJson(model, kinds));
    EXPECT_EQ(d.Name, "GRBL");
    EXPECT_EQ(d.ConnectionKind, 3);
    EXPECT_EQ(d.Width, 250.0f);
    EXPECT_EQ(d.Height, 200.0f); // reset: the model has no height
    EXPECT_FALSE(d.MirrorY);
    EXPECT_FALSE(d.HomeOnStartup); // kept from the vendor
    EXPECT_EQ(d.DisplayName, "GRBL - TCP");
    EXPECT_TRUE(d.CustomErrorCodes.isEmpty());
    EXPECT_TRUE(d.Macros.isEmpty());
    EXPECT_EQ(d.ProfileVendor, "Acme");
    EXPECT_EQ(d.ProfileModel, "Mini");
    EXPECT_FALSE(d.Settings.contains("EnableZ")); // replaced by the model's object
    ASSERT_EQ(d.Cameras.size(), 2);               // cameras append
    EXPECT_EQ(d.Cameras[1]->DisplayName, "c2");
}

TEST(UserDevice, UnknownConnectionKindKeepsTheDevice)
{
    bool registered = true;
    UserDevice d = readDevice({{"Name", "Future"}, {"Type", "Quantum"}, {"GUID", "{g}"}, {"Width", 900},
                               {"Settings", QJsonObject{{"speed", 3}}}},
                              &registered);
    EXPECT_FALSE(registered);
    EXPECT_EQ(d.ConnectionKind, -1);
    const QJsonObject object = written(d);
    EXPECT_EQ(object["Type"], "Quantum");
    EXPECT_EQ(object["GUID"], "{g}");
    EXPECT_EQ(object["Width"], 900);
    EXPECT_EQ(object["DisplayName"], "Future - Quantum");
    EXPECT_EQ(object["Settings"]["speed"], 3);
    EXPECT_EQ(written(d, true), (QJsonObject{{"Name", "Future"}, {"ProfilePath", "Future"}}));

    // Once the user picks a registered transport, that one is written.
    d.ConnectionKind = 0;
    EXPECT_EQ(written(d)["Type"], "Serial");
}

TEST(UserDevice, IdentityOnlyForm)
{
    UserDevice d = readDevice({{"Name", "GRBL"}, {"Type", "Serial"}});
    d.ProfilePath.clear();
    EXPECT_EQ(written(d, true), (QJsonObject{{"Name", "GRBL"}, {"ProfilePath", "GRBL"}}));
}

TEST(UserDevice, MacrosFromLegacySettings)
{
    const UserDevice d = readDevice({{"Name", "GRBL"}, {"Type", "Serial"},
                                     {"Settings", QJsonObject{{"Macro3_Label", "Go"}, {"Macro3_Content", "G0"}, {"x", 1}}}});
    EXPECT_EQ(d.Macros, (DeviceMacroList{{"Go", "G0"}}));
    EXPECT_FALSE(d.Settings.contains("Macro3_Label"));
    const QJsonObject object = written(d);
    EXPECT_EQ(object["Macros"][0]["Content"], "G0");
    EXPECT_FALSE(object["Settings"].toObject().contains("Macro3_Content"));

    // An empty array is the new form: the legacy keys stay where they are.
    const UserDevice kept = readDevice({{"Macros", QJsonArray{}}, {"Settings", QJsonObject{{"Macro0_Label", "x"}}}});
    EXPECT_TRUE(kept.Macros.isEmpty());
    EXPECT_TRUE(kept.Settings.contains("Macro0_Label"));
}

TEST(UserDevice, CamerasLiveInSettings)
{
    UserDevice d = readDevice({{"Name", "GRBL"}, {"Settings", QJsonObject{{"CameraAlignmentLayouts", 1}}}});
    EXPECT_TRUE(d.Settings.contains("Cameras"));
    EXPECT_TRUE(d.Settings["Cameras"].isNull());
    QJsonObject object = written(d);
    EXPECT_FALSE(object["Settings"].toObject().contains("Cameras"));
    EXPECT_FALSE(object["Settings"].toObject().contains("CameraAlignmentLayouts"));

    auto camera = std::make_shared<UserDeviceCamera>();
    readCameraSettingsJson(*camera, {{"DisplayName", "Top"}, {"CameraURL", "http://op:pw@10.0.0.9/snap.jpg"}});
    d.Cameras.append(camera);
    UserDevice copy = d;
    EXPECT_EQ(copy.Cameras[0].get(), camera.get()); // copies share the camera objects
    object = written(d);
    EXPECT_EQ(firstCamera(object)["DisplayName"], "Top");
    EXPECT_EQ(readDevice(object).Cameras.size(), 1);

    // Exports keep the camera but not its login.
    removeCameraLogins(object);
    EXPECT_EQ(firstCamera(object)["CameraURL"], "http://10.0.0.9/snap.jpg");
    EXPECT_EQ(firstCamera(object)["DisplayName"], "Top");
}

TEST(UserDevice, EmptyListsAreLeftOutAndLeftAlone)
{
    UserDevice d = readDevice({{"Name", "GRBL"}, {"Type", "Serial"}});
    const QJsonObject object = written(d);
    for (const char* key : {"UserCoords", "ReverseIntervals", "ReverseIntervals2"})
        EXPECT_FALSE(object.contains(key)) << key;
    EXPECT_TRUE(object["CustomAlarmCodes"].isObject());
    d.UserCoords = {{"P", 1, 2, 3, false, false}};
    d.ReverseIntervals = {{100, 0.1f, 0}};
    d.ReadJson(object, kinds);
    EXPECT_EQ(d.UserCoords.size(), 1);
    EXPECT_EQ(d.ReverseIntervals.size(), 1);
}

TEST(UserDevice, FitsTheToolSettings)
{
    UserDevice d;
    d.MoveJogDistance = 5.0f;
    d.MoveJogFromOrigin = false;
    ToolSettings settings;
    settings.loadFromDevice(d);
    EXPECT_EQ(settings.jogStepXY(), 5.0f);
    settings.setJogStepZ(2.0f, nullptr);
    settings.setGotoFrame(OriginMachine, nullptr);
    UserDevice stored;
    settings.storeToDevice(stored);
    EXPECT_EQ(stored.MoveJogZDistance, 2.0f);
    EXPECT_EQ(stored.MoveJogDistance, 5.0f);
    EXPECT_TRUE(stored.MoveJogFromOrigin);
}

using UserDeviceCutLists = LayerTablesFixture;

TEST_F(UserDeviceCutLists, CopiesShareSettingsAndTheLastHolderFreesThem)
{
    auto d = std::make_unique<UserDevice>();
    d->DefaultCutList.append(cutSetting("Cut", 1));
    d->CutList.append(cutSetting("Cut", 2));
    UserDevice copy = *d;
    copy.DefaultCutList[0]->Params().speed = 42.0f;
    EXPECT_EQ(d->DefaultCutList[0]->ConstParams().speed, 42.0f);

    // Replacing the machine's table leaves the copy its old settings.
    const std::weak_ptr<CutSetting> old = d->CutList[0];
    d->setLayerTables({layerSettingAt(5, false), nullptr, layerSettingAt(7, false)}, false);
    EXPECT_EQ(describe(d->CutList), (QStringList{"Cut:5:100", "Cut:7:100"}));
    EXPECT_NE(d->CutList[0].get(), layerSettingAt(5, false)); // a copy, not the table's own
    EXPECT_EQ(copy.CutList[0].get(), old.lock().get());
    d->setLayerTables({}, true);
    EXPECT_TRUE(d->ImageCutList.isEmpty());

    const std::weak_ptr<CutSetting> shared = d->DefaultCutList[0];
    d.reset();
    EXPECT_FALSE(shared.expired());
    copy = UserDevice();
    EXPECT_TRUE(shared.expired());
    EXPECT_TRUE(old.expired());
}

TEST_F(UserDeviceCutLists, AllListsRoundTripThroughAJsonFile)
{
    UserDevice d = readDevice({{"Name", "JCZFiber"}, {"Type", "Serial"}});
    d.DefaultCutList = {cutSetting("Cut", 0, 10), cutSetting("Tool", 30), cutSetting("Scan", 4, 300)};
    d.DefaultImageCutList = {cutSetting("Image", 2, 250), nullptr, cutSetting("Tool", 31)};
    d.CutList = {cutSetting("Cut", 6, 15), cutSetting("Tool", 31)};
    d.ImageCutList = {cutSetting("Image", 9, 400)};
    d.DefaultCutList[2]->hide = true; // the hidden state stays with the project

    const QJsonObject object = written(d);
    EXPECT_EQ(jq(object, "[.DefaultCutList[].index, .DefaultToolCutList[].index, .CutList[].index] | map(tostring) | join(\" \")"),
              "0 4 2 30 6 9");
    EXPECT_EQ(jq(object, ".DefaultCutList[1] | has(\"hide\")"), "false");
    EXPECT_EQ(jq(object, ".CutList[1].type + \" \" + (.CutList[1].speed|tostring)"), "Image 400");

    UserDevice back = readDevice(object);
    EXPECT_EQ(describe(back.DefaultCutList), (QStringList{"Cut:0:10", "Scan:4:300", "Tool:30:100"}));
    EXPECT_EQ(describe(back.DefaultImageCutList), QStringList{"Image:2:250"});
    EXPECT_EQ(describe(back.CutList), QStringList{"Cut:6:15"});
    EXPECT_EQ(describe(back.ImageCutList), QStringList{"Image:9:400"});
    EXPECT_EQ(written(back), object);

    // Reading into a record appends to what it holds.
    back.ReadJson(object, kinds);
    EXPECT_EQ(back.DefaultCutList.size(), 6);
}

TEST_F(UserDeviceCutLists, OnlyTheFiberKindKeepsItsOwnTables)
{
    const QJsonObject cutList{{"CutList", QJsonArray{QJsonObject{{"type", "Cut"}, {"index", 3}}, 7}}};
    QJsonObject fiber = cutList;
    fiber["Name"] = "JCZFiber";
    QJsonObject other = cutList;
    other["Name"] = "jczfiber";
    EXPECT_EQ(readDevice(fiber).CutList.size(), 1); // the non-object element is skipped
    UserDevice d = readDevice(other);
    EXPECT_TRUE(d.CutList.isEmpty());
    d.CutList.append(cutSetting("Cut", 3));
    d.ConnectionKind = 0;
    const QJsonObject object = written(d);
    EXPECT_FALSE(object.contains("CutList"));
    EXPECT_EQ(object["DefaultCutList"], QJsonArray{}); // always written, also empty
    EXPECT_EQ(object["DefaultToolCutList"], QJsonArray{});
    EXPECT_FALSE(written(d, true).contains("DefaultCutList"));
}

TEST(UserDevice, NumbersWithoutAFiniteFloatCountAsMissing)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(R"({"Name": "GRBL", "Width": 1e300, "Height": -1e39,
        "MoveJogSpeed": 1e300, "ToolPower": "5", "ProcessOffsetX": 2.5})", &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const UserDevice d = readDevice(object);
    EXPECT_EQ(d.Width, 300.0f);
    EXPECT_EQ(d.Height, 200.0f);
    EXPECT_EQ(d.MoveJogSpeed, UserDevice().MoveJogSpeed);
    EXPECT_EQ(d.ToolPower, 0.0f);
    EXPECT_EQ(d.ProcessOffsetX, 2.5f);
}

TEST(UserDevice, TransportNamesOfTheProgram)
{
    const ConnectionKindNames names = connectionKindNames();
    UserDevice d;
    EXPECT_TRUE(d.ReadJson({{"Name", "Ruida"}, {"Type", "TCP_PK"}}, names));
    EXPECT_EQ(d.ConnectionKind, 5);
    EXPECT_FALSE(d.ReadJson({{"Name", "Ruida"}, {"Type", "tcp"}}, names));
    EXPECT_FALSE(names.kindOfName("").has_value());
    EXPECT_FALSE(names.kindOfName("Quantum").has_value());
    d.ConnectionKind = 11;
    QJsonObject object;
    d.WriteJson(object, false, names);
    EXPECT_EQ(object["Type"], "None");
}

TEST(UserDevice, ReverseIntervalsFollowTheTableAtAnySpeed)
{
    UserDevice device;
    device.ReverseIntervalCompensation = true;
    // Out of order, as a user may enter them.
    device.ReverseIntervals = {{2000.0f, 0.4f, 0.3f}, {1000.0f, 0.2f, 0.1f}};
    device.ReverseIntervals2 = {{1000.0f, 0.0f, 0.5f}, {2000.0f, 0.4f, 0.5f}, {3000.0f, 1.0f, 0.5f}};
    struct Case {
        float speed;
        bool second;
        float shift;
        float adjust;
    };
    const Case cases[] = {
        {1500.0f, false, 0.3f, 0.2f},
        {3000.0f, false, 0.6f, 0.5f}, // the line goes on past the last row
        {500.0f, false, 0.1f, 0.0f},  // and before the first
        {2500.0f, true, 0.7f, 0.5f},  // between the second pair
        {500.0f, true, 0.0f, 0.5f},   // a value that starts at 0 stays 0 below the table
        {2000.0f, true, 0.4f, 0.5f},
    };
    for (const Case& c : cases) {
        const ScanOffsetEntry result = device.reverseIntervalAt(c.speed, c.second);
        EXPECT_FLOAT_EQ(result.Speed, c.speed);
        EXPECT_NEAR(result.LineShift, c.shift, 1e-5f) << c.speed << " second " << c.second;
        EXPECT_NEAR(result.StartAdjust, c.adjust, 1e-5f) << c.speed << " second " << c.second;
    }
}

TEST(UserDevice, ReverseIntervalsWithoutASlope)
{
    UserDevice device;
    device.ReverseIntervals = {{1000.0f, 0.2f, 0.1f}, {2000.0f, 0.4f, 0.3f}};
    // compensation off
    EXPECT_EQ(device.reverseIntervalAt(1500.0f, false), (ScanOffsetEntry{1500.0f, 0.0f, 0.0f}));
    device.ReverseIntervalCompensation = true;
    // empty second table
    EXPECT_EQ(device.reverseIntervalAt(1500.0f, true), (ScanOffsetEntry{1500.0f, 0.0f, 0.0f}));
    device.ReverseIntervals = {{1000.0f, 0.2f, 0.1f}};
    EXPECT_EQ(device.reverseIntervalAt(5000.0f, false), (ScanOffsetEntry{5000.0f, 0.2f, 0.1f}));
    // Two rows at one speed: the later row, never an infinite offset.
    device.ReverseIntervals = {{1000.0f, 0.2f, 0.1f}, {1000.0f, 0.3f, 0.2f}};
    EXPECT_EQ(device.reverseIntervalAt(1200.0f, false), (ScanOffsetEntry{1200.0f, 0.3f, 0.2f}));
}
