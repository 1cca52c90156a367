// The job log as a spreadsheet and Python's csv module read it.
#include "job/JobLog.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The rows of the CSV file as Python's csv module reads them, one JSON list per row.
QStringList readWithPython(const QString& file)
{
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import csv, json, sys\n"
                        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                        "    for row in csv.reader(f):\n"
                        "        print(json.dumps(row))\n",
                  file});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(JobLog, HostileFieldsStayOneFieldEachAndNeverStartAFormula)
{
    QTemporaryDir temp;
    const JobLog log(temp.filePath("not/yet/there"));
    const QDateTime when(QDate(2024, 3, 1), QTime(14, 5, 9));
    ASSERT_TRUE(log.append("Laser, \"big\"\nroom 2", "a,b\"=c.qvpj2", QString(), when));
    ASSERT_TRUE(log.append("@dev", "=HYPERLINK(\"x\")", "-2+3", when));

    const QStringList rows = readWithPython(log.path());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], R"(["Timestamp", "Device", "Project", "Sent File"])");
    EXPECT_EQ(rows[1], R"(["2024-03-01T14:05:09", "Laser, \"big\"\nroom 2", "a,b\"=c.qvpj2", ""])");
    EXPECT_EQ(rows[2], R"j(["2024-03-01T14:05:09", "'@dev", "'=HYPERLINK(\"x\")", "'-2+3"])j");
}

TEST(JobLog, OnlyANewFileGetsTheHeader)
{
    QTemporaryDir temp;
    const JobLog log(temp.path());
    EXPECT_EQ(log.path(), temp.path() + "/" + QCoreApplication::applicationName() + "Jobs.csv");
    ASSERT_TRUE(log.append("A", "B", "C"));
    ASSERT_TRUE(log.append("D", "E", "F"));
    QFile file(log.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last line feed
    EXPECT_EQ(lines[0], "Timestamp,Device,Project,Sent File");
    EXPECT_TRUE(lines[2].endsWith(R"("D","E","F")"));
}

TEST(JobLog, TheDeviceColumnNamesTheRecordAndItsKind)
{
    UserDevice device;
    device.DisplayName = QStringLiteral("Shop laser");
    EXPECT_EQ(JobLog::deviceLabel(&device), "Shop laser");
    device.Name = QStringLiteral("GRBL");
    EXPECT_EQ(JobLog::deviceLabel(&device), "Shop laser - GRBL");
    EXPECT_EQ(JobLog::deviceLabel(nullptr), QString());
}
