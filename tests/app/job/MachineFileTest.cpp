// Machine files: the save through the job road (read back by LinuxCNC's
// interpreter), the write that keeps the old file when it fails, the names
// and filters, and the name counter of jobs stored in controller memory.
#include "JobWindowFixture.h"
#include "app/files/FilesFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "widgets/FileDialog.h"
#include "job/MachineFile.h"
#include "job/TrailingNumber.h"

#include "Rs274Interpreter.h"
#include "app/job/ScriptedFileChoice.h"

class MachineFileSave : public JobWindowFixture, protected ScriptedFileChoice
{
};

TEST_F(MachineFileSave, SaveCutFileWritesGCodeTheInterpreterReads)
{
    if (!rs274::available())
        GTEST_SKIP() << "rs274 not unpacked (scripts/fetch-rs274)";
    connectGrbl();
    addSquare(20.0f, 20.0f, 40.0f);
    answer = path("job.gc");

    QTest::mouseClick(form().pbSaveToUFile, Qt::LeftButton);

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Save GCode");
    EXPECT_TRUE(requests[0].filters.value(0).contains("*.gc")) << requests[0].filters.value(0).toStdString();
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray program = saved.readAll();
    EXPECT_TRUE(program.contains("G1"));
    QString failure;
    EXPECT_FALSE(rs274::interpret(program, failure).isEmpty()) << failure.toStdString();
    EXPECT_EQ(record.Settings.value("LastMachineFilePath").toString(), QFileInfo(answer).absolutePath());
    EXPECT_EQ(record.Settings.value("LastExportExt").toString(), "gc");
    // A save is not a job sent to the machine.
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(MachineFileSave, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    connectGrbl();
    addSquare(20.0f, 20.0f, 40.0f);
    ASSERT_TRUE(QDir().mkpath(path("kept")));
    answer = path("kept/job.gc");
    QFile old(answer);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("G0 X1 Y1\n; the job of yesterday\n");
    old.close();
    ReadOnlyFolder readOnly(path("kept"));
    if (readOnly.unusable())
        GTEST_SKIP() << "the folder stays writable for this user";

    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_FALSE(windowParts(*window).jobPanel()->road().runJob(JobRoad::Save, nullptr, QString()));

    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Save failed");
    EXPECT_TRUE(boxes.seen()[0].text.contains(answer));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("G0 X1 Y1\n; the job of yesterday\n"));
}

TEST(MachineFileNames, PreferredExtensionGoesFirstOnlyWhenListed)
{
    const QStringList driver{"gc", "nc", "gcode"};
    EXPECT_EQ(MachineFile::orderedExtensions(driver, "gcode"), QStringList({"gcode", "gc", "nc"}));
    EXPECT_EQ(MachineFile::orderedExtensions(driver, "tap"), driver);
    EXPECT_EQ(MachineFile::orderedExtensions(driver, QString()), driver);
    EXPECT_EQ(MachineFile::filter("GCode", {"nc", "gc", "nc"}), "GCode (*.nc *.gc)");
}

TEST(MachineFileNames, TrailingNumberCountsUpInTheSameWidth)
{
    const std::pair<const char*, const char*> cases[] = {
        {"JOB07", "JOB08"}, {"A12B", "A13B"},     {"FILE099", "FILE100"}, {"X999", "X000"},
        {"NAME", "NAME"},   {"", ""},             {"9", "0"},             {"v2final10", "v2final11"},
        {"AB", "AB"},       {"N99999999999999999999", "N99999999999999999999"},
    };
    for (const auto& [name, next] : cases)
        EXPECT_EQ(incrementTrailingNumber(name), QByteArray(next)) << name;
}

TEST(MachineFileWrite, ALargeJobIsWrittenWhole)
{
    QTemporaryDir folder;
    QByteArray data(5 * 1024 * 1024 + 17, 'G');
    const QString file = folder.filePath("big.gc");
    ASSERT_TRUE(MachineFile::write(file, data, nullptr));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), data);
}
