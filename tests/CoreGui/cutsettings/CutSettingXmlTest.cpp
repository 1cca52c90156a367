#include "CoreGui/cutsettings/CutSettingFormTestSupport.h"
#include "cutsettings/CutSettingXml.h"
#include "CoreGui/cutsettings/LayerTablesFixture.h"

#include <gtest/gtest.h>

namespace {

class CutSettingXml : public LayerTablesFixture
{
protected:
    // Reads every setting element inside <Layers>; returns the reader's error, if any.
    static QString readDocument(const QString& xml, CutSetting* target = nullptr)
    {
        QXmlStreamReader reader(xml);
        reader.readNextStartElement();
        while (reader.readNextStartElement())
            readCutSettingXml(reader, target);
        return reader.errorString();
    }
    static QString layers(const QString& content) { return QStringLiteral("<Layers>") + content + QStringLiteral("</Layers>"); }
};

} // namespace

TEST_F(CutSettingXml, DefaultSettingWritesExactlyTheListedElements)
{
    const CutSetting setting;
    const QString xml = settingXml(setting);
    EXPECT_EQ(xml, QStringLiteral("<CutSetting type=\"Cut\"><index Value=\"0\"/><name Value=\"\"/>"
                                  "<maxPower Value=\"20\"/><maxPower2 Value=\"20\"/><speed Value=\"100\"/>"
                                  "<priority Value=\"0\"/></CutSetting>"));

    readDocument(layers(xml));
    const CutSetting* c00 = layerSettingAt(0, false);
    EXPECT_EQ(c00->priority, 0);
    EXPECT_TRUE(c00->name.isEmpty());
    EXPECT_FALSE(c00->ConstParams().differsFrom(SubLayer()));
    EXPECT_EQ(settingXml(*c00), xml);
    EXPECT_TRUE(ProjectLoadWarnings::lines().isEmpty());
}

TEST_F(CutSettingXml, EveryStoredFieldRoundTrips)
{
    CutSetting* layer = layerSettingAt(3, false);
    changeEveryField(layer->Params(), true);
    layer->Params().type = CutType_Cut; // so the lead group is written
    SubLayer second;
    changeEveryField(second, true);
    second.type = CutType_Offset; // no lead group for an Offset set: keep it at its defaults
    second.leadIn = second.leadOut = false;
    second.leadLength = second.leadAngle = 0;
    second.leadStyle = LeadStyle::Arc;
    second.interval = 0.1f;
    layer->subLayers.append(second);
    layer->LinkPath = QStringLiteral("Wood/3mm");
    layer->priority = 2;
    layer->doOutput = false;
    layer->hide = true;
    layer->globalRepeat = 3;
    layer->tabs = {false, false, 1.25f, false, 4, 8, true, 20.5f, true, 30};
    layer->usePen = true;
    layer->cellsPerInch = 60;
    layer->halftoneAngle = 45;
    const QString xml = settingXml(*layer);
    EXPECT_EQ(childValue(xml, QStringLiteral("tabSize")), QStringLiteral("1.25"));
    SubLayer expected = layer->ConstParams();
    expected.defaultPower1 = expected.defaultPower2 = false; // never in the XML form

    resetLayerTables();
    readDocument(layers(xml));
    const CutSetting* read = layerSettingAt(3, false);
    ASSERT_EQ(read->subLayers.size(), 2);
    EXPECT_FALSE(read->subLayers[0].differsFrom(expected));
    second.defaultPower1 = second.defaultPower2 = false;
    EXPECT_FALSE(read->subLayers[1].differsFrom(second));
    EXPECT_EQ(read->subLayers[1].interval, 0.1f);
    EXPECT_EQ(read->LinkPath, QStringLiteral("Wood/3mm"));
    EXPECT_EQ(read->priority, 2);
    EXPECT_FALSE(read->doOutput);
    EXPECT_TRUE(read->hide);
    EXPECT_EQ(read->globalRepeat, 3);
    EXPECT_EQ(read->tabs.tabCountMax, 8);
    EXPECT_EQ(read->tabs.tabCutPower, 30.0f);
    EXPECT_TRUE(read->tabs.skipInnerTabs);
    EXPECT_EQ(settingXml(*read), xml);
    EXPECT_TRUE(ProjectLoadWarnings::lines().isEmpty()) << ProjectLoadWarnings::lines().join('\n').toStdString();
}

