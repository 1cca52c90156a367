#include "DeviceSettingsFixture.h"
#include "FullDiskCheck.h"
#include "TestFiles.h"

#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "DebianTool.h"
#include "app/messages/MessageBoxDriver.h"

#include "dialogs/ReverseIntervalItemEntry.h"
#include "widgets/FileDialog.h"

#include "base/DisplayUnits.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSaveFile>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The scanning-offset tables of the device settings: entries kept by speed,
// the units they show in, the controller's copy and the ".qvso" files.

namespace {

constexpr int mmPerMinute = 1;
constexpr int inchesPerMinute = 3;

class ScanOffsetsTest : public DeviceSettingsFixture
{
protected:
    void SetUp() override
    {
        DeviceSettingsFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        controlUnits().setMode(0);
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        DeviceSettingsFixture::TearDown();
    }

    void openGrbl()
    {
        makeDevice(QStringLiteral("GRBL"));
        realDriver(QStringLiteral("GRBL"));
        open();
    }

    // "Add", then the entry typed into its editor and accepted.
    void add(double speed, double shift, double start = 0.0)
    {
        onNextModalDialog<ReverseIntervalItemEntry>([=](ReverseIntervalItemEntry& editor) {
            editor.findChild<QDoubleSpinBox*>("sbSpeed")->setValue(speed);
            editor.findChild<QDoubleSpinBox*>("sbLineShift")->setValue(shift);
            editor.findChild<QDoubleSpinBox*>("sbStartOffset")->setValue(start);
            editor.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        clickOn("pbAddOffset");
    }

    QStringList column(int index) const
    {
        QStringList texts;
        auto* table = child<QTreeWidget>("twScanOffset");
        for (int row = 0; row < table->topLevelItemCount(); ++row)
            texts << table->topLevelItem(row)->text(index);
        return texts;
    }

    // The file chooser answers with this path (empty: cancelled).
    void choose(const QString& path)
    {
        setFileDialogRunner([path](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (path.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{path}, 0};
        });
    }

    QTemporaryDir temp;
};

} // namespace

TEST_F(ScanOffsetsTest, EntriesStayInSpeedOrderWithOnePerSpeed)
{
    openGrbl();
    add(200, 0.2);
    add(50, 0.05);
    add(100, 0.1);
    EXPECT_EQ(column(0), (QStringList{"50.0", "100.0", "200.0"}));
    add(100, 0.15);
    EXPECT_EQ(column(0), (QStringList{"50.0", "100.0", "200.0"}));
    EXPECT_EQ(column(1), (QStringList{"0.050", "0.150", "0.200"}));

    // Delete the selected row; OK stores the table, Cancel would not.
    auto* table = child<QTreeWidget>("twScanOffset");
    table->setCurrentItem(table->topLevelItem(0));
    clickOn("pbDeleteOffset");
    press(QDialogButtonBox::Ok);
    const UserDevice back = roundTrip();
    ASSERT_EQ(back.ReverseIntervals.size(), 2);
    EXPECT_EQ(back.ReverseIntervals.at(0).Speed, 100.0f);
    EXPECT_FLOAT_EQ(back.ReverseIntervals.at(0).LineShift, 0.15f);
}

TEST_F(ScanOffsetsTest, TheTableShowsTheControlUnits)
{
    controlUnits().setMode(mmPerMinute);
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->ReverseIntervals = {{100.0f, 0.1f, -0.05f}};
    open();
    EXPECT_EQ(column(0), QStringList{"6000.0"});
    EXPECT_EQ(column(1), QStringList{"0.100"});
    EXPECT_EQ(column(2), QStringList{"-0.050"});
    dialog.reset();

    controlUnits().setMode(inchesPerMinute);
    open();
    EXPECT_EQ(column(1), QStringList{"0.00394"});
    EXPECT_EQ(column(0), QStringList{"236.2"});
}

TEST_F(ScanOffsetsTest, ExportThenImportRestoresTheTableInOrder)
{
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    // Unsorted, as a controller may give it: the order is kept.
    device->ReverseIntervals = {{300.0f, 0.3f, 0.01f}, {100.0f, 0.125f, -0.5f}, {100.0f, 0.2f, 0.0f}};
    open();
    const QString path = temp.filePath(QStringLiteral("offsets.qvso"));
    choose(path);
    clickOn("pbExportOffsets");
    const DebianToolRun keys = runDebianTool(QStringLiteral("jq"), {"-c", "[.ScanOffsets[] | keys]", path});
    EXPECT_EQ(keys.exitCode, 0);
    EXPECT_EQ(keys.output.trimmed(), R"([["LineShift","Speed","StartAdjust"],["LineShift","Speed","StartAdjust"],["LineShift","Speed","StartAdjust"]])");
    const DebianToolRun speeds = runDebianTool(QStringLiteral("jq"), {"-c", "[.ScanOffsets[].Speed]", path});
    EXPECT_EQ(speeds.output.trimmed(), "[300,100,100]");

    // Clear the table, import: no question into an empty table.
    auto* table = child<QTreeWidget>("twScanOffset");
    while (table->topLevelItemCount() > 0) {
        table->setCurrentItem(table->topLevelItem(0));
        clickOn("pbDeleteOffset");
    }
    MessageBoxDriver none({});
    clickOn("pbImportOffsets");
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(dialog->currentOffsets(), device->ReverseIntervals);
}

TEST_F(ScanOffsetsTest, ImportAsksBeforeReplacingSkipsEntriesWithoutSpeedAndRefusesHugeFiles)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->ReverseIntervals = {{80.0f, 0.08f, 0.0f}};
    open();
    const QString path = temp.filePath(QStringLiteral("in.qvso"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ScanOffsets": [{"Speed": 20, "LineShift": 0.02}, {"LineShift": 9}, 5,
                                   {"Speed": 10, "StartAdjust": "x"}]})");
    file.close();
    choose(path);
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&No"))});
        clickOn("pbImportOffsets");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Import Scanning Offsets");
        EXPECT_EQ(dialog->currentOffsets(), device->ReverseIntervals) << "No keeps the table";
    }
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&Yes"))});
        clickOn("pbImportOffsets");
        EXPECT_EQ(dialog->currentOffsets(), (ScanOffsetTable{{20.0f, 0.02f, 0.0f}, {10.0f, 0.0f, 0.0f}}));
    }

    // A file far larger than any table is not read.
    const QString huge = temp.filePath(QStringLiteral("huge.qvso"));
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(R"({"ScanOffsets": [{"Speed": 1}]})");
    big.write(QByteArray(2 * 1024 * 1024, ' '));
    big.close();
    choose(huge);
    MessageBoxDriver none({});
    clickOn("pbImportOffsets");
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(dialog->currentOffsets().size(), 2);
}

