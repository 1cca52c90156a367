#pragma once

#include "CoreGui/shapes/path/PathFixtures.h"
#include "FakeGcodeController.h"
#include "GrblOnFake.h"
#include "ScopedVariable.h"
#include "WaitUntil.h"
#include "app/MainWindowFixture.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "devices/DeviceSwitchSteps.h"
#include "document/ProjectDocument.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "machinehead/ToolModel.h"
#include "shapes/path/PathShape.h"
#include "OwnedDriver.h"

#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// The main window with a GRBL driver connected to the fake controller on a
// pty pair as the current driver (a 400 x 300 mm bed), the Start From box
// set to absolute coordinates, and the documents folder (job log) in the
// case's temporary folder.
class JobWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QFile dirs(path("config/user-dirs.dirs"));
        ASSERT_TRUE(QDir().mkpath(path("config")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents().toUtf8() + "\"\n");
        dirs.close();
        toolModel().connectSignals();
        ASSERT_TRUE(fake.start());
        form().cbCutOrigin->addItem(QStringLiteral("Absolute Coords"), int(JobSettings::AbsoluteCoords));
        // The laser dock in front of the layer dock that shares its place, so that its buttons show.
        form().dwLaser->raise();
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        driver.reset();
        serial.ClosePort();
        MainWindowFixture::TearDown();
    }

    QString documents() const { return path("docs"); }

    // Connects and waits for the controller to be idle; the fake's record is cleared.
    void connectGrbl()
    {
        record.PositionTimerEnable = true;
        record.Settings.insert("EnableDTR", true);
        record.HomeOnStartup = false;
        record.Width = 400.0f;
        record.Height = 300.0f;
        record.DisplayName = QStringLiteral("Shop laser");
        driver = makeDriver();
        ASSERT_NO_FATAL_FAILURE(connectGrblToFake(*driver, record, serial, fake));
        windowParts(*window).deviceSwitchSteps().apply(); // the job buttons follow the driver, as after a device switch
        fake.clearRecord();
    }

    // The GRBL driver connectGrbl connects; a case may give one of its own.
    virtual std::unique_ptr<Protocol_GRBL> makeDriver() { return std::make_unique<Protocol_GRBL>(); }

    // A square on the first layer (a cut layer that is output).
    PathShape* addSquare(float x, float y, float size)
    {
        PathShape* square = pathfix::polyline(pathfix::square(x, y, size), true).release();
        square->cutSetting = layerSettings()[0];
        currentDocument()->AddShape(square, true);
        sendLaserEvent(LE_ShapesAddedRemoved);
        return square;
    }

    // The commands the controller got, once `expected` arrived and the driver
    // is idle again; the status polls' empty lines left out.
    QList<QByteArray> received(int expected)
    {
        waitUntil([&] { return commands().size() >= expected; }, 5000);
        waitUntil([&] { return driver->IsIdle(); }, 5000);
        return commands();
    }

    // The program the controller got, once it stopped arriving and the driver
    // is idle. A loaded machine can hold a stream longer than the quiet spell
    // between two lines, and a long job outlasts any fixed wait after it, so a
    // quiet spell counts only with the driver idle at its end; two minutes of
    // neither is a hang.
    QList<QByteArray> streamedJob()
    {
        qsizetype seen = -1;
        bool ended = false;
        for (int rounds = 0; rounds < 400 && !ended; ++rounds) {
            seen = commands().size();
            QTest::qWait(300);
            ended = commands().size() == seen && driver->IsIdle();
        }
        EXPECT_TRUE(ended) << "the stream neither ended nor went quiet";
        return commands();
    }

    // The controller reports the head at the point, and the driver has read it.
    void reportHeadAt(Point2 point)
    {
        fake.setStatusReport(QStringLiteral("<Idle|MPos:%1,%2,0.000|FS:0,0>")
                                 .arg(double(point.x), 0, 'f', 3)
                                 .arg(double(point.y), 0, 'f', 3)
                                 .toLatin1());
        ASSERT_TRUE(driver->QueryPosition());
        ASSERT_TRUE(waitUntil([&] {
            float x = 0, y = 0;
            return driver->GetPositionXY(&x, &y) && x == point.x && y == point.y;
        })) << point.x << ", " << point.y;
    }

    // What the controller got of the job: the stream's own queries that
    // prove its count aside.
    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        lines.removeAll(QByteArray("$G"));
        return lines;
    }

    // The X/Y targets of the motion lines, in order, read modally (a line
    // may leave out an axis or the motion word); feedOnly keeps G1 moves.
    static QList<Point2> targets(const QList<QByteArray>& lines, bool feedOnly = false)
    {
        static const QRegularExpression word(QStringLiteral(R"(([GXY])(-?[\d.]+))"));
        QList<Point2> points;
        Point2 at(0.0f, 0.0f);
        int motion = -1;
        for (const QByteArray& line : lines) {
            bool moved = false;
            for (auto it = word.globalMatch(QString::fromLatin1(line)); it.hasNext();) {
                const auto m = it.next();
                const float value = m.captured(2).toFloat();
                if (m.captured(1) == "G" && (value == 0.0f || value == 1.0f))
                    motion = int(value);
                else if (m.captured(1) == "X")
                    at.x = value, moved = true;
                else if (m.captured(1) == "Y")
                    at.y = value, moved = true;
            }
            if (moved && motion >= 0 && (!feedOnly || motion == 1))
                points.append(at);
        }
        return points;
    }

    // The largest S word sent.
    static float largestPower(const QList<QByteArray>& lines)
    {
        static const QRegularExpression s(QStringLiteral(R"(S(-?[\d.]+))"));
        float most = 0.0f;
        for (const QByteArray& line : lines)
            for (auto it = s.globalMatch(QString::fromLatin1(line)); it.hasNext();)
                most = std::max(most, it.next().captured(1).toFloat());
        return most;
    }

    static std::string joinedLines(const QList<QByteArray>& lines) { return lines.join(" | ").toStdString(); }

    // The job log of the documents folder.
    QStringList jobLogLines() const
    {
        QFile log(documents() + "/" + QCoreApplication::applicationName() + "Jobs.csv");
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    ScopedVariable configHome{"XDG_CONFIG_HOME", path("config").toUtf8()};
    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GRBL> driver;
};