TEST_F(CutSettingXml, FloatsUseSixSignificantDigits)
{
    CutSetting setting;
    setting.Params().interval = 0.1f;
    setting.Params().speed = 1.0f / 3.0f;
    setting.Params().JumpSpeed = 4000.25f;
    const QString xml = settingXml(setting);
    EXPECT_EQ(childValue(xml, QStringLiteral("speed")), QStringLiteral("0.333333"));
    EXPECT_EQ(childValue(xml, QStringLiteral("JumpSpeed")), QStringLiteral("4000.25"));
    EXPECT_TRUE(childValue(xml, QStringLiteral("interval")).isNull()); // 0.1 is the default
    setting.Params().interval = 0.2f;
    EXPECT_EQ(childValue(settingXml(setting), QStringLiteral("interval")), QStringLiteral("0.2"));
}

TEST_F(CutSettingXml, WhatOrdinaryLayersLeaveOut)
{
    CutSetting* layer = layerSettingAt(1, false); // priority -1: unused
    layer->frame = false;
    layer->negative = true;
    layer->dpi = 500;
    layer->ditherMode = 7;
    QString xml = settingXml(*layer);
    for (const char* absent : {"priority", "frame", "negative", "passThrough", "ditherMode", "cleanupPass", "dpi",
                               "linkDPItoInterval", "LinkPath", "SubLayer", "defaultPower1", "tabsEnabled"})
        EXPECT_FALSE(childNames(xml).contains(QLatin1StringView(absent))) << absent;
    resetLayerTables();
    layerSettingAt(1, false)->frame = false;
    readDocument(layers(xml));
    EXPECT_TRUE(layerSettingAt(1, false)->frame);
    EXPECT_EQ(layerSettingAt(1, false)->priority, 0);

    CutSetting* image = layerSettingAt(1, true);
    xml = settingXml(*image, QStringLiteral("CutSetting_Img"));
    EXPECT_EQ(childValue(xml, QStringLiteral("ditherMode")), QStringLiteral("stucki"));
    image->ditherMode = 12; // no name: nothing written
    EXPECT_FALSE(childNames(settingXml(*image)).contains(QStringLiteral("ditherMode")));
}

TEST_F(CutSettingXml, ImageLayerRoundTripsIntoTheImageTable)
{
    CutSetting* image = layerSettingAt(6, true);
    image->negative = true;
    image->passThrough = true;
    image->ditherMode = 11;
    image->cleanupPass = true;
    image->dpi = 508;
    image->linkDPItoInterval = false;
    image->Params().interval = 0.05f;
    const QString xml = settingXml(*image, QStringLiteral("CutSetting_Img"));
    EXPECT_EQ(childNames(xml).mid(6), (QStringList{"negative", "passThrough", "ditherMode", "cleanupPass",
                                                   "dpi", "linkDPItoInterval"}));
    resetLayerTables();
    readDocument(layers(xml));
    const CutSetting* read = layerSettingAt(6, true);
    EXPECT_TRUE(read->IsImage());
    EXPECT_EQ(read->ditherMode, 11);
    EXPECT_EQ(read->dpi, 508.0f);
    EXPECT_FALSE(read->linkDPItoInterval);
    EXPECT_EQ(read->ConstParams().interval, 0.05f);
    EXPECT_EQ(layerSettingAt(6, false)->IsImage(), false); // the vector layer is untouched
}

TEST_F(CutSettingXml, ToolLayerKeepsOnlyFrameHideAndPriority)
{
    CutSetting* t2 = layerSettingAt(31, false);
    t2->name = QStringLiteral("Renamed");
    t2->frame = false;
    t2->hide = true;
    t2->priority = 4;
    t2->Params().speed = 5;
    t2->subLayers.append(SubLayer());
    const QString xml = settingXml(*t2);
    EXPECT_EQ(xml, QStringLiteral("<CutSetting type=\"Tool\"><index Value=\"31\"/><name Value=\"T2\"/>"
                                  "<hide Value=\"1\"/><frame Value=\"0\"/><priority Value=\"4\"/></CutSetting>"));
    resetLayerTables();
    readDocument(layers(xml));
    const CutSetting* read = layerSettingAt(31, false);
    EXPECT_EQ(read->name, QStringLiteral("T2"));
    EXPECT_TRUE(read->IsTool());
    EXPECT_FALSE(read->doOutput);
    EXPECT_FALSE(read->frame);
    EXPECT_TRUE(read->hide);
    EXPECT_EQ(read->priority, 4);
    EXPECT_EQ(read->subLayers.size(), 1);
    EXPECT_EQ(read->ConstParams().speed, 100.0f);
}