// The numbers of a file are read as the device record reads its own: one no
// float can hold is 0, and an entry whose speed is such a number is left out,
// so no infinite offset reaches a job or a controller.
TEST_F(ScanOffsetsTest, ImportReadsNumbersPastTheFloatRangeAsTheDeviceRecordDoes)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    open();
    const QString path = temp.filePath(QStringLiteral("range.qvso"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ScanOffsets": [{"Speed": 20, "LineShift": 1e39, "StartAdjust": -1e300},
                                   {"Speed": 1e39, "LineShift": 0.5}, {"Speed": 30, "LineShift": 0.25}]})");
    file.close();
    choose(path);
    MessageBoxDriver none({});
    clickOn("pbImportOffsets");
    EXPECT_EQ(dialog->currentOffsets(), (ScanOffsetTable{{20.0f, 0.0f, 0.0f}, {30.0f, 0.25f, 0.0f}}));
}

TEST_F(ScanOffsetsTest, AFailedExportSaysSoAndLeavesTheOldFile)
{
    const QString missing = debianToolMissing(QStringLiteral("cmp"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->ReverseIntervals = {{80.0f, 0.08f, 0.0f}};
    open();
    const QString path = temp.filePath(QStringLiteral("old.qvso"));
    const QString copy = temp.filePath(QStringLiteral("copy.qvso"));
    for (const QString& name : {path, copy}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"ScanOffsets": [{"Speed": 5, "LineShift": 0.5, "StartAdjust": 0}]})");
    }
    // The write stops half-way, as on a full disk: the save file is not committed.
    DeviceSettingsDialog::setOffsetFileWriter([](const QString& name, const QByteArray& data) {
        QSaveFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(data.left(data.size() / 2));
        return false; // the rest never reaches the disk, and the file is not committed
    });
    choose(path);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    clickOn("pbExportOffsets");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen().first().text.contains(path));
    EXPECT_EQ(runDebianTool(QStringLiteral("cmp"), {path, copy}).exitCode, 0);
}

