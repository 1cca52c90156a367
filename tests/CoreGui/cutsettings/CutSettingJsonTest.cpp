#include "CoreGui/cutsettings/CutSettingFormTestSupport.h"
#include "cutsettings/CutSettingFields.h"
#include "cutsettings/CutSettingJson.h"
#include "base/JsonObjectBuilder.h"
#include "base/JsonValueHelpers.h"
#include "CoreGui/cutsettings/LayerTablesFixture.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

using CutSettingJson = LayerTablesFixture;

QJsonObject parse(const char* json)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return object;
}

QJsonObject written(const CutSetting& setting, bool withHidden = false)
{
    QJsonObject object;
    setting.WriteJson(object, withHidden);
    return object;
}

// Everything a read may set or keep in a setting.
QByteArray state(const CutSetting& setting)
{
    QByteArray text = QJsonDocument(written(setting, true)).toJson(QJsonDocument::Compact);
    text += " " + QByteArray::number(setting.priority) + " " + QByteArray::number(setting.frame) +
            QByteArray::number(setting.doOutput) + QByteArray::number(setting.hide) + " " +
            QByteArray::number(setting.useCount) + " " + QByteArray::number(setting.LinkPath.isNull()) +
            QByteArray::number(setting.name.isNull()) + " " + QByteArray::number(setting.subLayers.size());
    for (const int type : {CutType_Cut, CutType_Image, CutType_Tool})
        text += QByteArray::number(setting.subLayers.constData() == sharedTableSets(type).constData());
    return text;
}

// A table setting given other values everywhere, the kept ones included.
void changeEverything(CutSetting& setting)
{
    setting.name = u"changed"_s;
    setting.LinkPath = u"Woods/3mm"_s;
    setting.priority = 7;
    setting.frame = false;
    setting.doOutput = false;
    setting.hide = true;
    setting.globalRepeat = 3;
    setting.tabs.tabCount = 9;
    setting.ditherMode = 2;
    setting.dpi = 100.0f;
    setting.useCount = 2;
    setting.Params().speed = 5.0f;
    setting.subLayers.append(SubLayer());
}

} // namespace

TEST_F(CutSettingJson, DefaultSettingWritesExactlyTheListedKeys)
{
    const CutSetting setting;
    const QJsonObject object = written(setting);
    EXPECT_EQ(object, parse(R"({"type": "Cut", "index": 0, "name": "", "maxPower": 20, "maxPower2": 20,
                                "speed": 100, "priority": 0})"));
    CutSetting read;
    readCutSettingJson(object, &read);
    EXPECT_EQ(written(read), object);
    EXPECT_FALSE(read.ConstParams().differsFrom(SubLayer()));
}

TEST_F(CutSettingJson, EveryStoredFieldRoundTrips)
{
    SubLayer first;
    changeEveryField(first, false);
    SubLayer second = first;
    second.subname = u"second"_s;
    CutSetting setting;
    setting.subLayers = {first, second};
    setting.layer->index = 12;
    setting.name = u"Acrylic"_s;
    setting.LinkPath = u"Acrylic/3mm"_s;
    setting.priority = 5;
    setting.doOutput = false;
    setting.globalRepeat = 2;
    setting.tabs = {false, false, 1.1f, false, 4, 8, true, 20.3f, true, 30.7f};
    setting.usePen = true;
    setting.cellsPerInch = 1.0f / 3.0f;

    const QJsonObject object = written(setting);
    EXPECT_EQ(object.value("index"_L1).toInt(), 12);
    CutSetting read;
    readCutSettingJson(object, &read);
    ASSERT_EQ(read.subLayers.size(), 2);
    EXPECT_FALSE(read.subLayers[0].differsFrom(first));
    EXPECT_FALSE(read.subLayers[1].differsFrom(second));
    EXPECT_EQ(read.name, u"Acrylic"_s);
    EXPECT_EQ(read.LinkPath, u"Acrylic/3mm"_s);
    EXPECT_EQ(read.priority, 5);
    EXPECT_FALSE(read.doOutput);
    EXPECT_EQ(read.globalRepeat, 2);
    EXPECT_EQ(read.tabs.tabSpacing, 20.3f);
    EXPECT_EQ(read.cellsPerInch, 1.0f / 3.0f);
    EXPECT_EQ(read.layer, layerColors()[12]); // a target goes onto the palette slot of its index
    EXPECT_EQ(written(read), object);
}