TEST_F(CutSettingXml, LeadGroupOnlyForCutSetsWithLeads)
{
    CutSetting setting;
    setting.Params().leadIn = true;
    QStringList names = childNames(settingXml(setting));
    for (const char* lead : {"leadIn", "leadLength", "leadAngle", "leadStyle"})
        EXPECT_TRUE(names.contains(QLatin1StringView(lead))) << lead;
    EXPECT_FALSE(names.contains(QStringLiteral("leadOut")));
    EXPECT_EQ(childValue(settingXml(setting), QStringLiteral("leadStyle")), QStringLiteral("arc"));

    setting.Params().leadStyle = static_cast<LeadStyle>(2); // no name
    EXPECT_FALSE(childNames(settingXml(setting)).contains(QStringLiteral("leadStyle")));

    setting.Params().type = CutType_Scan;
    names = childNames(settingXml(setting));
    for (const char* lead : {"leadIn", "leadOut", "leadLength", "leadAngle", "leadStyle"})
        EXPECT_FALSE(names.contains(QLatin1StringView(lead))) << lead;
}

TEST_F(CutSettingXml, IndexPlacesTheElement)
{
    const QString doc = layers(QStringLiteral(
        "<CutSetting type=\"Cut\"><index Value=\"44\"/><name Value=\"x\"/><priority Value=\"7\"/></CutSetting>"
        "<CutSetting type=\"Cut\"><index Value=\"45\"/><priority Value=\"8\"/></CutSetting>"
        "<CutSetting_Img type=\"Image\"><index Value=\"30\"/><priority Value=\"9\"/></CutSetting_Img>"
        "<CutSetting type=\"Cut\"><index Value=\"-2\"/><speed Value=\"1\"/><SubLayer index=\"1\"/></CutSetting>"
        "<CutSetting type=\"Cut\"><index Value=\"two\"/><speed Value=\"2\"/></CutSetting>"
        "<CutSetting type=\"Scan\"><index Value=\"4\"/><speed Value=\"3\"/></CutSetting>"));
    EXPECT_EQ(readDocument(doc), QString());
    EXPECT_EQ(layerSettingAt(30, false)->name, QStringLiteral("T1"));
    EXPECT_EQ(layerSettingAt(30, false)->priority, 7);
    EXPECT_EQ(layerSettingAt(31, false)->name, QStringLiteral("T2"));
    EXPECT_EQ(layerSettingAt(31, false)->priority, 8);
    for (const CutSetting* image : imageLayerSettings())
        EXPECT_EQ(image->priority, -1);
    EXPECT_EQ(layerSettingAt(0, false)->priority, -1); // the negative and unreadable indexes stored nothing
    EXPECT_EQ(layerSettingAt(0, false)->ConstParams().speed, 100.0f);
    EXPECT_EQ(layerSettingAt(4, false)->ConstParams().speed, 3.0f); // reading went on after them
    EXPECT_TRUE(layerSettingAt(4, false)->HasScan());
    EXPECT_EQ(ProjectLoadWarnings::lines(),
              QStringList{QStringLiteral("Line 1 : Could not convert XML Attrib 'index' = 'two' to Int")});

    CutSetting target;
    target.layer->index = 9;
    readDocument(layers(QStringLiteral("<CutSetting type=\"Scan\"><index Value=\"-5\"/><speed Value=\"6\"/></CutSetting>")),
                 &target);
    EXPECT_EQ(target.ConstParams().speed, 6.0f);
    EXPECT_TRUE(target.HasScan());
    EXPECT_EQ(target.layer->index, 9); // the index does not move a target's record
}

TEST_F(CutSettingXml, FurtherSetsAreOrderedByTheirIndex)
{
    CutSetting target;
    readDocument(layers(QStringLiteral(
                     "<CutSetting type=\"Cut\"><index Value=\"0\"/><speed Value=\"10\"/>"
                     "<SubLayer type=\"Scan\" index=\"3\"><speed Value=\"31\"/></SubLayer>"
                     "<SubLayer type=\"Offset\" index=\"1\"><speed Value=\"11\"/><enableCutThrough Value=\"1\"/></SubLayer>"
                     "<SubLayer type=\"Cut\" index=\"0\"><speed Value=\"0\"/></SubLayer>"
                     "<SubLayer type=\"Scan+Cut\" index=\"3\"><speed Value=\"32\"/><bogus Value=\"1\"/></SubLayer>"
                     "<maxPower Value=\"40\"/></CutSetting>")),
                 &target);
    ASSERT_EQ(target.subLayers.size(), 3);
    EXPECT_EQ(target.subLayers[0].speed, 10.0f);
    EXPECT_EQ(target.subLayers[0].maxPower, 40.0f); // values after the sets still reach the first set
    EXPECT_EQ(target.subLayers[1].speed, 11.0f);
    EXPECT_EQ(target.subLayers[1].type, CutType_Offset);
    EXPECT_TRUE(target.subLayers[1].enableCutThroughStart);
    EXPECT_TRUE(target.subLayers[1].enableCutThroughEnd);
    EXPECT_EQ(target.subLayers[2].speed, 32.0f);
    EXPECT_EQ(target.subLayers[2].type, CutType_Scan); // the retired type is never kept
}