// The real writer on a disk that fills up: the file cut short never takes
// the old one's place, and the user is told.
TEST_F(ScanOffsetsTest, AnExportOnAFullDiskSaysSoAndLeavesTheOldFile)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    device->ReverseIntervals = {{80.0f, 0.08f, 0.0f}, {120.0f, 0.1f, 0.02f}, {200.0f, 0.16f, 0.04f}};
    open();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.qvso"));
    writeTestFile(path, R"({"ScanOffsets": [{"Speed": 5, "LineShift": 0.5, "StartAdjust": 0}]})");
    choose(path);
    expectFullDiskKeepsFolder(folder.path(), path, [this] {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        clickOn("pbExportOffsets");
        return boxes.seen().isEmpty();
    });
}

TEST_F(ScanOffsetsTest, ReadAndWriteGoToTheControllersTables)
{
    makeDevice(QStringLiteral("Ruida"), 2);
    FakeDspDriver& fake = fakeDriver(QStringLiteral("Ruida"));
    device->Info = QStringLiteral("192.168.1.10");
    fake.answers.scanOffsetTable[0] = true;
    fake.answers.scanOffsetTable[1] = true;
    fake.tables[0] = {{60.0f, 0.06f, 0.0f}};
    fake.tables[1] = {{90.0f, 0.09f, 0.01f}, {30.0f, 0.03f, 0.0f}};
    open();
    EXPECT_FALSE(child<QCheckBox>("cbEnableReverseInterval")->isChecked());
    clickOn("pbReadOffsets");
    EXPECT_TRUE(child<QRadioButton>("rbLaser1Offsets")->isChecked()) << "the laser shown stays shown";
    EXPECT_EQ(dialog->currentOffsets(), fake.tables[0]);
    EXPECT_TRUE(child<QCheckBox>("cbEnableReverseInterval")->isChecked());
    EXPECT_EQ(fake.calls.mid(2), (QStringList{"Read(0)", "Read(1)"}));

    clickOn("rbLaser2Offsets");
    EXPECT_EQ(column(0), (QStringList{"90.0", "30.0"}));

    // Seventeen entries: the controller is handed them all (it keeps what it can).
    ScanOffsetTable many;
    for (int i = 0; i < 17; ++i)
        many.append({float(10 + i), 0.001f * i, 0.0f});
    fake.tables[0] = many;
    fake.answers.scanOffsetTable[1] = true;
    clickOn("pbReadOffsets");
    EXPECT_TRUE(child<QRadioButton>("rbLaser2Offsets")->isChecked());
    fake.calls.clear();
    clickOn("pbWriteOffsets");
    EXPECT_EQ(fake.calls, (QStringList{"Write(0,17)", "Write(1,2)"}));
    press(QDialogButtonBox::Cancel);
    EXPECT_TRUE(device->ReverseIntervals.isEmpty()) << "Cancel keeps the read tables out of the record";
}

