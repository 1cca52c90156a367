#include "document/ProjectMachineBlocks.h"

#include "AppStartupRecord.h"
#include "device/CylinderCorrection.h"
#include "device/GalvoRotaryConfig.h"
#include "device/GantryRotaryConfig.h"
#include "GlobalStateFixture.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "CoreGui/document/ProjectFileFixtures.h"
#include "document/ProjectDriver.h"
#include "document/ProjectFile.h"
#include "base/ProjectLoadWarnings.h"
#include "document/ProjectSaveCommand.h"
#include "device/UserDevice.h"
#include "shapes/text/VariableText.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

// The machine set-up a project carries, the variable-text block and the
// save command's Save As switch.

namespace {

// A driver that keeps what it is given, like the device settings would.
class FakeDriver : public ProjectDriver
{
public:
    bool IsGalvo() override { return galvo; }
    bool SupportsCylinderCorrection() override { return galvo; }
    bool LoadCylinderCorrection(CylinderCorrection& record) override
    {
        record = cylinder;
        return true;
    }
    bool SaveCylinderCorrection(const CylinderCorrection& record) override
    {
        cylinder = record;
        ++saves;
        return true;
    }
    bool RotarySettingsAvailable() override { return true; }
    bool LoadRotarySettings(bool* enabled, int* axis, float* steps, float* diameter) override
    {
        *enabled = rotaryOn;
        *axis = gantry.Axis;
        *steps = gantry.StepsPerRotation;
        *diameter = gantry.Diameter;
        return true;
    }
    bool SaveRotarySettings(bool enabled, int axis, float steps, float diameter) override
    {
        rotaryOn = enabled;
        gantry.Axis = axis;
        gantry.StepsPerRotation = steps;
        gantry.Diameter = diameter;
        ++saves;
        return true;
    }
    bool GetRotaryEnabled(bool* enabled) override
    {
        *enabled = rotaryOn;
        return true;
    }
    bool SetRotaryEnabled(bool enabled) override
    {
        rotaryOn = enabled;
        return true;
    }
    bool LoadGalvoRotarySettings(GalvoRotaryConfig& record) override
    {
        record = galvoRecord;
        return true;
    }
    bool SaveGalvoRotarySettings(const GalvoRotaryConfig& record) override
    {
        galvoRecord = record;
        ++saves;
        return true;
    }

    bool galvo = false;
    bool rotaryOn = false;
    int saves = 0;
    CylinderCorrection cylinder;
    GantryRotaryConfig gantry;
    GalvoRotaryConfig galvoRecord;
};

QByteArray save(ProjectDocument& doc)
{
    return projectfix::save(doc, 1);
}

using projectfix::load;

class ProjectMachineBlocksTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        ProjectLoadWarnings::clear();
        device.Settings.insert("SaveRotaryConfig", true);
        appStartupRecord().device = &device;
        setCurrentProjectDriver(&driver);
    }
    void TearDown() override
    {
        setCurrentProjectDriver(nullptr);
        appStartupRecord().device = nullptr;
        ProjectLoadWarnings::clear();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    UserDevice device;
    FakeDriver driver;
};

} // namespace

TEST_F(ProjectMachineBlocksTest, BlocksAreWrittenOnlyWhenChanged)
{
    ProjectDocument doc;
    QByteArray bytes = save(doc);
    for (const char* block : {"CylinderCorrection", "GantryRotaryConfig", "GalvoRotaryConfig"})
        EXPECT_FALSE(bytes.contains(block)) << block;
    EXPECT_TRUE(bytes.contains("<VariableText>"));

    driver.cylinder.Focus = 90;
    driver.gantry.Diameter = 123.4567f;
    bytes = save(doc);
    EXPECT_TRUE(bytes.contains(R"(<Focus Value="90"/>)"));
    EXPECT_EQ(bytes.count("<Convex "), 1); // all five children
    EXPECT_TRUE(bytes.contains(R"(<Diameter Value="123.457"/>)"));
    EXPECT_FALSE(bytes.contains("GalvoRotaryConfig"));

    device.Settings.insert("SaveRotaryConfig", false);
    EXPECT_FALSE(save(doc).contains("GantryRotaryConfig"));

    device.Settings.insert("SaveRotaryConfig", true);
    driver.galvo = true;
    driver.gantry = {};
    EXPECT_FALSE(save(doc).contains("RotaryConfig"));
    driver.rotaryOn = true; // the switch alone counts as a change
    bytes = save(doc);
    const qsizetype from = bytes.indexOf("<GalvoRotaryConfig>");
    const QByteArray block = bytes.mid(from, bytes.indexOf("</GalvoRotaryConfig>") - from);
    ASSERT_GE(from, 0);
    EXPECT_EQ(block.count(" Value="), 22); // the switch and the whole record
    EXPECT_TRUE(block.contains(R"(<Enabled Value="1"/>)"));
}