TEST_F(CutSettingXml, RetiredScanPlusCutBecomesScanWithACutSet)
{
    CutSetting target;
    readDocument(layers(QStringLiteral("<CutSetting type=\"Scan+Cut\"><index Value=\"2\"/><post_speed Value=\"50\"/>"
                                       "<post_numPasses Value=\"2\"/><post_enableCutThrough Value=\"1\"/>"
                                       "<post_interval Value=\"9\"/></CutSetting>")),
                 &target);
    ASSERT_EQ(target.subLayers.size(), 2);
    EXPECT_EQ(target.subLayers[0].type, CutType_Scan);
    EXPECT_EQ(target.subLayers[0].speed, 100.0f);
    EXPECT_EQ(target.subLayers[1].type, CutType_Cut);
    EXPECT_EQ(target.subLayers[1].speed, 50.0f);
    EXPECT_EQ(target.subLayers[1].numPasses, 2);
    EXPECT_TRUE(target.subLayers[1].enableCutThroughEnd);
    EXPECT_EQ(target.subLayers[1].interval, 0.1f); // not a key of the retired pass

    CutSetting plain;
    readDocument(layers(QStringLiteral(
                     "<CutSetting type=\"Scan+Cut\"><index Value=\"2\"/><post_speed Value=\"100\"/></CutSetting>")),
                 &plain);
    ASSERT_EQ(plain.subLayers.size(), 1);
    EXPECT_TRUE(plain.HasScan());

    CutSetting withSets;
    readDocument(layers(QStringLiteral("<CutSetting type=\"Scan+Cut\"><index Value=\"2\"/><post_speed Value=\"50\"/>"
                                       "<SubLayer type=\"Offset\" index=\"1\"/></CutSetting>")),
                 &withSets);
    ASSERT_EQ(withSets.subLayers.size(), 2);
    EXPECT_EQ(withSets.subLayers[1].type, CutType_Offset);
}

TEST_F(CutSettingXml, ReaderTakesWhatTheWriterLeavesOut)
{
    CutSetting target;
    readDocument(layers(QStringLiteral("<CutSetting type=\"Cut\"><index Value=\"0\"/><defaultPower1 Value=\"1\"/>"
                                       "<enableCutThrough Value=\"1\"/><frame Value=\"0\"/><tabsEnabled Value=\"1\"/>"
                                       "<scanOpt Value=\"byGroup\"/><leadStyle Value=\"spiral\"/></CutSetting>")),
                 &target);
    EXPECT_TRUE(target.ConstParams().defaultPower1);
    EXPECT_TRUE(target.ConstParams().enableCutThroughStart);
    EXPECT_TRUE(target.ConstParams().enableCutThroughEnd);
    EXPECT_FALSE(target.frame);
    EXPECT_TRUE(target.ConstParams().tabsEnabled);
    EXPECT_FALSE(target.tabs.tabsEnabled);
    EXPECT_EQ(target.ConstParams().scanOpt, ScanOptimisation::ByGroup);
    EXPECT_EQ(target.ConstParams().leadStyle, LeadStyle::Arc); // an unknown name keeps the value
}

TEST_F(CutSettingXml, ChildrenBeforeTheIndex)
{
    readDocument(layers(QStringLiteral("<CutSetting type=\"Cut\">\n<LinkPath Value=\"a\"/>\n<speed Value=\"5\"/>\n"
                                       "<index Value=\"3\"/><name Value=\"C03\"/></CutSetting>")));
    EXPECT_EQ(ProjectLoadWarnings::lines(),
              QStringList{QStringLiteral("Invalid XML format for CutSetting speed at line 3")});
    EXPECT_TRUE(layerSettingAt(3, false)->LinkPath.isEmpty());
    EXPECT_EQ(layerSettingAt(3, false)->ConstParams().speed, 100.0f);
    EXPECT_EQ(layerSettingAt(3, false)->priority, 0); // placed and reset
}