// The real driver against the controller on loopback: "Read" shows the
// controller's table, and "Write" stores the table as edited in its registers.
TEST_F(ScanOffsetsTest, TheRuidaDriverReadsAndWritesTheControllersRegisters)
{
    constexpr qint32 kModel6445g = 0x72100000; // a model whose empty tables carry the signature
    constexpr quint16 laser1 = 0x0544, laser2 = 0x0800;
    constexpr qint32 signature = 0x77885500;
    ConnectedRuida ruida(kModel6445g);
    ruida.fake.setRegister(laser1, signature | 2);
    ruida.fake.setRegister(laser1 + 1, 100000); // µm/s
    ruida.fake.setRegister(laser1 + 2, 300000);
    ruida.fake.setRegister(laser1 + 17, qint32(0xFE0C00FA)); // line shift -0.5 mm, start +0.25 mm
    ruida.fake.setRegister(laser1 + 18, qint32(0x0064FFEC)); // +0.1 mm, -0.02 mm
    makeDevice(QStringLiteral("Ruida"), 2);
    device->Info = QStringLiteral("127.0.0.1");
    ruida.driver.ApplySettings(device);
    open(&ruida.driver);
    ASSERT_TRUE(shown("pbReadOffsets"));
    ASSERT_TRUE(shown("pbWriteOffsets"));

    clickOn("pbReadOffsets");
    EXPECT_EQ(dialog->currentOffsets(), (ScanOffsetTable{{100.0f, -0.5f, 0.25f}, {300.0f, 0.1f, -0.02f}}));
    EXPECT_EQ(column(0), (QStringList{"100.0", "300.0"}));
    EXPECT_EQ(column(1), (QStringList{"-0.500", "0.100"}));
    EXPECT_TRUE(child<QCheckBox>("cbEnableReverseInterval")->isChecked());

    add(200.0, 0.05, -0.01);
    ruida.fake.setRegister(laser1, signature); // emptied meanwhile: only the write fills it again
    clickOn("pbWriteOffsets");
    EXPECT_EQ(ruida.fake.registerValue(laser1), signature | 3);
    EXPECT_EQ(ruida.fake.registerValue(laser1 + 1), 100000);
    EXPECT_EQ(ruida.fake.registerValue(laser1 + 2), 200000);
    EXPECT_EQ(ruida.fake.registerValue(laser1 + 3), 300000);
    EXPECT_EQ(ruida.fake.registerValue(laser1 + 17), qint32(0xFE0C00FA));
    EXPECT_EQ(ruida.fake.registerValue(laser1 + 18), qint32(0x0032FFF6));
    EXPECT_EQ(ruida.fake.registerValue(laser1 + 19), qint32(0x0064FFEC));
    EXPECT_EQ(ruida.fake.registerValue(laser2), signature) << "laser 2's empty table is written empty";
    dialog.reset();
}

TEST_F(ScanOffsetsTest, TheLargeOffsetQuestionComesOnlyForInchUnits)
{
    openGrbl();
    struct Case {
        int units;
        ScanOffsetEntry entry;
        bool asks;
    };
    const Case cases[] = {
        {inchesPerMinute, {100.0f, 0.5f, 0.0f}, true},
        {inchesPerMinute, {100.0f, 0.3f, 0.0f}, false},
        {mmPerMinute, {100.0f, 0.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        controlUnits().setMode(c.units);
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("No, cancel"))});
        EXPECT_EQ(dialog->confirmLargeOffset(c.entry), !c.asks);
        EXPECT_EQ(boxes.seen().size(), c.asks ? 1 : 0) << c.units << c.entry.LineShift;
        if (c.asks) {
            EXPECT_EQ(boxes.seen().first().title, "Large offset entered");
        }
    }
    controlUnits().setMode(inchesPerMinute);
    {
        MessageBoxDriver escape({MessageBoxDriver::key(Qt::Key_Escape)});
        EXPECT_FALSE(dialog->confirmLargeOffset({100.0f, 0.5f, 0.0f})) << "Escape keeps the entry out";
    }
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("Don't show this again."))});
        EXPECT_TRUE(dialog->confirmLargeOffset({100.0f, 0.5f, 0.0f}));
    }
    MessageBoxDriver none({});
    EXPECT_TRUE(dialog->confirmLargeOffset({100.0f, 0.9f, 0.0f}));
    EXPECT_TRUE(none.seen().isEmpty()) << "it stays away for the rest of the run";
}