TEST_F(CutSettingJson, FloatsAreWrittenWidened)
{
    CutSetting setting;
    setting.Params().interval = 0.2f;
    setting.Params().speed = 0.1f;
    const QByteArray text = QJsonDocument(written(setting)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(text.contains(R"("speed":0.10000000149011612)")) << text.constData();
    CutSetting read;
    readCutSettingJson(QJsonDocument::fromJson(text).object(), &read);
    EXPECT_EQ(read.ConstParams().speed, 0.1f);
    EXPECT_EQ(read.ConstParams().interval, 0.2f);
}

TEST_F(CutSettingJson, WhatOrdinaryLayersLeaveOut)
{
    CutSetting setting;
    setting.priority = -1;
    setting.hide = true;
    setting.negative = true;
    setting.dpi = 100;
    QJsonObject object = written(setting);
    for (const auto key : {"priority"_L1, "hide"_L1, "negative"_L1, "passThrough"_L1, "ditherMode"_L1, "cleanupPass"_L1,
                           "dpi"_L1, "linkDPItoInterval"_L1, "SubLayers"_L1, "LinkPath"_L1, "frame"_L1})
        EXPECT_FALSE(object.contains(key)) << key.data();
    EXPECT_EQ(written(setting, true).value("hide"_L1), QJsonValue(true));

    setting.Params().type = CutType_Image;
    object = written(setting);
    EXPECT_EQ(object.value("ditherMode"_L1), QJsonValue(u"stucki"_s));
    EXPECT_EQ(object.value("dpi"_L1), QJsonValue(100));
    EXPECT_EQ(object.value("negative"_L1), QJsonValue(true));
    setting.ditherMode = -1;
    EXPECT_FALSE(written(setting).contains("ditherMode"_L1));
}

TEST_F(CutSettingJson, LeadGroupAndNamedValues)
{
    CutSetting setting;
    setting.Params().leadOut = true;
    QJsonObject object = written(setting);
    EXPECT_EQ(object.value("leadOut"_L1), QJsonValue(true));
    EXPECT_EQ(object.value("leadLength"_L1), QJsonValue(0));
    EXPECT_EQ(object.value("leadAngle"_L1), QJsonValue(0));
    EXPECT_EQ(object.value("leadStyle"_L1), QJsonValue(u"arc"_s));
    EXPECT_FALSE(object.contains("leadIn"_L1));

    setting.Params().leadStyle = static_cast<LeadStyle>(5); // no name
    setting.Params().scanOpt = static_cast<ScanOptimisation>(9);
    object = written(setting);
    EXPECT_FALSE(object.contains("leadStyle"_L1));
    EXPECT_FALSE(object.contains("scanOpt"_L1));

    setting.Params().type = CutType_Scan;
    setting.Params().scanOpt = ScanOptimisation::Individual;
    object = written(setting);
    EXPECT_FALSE(object.contains("leadOut"_L1));
    EXPECT_EQ(object.value("scanOpt"_L1), QJsonValue(u"individual"_s));
}

TEST_F(CutSettingJson, FurtherSetsAreOrderedByTheirIndex)
{
    CutSetting read;
    readCutSettingJson(parse(R"({"type": "Cut", "index": 1, "SubLayers": [
        {"type": "Scan", "index": 3, "speed": 31}, {"type": "Offset", "index": 1, "speed": 11},
        {"type": "Cut", "speed": 5}, {"type": "Cut", "index": 0}, 7, "text",
        {"type": "Scan+Cut", "index": 3, "speed": 32}]})"),
                       &read);
    ASSERT_EQ(read.subLayers.size(), 3);
    EXPECT_EQ(read.subLayers[1].speed, 11.0f);
    EXPECT_EQ(read.subLayers[1].type, CutType_Offset);
    EXPECT_EQ(read.subLayers[2].speed, 32.0f);
    EXPECT_EQ(read.subLayers[2].type, CutType_Scan);

    const QJsonArray sets = written(read).value("SubLayers"_L1).toArray();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].toObject().value("index"_L1), QJsonValue(1));
    EXPECT_EQ(sets[1].toObject().value("index"_L1), QJsonValue(2));
}