TEST_F(CutSettingXml, ToolTypeBelowTheToolSlotsIsIgnored)
{
    readDocument(layers(QStringLiteral("<CutSetting type=\"Tool\">\n<index Value=\"5\"/><name Value=\"C05\"/>"
                                       "<speed Value=\"12\"/></CutSetting>")));
    const CutSetting* layer = layerSettingAt(5, false);
    EXPECT_FALSE(layer->IsTool());
    EXPECT_EQ(layer->name, QStringLiteral("C05"));
    EXPECT_EQ(layer->ConstParams().speed, 12.0f);
    EXPECT_TRUE(layer->doOutput);
    EXPECT_EQ(ProjectLoadWarnings::lines(),
              QStringList{QStringLiteral("Line 2 : Tool type ignored for layer index 5")});
}

TEST_F(CutSettingXml, BadValuesKeepTheDefaultAndNameTheirLine)
{
    CutSetting target;
    readDocument(layers(QStringLiteral("<CutSetting type=\"Cut\">\n<index Value=\"0\"/>\n<speed Value=\"nan\"/>\n"
                                       "<maxPower Value=\"inf\"/>\n<interval Value=\"fast\"/>\n<numPasses>3</numPasses>\n"
                                       "<dpi Value=\"-inf\"/>\n<SubLayer type=\"Cut\" index=\"1\">\n"
                                       "<minPower Value=\"NaN\"/>\n</SubLayer>\n</CutSetting>")),
                 &target);
    EXPECT_EQ(target.ConstParams().speed, 100.0f);
    EXPECT_EQ(target.ConstParams().maxPower, 20.0f);
    EXPECT_EQ(target.ConstParams().interval, 0.1f);
    EXPECT_EQ(target.ConstParams().numPasses, 3);
    EXPECT_EQ(target.dpi, 254.0f);
    ASSERT_EQ(target.subLayers.size(), 2);
    EXPECT_EQ(target.subLayers[1].minPower, 20.0f);
    EXPECT_EQ(ProjectLoadWarnings::lines(),
              (QStringList{"Line 3 : Could not convert XML Attrib 'speed' = 'nan' to Float",
                           "Line 4 : Could not convert XML Attrib 'maxPower' = 'inf' to Float",
                           "Line 5 : Could not convert XML Attrib 'interval' = 'fast' to Float",
                           "Line 6 : Unsupported XML tag format for 'numPasses'",
                           "Line 7 : Could not convert XML Attrib 'dpi' = '-inf' to Float",
                           "Line 9 : Could not convert XML Attrib 'minPower' = 'NaN' to Float"}));
}

TEST_F(CutSettingXml, WrittenLayersAreWellFormedForXmllint)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Layers"));
    CutSetting* vector = layerSettingAt(0, false);
    vector->name = QStringLiteral("A & <B>");
    vector->Params().speed = 0.1f;
    vector->subLayers.append(SubLayer());
    vector->subLayers[1].subname = QStringLiteral("\"second\"");
    for (CutSetting* setting : {vector, layerSettingAt(30, false)}) {
        writer.writeStartElement(QStringLiteral("CutSetting"));
        setting->WriteXml(writer);
        writer.writeEndElement();
    }
    writer.writeStartElement(QStringLiteral("CutSetting_Img"));
    layerSettingAt(2, true)->WriteXml(writer);
    writer.writeEndElement();
    writer.writeEndDocument();

    EXPECT_EQ(runToolOnFile(QStringLiteral("xmllint"), {QStringLiteral("--noout")}, document).exitCode, 0);
    const auto xpath = [&](const char* path) {
        return runToolOnFile(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QString::fromLatin1(path)}, document)
            .output;
    };
    EXPECT_EQ(xpath("string(/Layers/CutSetting[1]/speed/@Value)"), QStringLiteral("0.1"));
    EXPECT_EQ(xpath("string(/Layers/CutSetting[1]/name/@Value)"), QStringLiteral("A & <B>"));
    EXPECT_EQ(xpath("string(/Layers/CutSetting[1]/SubLayer/@index)"), QStringLiteral("1"));
    EXPECT_EQ(xpath("string(/Layers/CutSetting[2]/name/@Value)"), QStringLiteral("T1"));
    EXPECT_EQ(xpath("string(/Layers/CutSetting_Img/ditherMode/@Value)"), QStringLiteral("stucki"));
}