TEST_F(ProjectMachineBlocksTest, BlocksReachTheMachineOnlyWithConsentAndSaneValues)
{
    const QByteArray gantry = R"(<CorvaneProject><GantryRotaryConfig><Enabled Value="1"/><Unknown Value="3"/>
</GantryRotaryConfig></CorvaneProject>)";
    ProjectDocument doc;
    ASSERT_TRUE(load(doc, gantry));
    EXPECT_TRUE(driver.rotaryOn);
    EXPECT_EQ(driver.gantry.Axis, 1);
    EXPECT_EQ(driver.gantry.StepsPerRotation, 360.0f);
    EXPECT_EQ(device.Settings.value("rotaryIsChuck").toBool(), true);
    EXPECT_TRUE(doc.rotaryChanged);

    struct Case {
        const char* file;
        bool consent;
        bool applied;
        int warnings;
    };
    const Case cases[] = {
        {R"(<GantryRotaryConfig><Diameter Value="80"/></GantryRotaryConfig>)", false, false, 0},
        {R"(<GantryRotaryConfig><Diameter Value="80"/></GantryRotaryConfig>)", true, true, 0},
        {R"(<GantryRotaryConfig><Diameter Value="-80"/></GantryRotaryConfig>)", true, false, 1},
        {R"(<GantryRotaryConfig><StepsPerRotation Value="inf"/><Axis Value="99"/></GantryRotaryConfig>)", true,
         false, 2},
        {R"(<GalvoRotaryConfig><diameter Value="80"/></GalvoRotaryConfig>)", true, false, 0}, // not a galvo
        {R"(<CylinderCorrection><Focus Value="80"/></CylinderCorrection>)", true, false, 0},  // not supported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        driver = FakeDriver{};
        device.Settings.insert("SaveRotaryConfig", c.consent);
        ProjectLoadWarnings::clear();
        ProjectDocument next;
        ASSERT_TRUE(load(next, QByteArray("<CorvaneProject>") + c.file + "</CorvaneProject>"));
        EXPECT_EQ(driver.saves > 0, c.applied);
        EXPECT_EQ(ProjectLoadWarnings::lines().size(), c.warnings) << ProjectLoadWarnings::lines().join('\n').toStdString();
    }

    driver = FakeDriver{};
    driver.galvo = true;
    ProjectDocument galvo;
    ASSERT_TRUE(load(galvo, R"(<CorvaneProject><GalvoRotaryConfig><Enabled Value="1"/><Diameter Value="9"/>
<Axis Value="1"/><splitSize Value="2.5"/><maxSpeed Value="1200"/></GalvoRotaryConfig>
<CylinderCorrection><Enabled Value="1"/><Focus Value="90"/></CylinderCorrection></CorvaneProject>)"));
    EXPECT_TRUE(driver.rotaryOn);
    EXPECT_EQ(driver.galvoRecord.diameter, 50.0f); // upper-case names are not the galvo block's
    EXPECT_EQ(driver.galvoRecord.axis, 0);
    EXPECT_EQ(driver.galvoRecord.splitSize, 2.5f);
    EXPECT_EQ(driver.galvoRecord.maxSpeed, 1200);
    EXPECT_TRUE(driver.cylinder.Enabled);
    EXPECT_EQ(driver.cylinder.Focus, 90.0f);

    // What was written reads back into an unchanged machine.
    const FakeDriver before = driver;
    ProjectDocument written;
    const QByteArray bytes = save(written);
    driver = FakeDriver{};
    driver.galvo = true;
    ProjectDocument back;
    ASSERT_TRUE(load(back, bytes));
    EXPECT_TRUE(driver.galvoRecord.sameProjectFields(before.galvoRecord));
    EXPECT_EQ(driver.cylinder, before.cylinder);
    EXPECT_EQ(driver.rotaryOn, before.rotaryOn);
}

TEST_F(ProjectMachineBlocksTest, VariableTextBlock)
{
    variableText().start = 5;
    variableText().current = 12;
    variableText().autoAdvance = true;
    ProjectDocument doc;
    const QByteArray bytes = save(doc);
    variableText().setDefaults();
    ProjectDocument back;
    ASSERT_TRUE(load(back, bytes));
    EXPECT_EQ(variableText().current, 12);
    EXPECT_EQ(variableText().start, 5);
    EXPECT_TRUE(variableText().autoAdvance);

    ASSERT_TRUE(load(back, R"(<CorvaneProject><VariableText><Filename Value="/nonexistent/data.csv"/>
</VariableText><Notes Notes="after"/></CorvaneProject>)"));
    EXPECT_EQ(ProjectLoadWarnings::lines(), QStringList{"Could not load CSV file /nonexistent/data.csv"});
    EXPECT_EQ(back.Notes, "after");
}

TEST_F(ProjectMachineBlocksTest, SaveOfAPartlyReadProjectBecomesSaveAs)
{
    QTemporaryDir dir;
    const QString original = dir.filePath("damaged.qvpj2");
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray damaged = R"(<CorvaneProject FormatVersion="1"><Shape Type="Rect" W="2" H="2"/><Shape Ty)";
    file.write(damaged);
    file.close();

    ProjectDocument doc;
    ASSERT_TRUE(loadProjectFile(doc, original).ok);
    ASSERT_TRUE(doc.loadIncomplete);
    QStringList asked;
    QString answer;
    auto chooser = [&](const QString& proposed) {
        asked << proposed;
        return answer;
    };
    EXPECT_FALSE(saveProjectCommand(doc, QString(), QString(), chooser).ok); // cancelled
    answer = original; // the same file again is refused too
    EXPECT_FALSE(saveProjectCommand(doc, original, QString(), chooser).ok);
    EXPECT_EQ(asked, (QStringList{original, original}));
    QFile unchanged(original);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(unchanged.readAll(), damaged);

    answer = dir.filePath("copy.qvt");
    ASSERT_TRUE(saveProjectCommand(doc, QString(), QString(), chooser).ok);
    EXPECT_EQ(doc.fileName, answer);
    EXPECT_FALSE(doc.loadIncomplete);
    EXPECT_FALSE(doc.writeAllLayers);
    QFile copy(answer);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().count("<CutSetting "), 32); // a template keeps every layer
    asked.clear();
    EXPECT_TRUE(saveProjectCommand(doc, QString(), QString(), chooser).ok); // now a plain Save
    EXPECT_TRUE(asked.isEmpty());
}