TEST_F(CutSettingJson, IndexPlacesTheObjectInTheTables)
{
    readCutSettingJson(parse(R"({"type": "Cut", "index": 45, "name": "x", "priority": 3, "hide": true,
                                 "frame": false, "speed": 7})"),
                       nullptr);
    readCutSettingJson(parse(R"({"type": "Scan", "index": 44, "speed": 8})"), nullptr);
    readCutSettingJson(parse(R"({"type": "Image", "index": 30, "priority": 6})"), nullptr);
    readCutSettingJson(parse(R"({"type": "Image", "index": 4, "priority": 6, "dpi": 300, "ditherMode": "jarvis"})"),
                       nullptr);
    readCutSettingJson(parse(R"({"type": "Scan", "index": -3, "priority": 9})"), nullptr);

    const CutSetting* t2 = layerSettingAt(31, false);
    EXPECT_EQ(t2->name, u"T2"_s);
    EXPECT_TRUE(t2->IsTool());
    EXPECT_TRUE(t2->frame);
    EXPECT_FALSE(t2->hide);
    EXPECT_FALSE(t2->doOutput);
    EXPECT_EQ(t2->priority, 0);
    EXPECT_EQ(t2->ConstParams().speed, 100.0f);
    EXPECT_EQ(layerSettingAt(30, false)->name, u"T1"_s);
    EXPECT_EQ(layerSettingAt(4, true)->priority, 6);
    EXPECT_EQ(layerSettingAt(4, true)->dpi, 300.0f);
    EXPECT_EQ(layerSettingAt(4, true)->ditherMode, 5);
    EXPECT_EQ(layerSettingAt(4, false)->priority, -1);
    EXPECT_EQ(layerSettingAt(0, false)->priority, 9); // a negative index reads as 0
    EXPECT_TRUE(layerSettingAt(0, false)->HasScan());
    for (const CutSetting* image : imageLayerSettings()) {
        if (image != layerSettingAt(4, true)) {
            EXPECT_EQ(image->priority, -1);
        }
    }
}

TEST_F(CutSettingJson, ToolLayerObject)
{
    CutSetting* t1 = layerSettingAt(30, false);
    t1->name = u"Other"_s;
    t1->priority = 2;
    t1->hide = true;
    EXPECT_EQ(written(*t1), parse(R"({"type": "Tool", "index": 30, "name": "T1", "hide": false, "frame": true,
                                      "priority": 2})"));
    t1->frame = false;
    EXPECT_EQ(written(*t1, true), parse(R"({"type": "Tool", "index": 30, "name": "T1", "hide": true, "priority": 2})"));

    CutSetting read;
    read.priority = 8;
    readCutSettingJson(written(*t1, true), &read);
    EXPECT_EQ(read.name, u"T1"_s);
    EXPECT_TRUE(read.IsTool());
    EXPECT_TRUE(read.frame);
    EXPECT_FALSE(read.hide);
    EXPECT_FALSE(read.doOutput);
    EXPECT_EQ(read.priority, 0);
    EXPECT_EQ(read.layer, layerColors()[30]);
}

TEST_F(CutSettingJson, ToolTypeOnAColourSlotReadsItsFrame)
{
    CutSetting read;
    readCutSettingJson(parse(R"({"type": "Tool", "index": 3, "frame": false, "doOutput": true})"), &read);
    EXPECT_TRUE(read.IsTool());
    EXPECT_FALSE(read.frame);
    EXPECT_FALSE(read.doOutput);
}

TEST_F(CutSettingJson, RetiredScanPlusCut)
{
    CutSetting read;
    readCutSettingJson(parse(R"({"type": "Scan+Cut", "index": 2, "post_speed": 50, "post_numPasses": 4,
                                 "post_enableCutThrough": true, "post_enableCutThroughEnd": false})"),
                       &read);
    ASSERT_EQ(read.subLayers.size(), 2);
    EXPECT_EQ(read.subLayers[0].type, CutType_Scan);
    EXPECT_EQ(read.subLayers[1].type, CutType_Cut);
    EXPECT_EQ(read.subLayers[1].speed, 50.0f);
    EXPECT_EQ(read.subLayers[1].numPasses, 1); // not a key of the retired pass in this form
    EXPECT_TRUE(read.subLayers[1].enableCutThroughStart);
    EXPECT_FALSE(read.subLayers[1].enableCutThroughEnd);

    readCutSettingJson(parse(R"({"type": "Scan+Cut", "index": 2, "post_speed": 50,
                                 "SubLayers": [{"type": "Offset", "index": 1}]})"),
                       &read);
    ASSERT_EQ(read.subLayers.size(), 2);
    EXPECT_EQ(read.subLayers[1].type, CutType_Offset);
}

TEST_F(CutSettingJson, EnableCutThroughOverridesBothFlags)
{
    SubLayer set;
    set.ReadJson(parse(R"({"enableCutThrough": true, "enableCutThroughStart": false})"));
    EXPECT_TRUE(set.enableCutThroughStart);
    EXPECT_TRUE(set.enableCutThroughEnd);
    set.ReadJson(parse(R"({"enableCutThrough": "yes"})"));
    EXPECT_FALSE(set.enableCutThroughStart);
    EXPECT_FALSE(set.enableCutThroughEnd);
    set.enableCutThroughStart = true;
    set.ReadJson(parse(R"({"enableCutThrough": null, "index": 2.7})"));
    EXPECT_TRUE(set.enableCutThroughStart);
    EXPECT_EQ(set.ReadJson(parse(R"({"index": 2.7})")), 2);
    EXPECT_EQ(set.ReadJson(parse(R"({"index": "2"})")), -1);
}

TEST_F(CutSettingJson, WrongTypesAndUnusableNumbersKeepTheResetValue)
{
    CutSetting read;
    read.Params().speed = 3;
    QStringList captured;
    {
        MessageCapture capture;
        readCutSettingJson(parse(R"({"type": "Cut", "index": 0, "speed": 1e39, "maxPower": -1e300, "interval": "0.5",
                                 "numPasses": 1e12, "bidir": 0, "name": 5, "leadStyle": "line", "scanOpt": 1})"),
                           &read);
        captured = capture.messages();
    }
    const SubLayer& set = read.ConstParams();
    EXPECT_EQ(set.speed, 100.0f);
    EXPECT_EQ(set.maxPower, 20.0f);
    EXPECT_EQ(set.interval, 0.1f);
    EXPECT_EQ(set.numPasses, 1);
    EXPECT_TRUE(set.bidir);
    EXPECT_EQ(set.leadStyle, LeadStyle::Line);
    EXPECT_EQ(set.scanOpt, ScanOptimisation::MergeAll);
    ASSERT_EQ(captured.size(), 2) << captured.join('\n').toStdString();
    EXPECT_TRUE(captured[0].contains(u"'maxPower'"_s)) << captured[0].toStdString();
    EXPECT_TRUE(captured[1].contains(u"'speed'"_s)) << captured[1].toStdString();
}

TEST_F(CutSettingJson, SpeedsOfZeroOrBelowAreRefused)
{
    for (const char* speed : {"0", "-25", "-1e30"}) {
        SCOPED_TRACE(speed);
        CutSetting read;
        MessageCapture capture;
        readCutSettingJson(parse((QByteArray(R"({"type": "Cut", "index": 0, "maxPower": 42, "speed": )") + speed + "}")
                                     .constData()),
                           &read);
        EXPECT_EQ(read.ConstParams().speed, 100.0f);
        EXPECT_EQ(read.ConstParams().maxPower, 42.0f);
        ASSERT_EQ(capture.messages().size(), 1);
        EXPECT_TRUE(capture.messages()[0].contains(u"'speed'"_s)) << capture.messages()[0].toStdString();
    }
}

TEST_F(CutSettingJson, IndexBeyondTheImageTableChangesNothing)
{
    readCutSettingJson(parse(R"({"type": "Image", "index": 31, "priority": 4, "name": "x"})"), nullptr);
    for (const CutSetting* image : imageLayerSettings())
        EXPECT_EQ(image->priority, -1);
    EXPECT_EQ(layerSettingAt(31, false)->priority, -1);
}

TEST_F(CutSettingJson, WrittenObjectParsesWithJq)
{
    CutSetting setting;
    setting.name = u"Line \"1\""_s;
    setting.Params().speed = 0.1f;
    setting.subLayers.append(SubLayer());
    setting.subLayers[1].type = CutType_Scan;
    const QByteArray text = QJsonDocument(written(setting)).toJson();
    const QString jq = u"jq"_s;
    EXPECT_EQ(runToolOnFile(jq, {u"-e"_s, u".speed == 0.10000000149011612 and .SubLayers[0].index == 1"_s}, text).exitCode,
              0);
    EXPECT_EQ(runToolOnFile(jq, {u"-r"_s, u".name + \"|\" + .SubLayers[0].type"_s}, text).output, u"Line \"1\"|Scan"_s);
}

// A layer read as one fresh set of a shared type takes the tables' shared set
// of that type, which a save writes without comparing each field; any other
// is its own. Either way the layer writes what a set of its own would.
TEST_F(CutSettingJson, ALayerReadAsAFreshSetSharesItsTablesSet)
{
    const struct {
        QJsonObject object;
        int type; // of the shared set it takes, or none
    } rows[] = {
        {parse(R"({"type": "Cut", "index": 0, "name": "C00", "maxPower": 20, "maxPower2": 20, "speed": 100})"), CutType_Cut},
        {parse(R"({"type": "Cut", "index": 4})"), CutType_Cut},
        {parse(R"({"type": "Image", "index": 1, "ditherMode": "stucki", "maxPower": 20, "speed": 100})"), CutType_Image},
        {parse(R"({"type": "Tool", "index": 3, "frame": false})"), CutType_Tool},
        {parse(R"({"type": "Cut", "index": 30, "speed": 7})"), CutType_Tool}, // a tool slot
        {parse(R"({"type": "Cut", "index": 0, "speed": 101})"), -1},
        {parse(R"({"type": "Cut", "index": 0, "subname": ""})"), -1},
        {parse(R"({"type": "Cut", "index": 0, "enableCutThrough": true})"), -1},
        {parse(R"({"type": "Cut", "index": 0, "enableCutThroughEnd": true})"), -1},
        {parse(R"({"type": "Scan", "index": 0})"), -1},
        {parse(R"({"type": "Scan+Cut", "index": 0})"), -1},
        {parse(R"({"type": "Cut", "index": 0, "SubLayers": [{"type": "Cut", "index": 1}]})"), -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QJsonDocument(row.object).toJson().toStdString());
        CutSetting read;
        readCutSettingJson(row.object, &read);
        const bool shared = row.type >= 0;
        EXPECT_EQ(read.subLayers.constData() == sharedTableSets(row.type).constData(), shared);
        CutSetting own = read;
        own.Params(); // a set of its own, written field by field
        ASSERT_NE(own.subLayers.constData(), read.subLayers.constData());
        EXPECT_EQ(QJsonDocument(written(read)).toJson(), QJsonDocument(written(own)).toJson());
    }
}

// Most layers of a document are the tables' fresh ones, written and read
// from what was found once for their place: that must be what the writer and
// the reader give field by field.
TEST_F(CutSettingJson, AFreshTableLayerIsWrittenAndReadAsFieldByField)
{
    for (const bool image : {false, true}) {
        const QList<CutSetting*>& table = image ? imageLayerSettings() : layerSettings();
        for (qsizetype index = 0; index < table.size(); ++index) {
            SCOPED_TRACE(QString(u"image %1, index %2"_s).arg(image).arg(index).toStdString());
            CutSetting& setting = *table[index];
            const JsonWrittenObject* fresh = freshLayerWriting(setting);
            if (index >= firstToolSlot) {
                EXPECT_EQ(fresh, nullptr); // the tool slots and the array layer
                continue;
            }
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fresh->object, written(setting));
            JsonObjectBuilder members;
            setting.writeJsonMembers(members, false);
            QByteArray text;
            members.writeIndented(text, 0);
            EXPECT_EQ(fresh->text, text);
            CutSetting own = setting;
            own.Params(); // sets of its own: not taken as the fresh layer, the same written
            EXPECT_EQ(freshLayerWriting(own), nullptr);
            EXPECT_EQ(written(own), fresh->object);
            own = setting;
            own.name = u"C99"_s;
            EXPECT_EQ(freshLayerWriting(own), nullptr);

            // The fresh object, and the same with a member no reader knows
            // (read field by field), into a setting changed everywhere.
            const QJsonObject object = fresh->object;
            QJsonObject unknown = object;
            unknown.insert("unknownKey"_L1, 1);
            changeEverything(setting);
            readCutSettingJson(object, nullptr);
            const QByteArray fromFresh = state(setting);
            changeEverything(setting);
            readCutSettingJson(unknown, nullptr);
            EXPECT_EQ(fromFresh, state(setting));
        }
    }
}
