// The Corvane program under Xvfb with a GRBL machine current on the pty of a
// fake controller that this test runs, the machine set to frame
// continuously, and a project of one rectangle on its command line: Alt+R
// opens the "Framing" window and the controller receives a frame program
// while the head stands; Escape closes it and the program still answers
// (Ctrl+Q ends it well).
#include "dialogs/EULAViewer.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "FakeGcodeController.h"
#include "GlobalStateFixture.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

constexpr int kRoadTimeoutMs = 60000;

class ContinuousFramingRoad : public GlobalStateFixture, protected ProgramRun
{
protected:
    ContinuousFramingRoad() : ProgramRun(kRoadTimeoutMs) {}

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        ASSERT_TRUE(fake.start());
        writeSettings();
        writeProject();
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
        fake.stop();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    // One machine, the current one: a GRBL laser on the fake's pty that frames continuously.
    void writeSettings()
    {
        const QJsonObject settings{{"CommPort", fake.devicePath()}, {"ContinuousFrame", true}, {"EnableDTR", true}};
        const QJsonObject device{{"Name", "GRBL"},        {"DisplayName", "Shop laser"},
                                 {"Type", "Serial"},      {"GUID", "grbl-framing-laser"},
                                 {"Width", 300.0},        {"Height", 200.0},
                                 {"HomeOnStartup", false}, {"Settings", settings}};
        const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                                {"DeviceList", QJsonArray{device}},
                                {"DefaultDevice", 0}};
        writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
    }

    void writeProject()
    {
        ProjectDocument document;
        PathShape* rectangle = groupfix::square(40.0f, 30.0f, 25.0f);
        rectangle->cutSetting = layerSettingAt(0, false);
        document.AddShape(rectangle, true);
        ASSERT_TRUE(saveProjectFile(document, home.filePath("square.qvpj2"), QStringLiteral("GRBL")).ok);
        resetLayerTables();
    }

    bool press(const QString& window, const QString& keys)
    {
        xdo({"windowactivate", "--sync", window});
        xdo({"windowfocus", "--sync", window});
        return QProcess::execute("env", {"DISPLAY=" + xvfb.name(), "xdotool", "key", "--clearmodifiers", keys}) == 0;
    }

    // Motion lines with an X or Y target reached the controller.
    bool framed(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            for (const QByteArray& line : fake.lines())
                if ((line.startsWith("G0") || line.startsWith("G1")) && (line.contains('X') || line.contains('Y')))
                    return true;
            QThread::msleep(100);
        }
        return false;
    }

    FakeGcodeController fake;
};

} // namespace

TEST_F(ContinuousFramingRoad, AltRFramesAgainAndAgainUntilEscape)
{
    ASSERT_TRUE(startProgram({home.filePath("square.qvpj2")}));
    const QString main = windowNamed(QStringLiteral("square"));
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    ASSERT_TRUE(fake.waitForLine("$#", kRoadTimeoutMs)) << "the program connected to the controller";
    QThread::msleep(1000);
    fake.clearRecord();

    ASSERT_TRUE(press(main, "alt+r"));
    const QString framing = windowNamedWithin(QStringLiteral("^Framing$"), 20000);
    ASSERT_FALSE(framing.isEmpty()) << windowTree().toStdString();
    EXPECT_TRUE(framed(10000)) << fake.lines().join(" | ").toStdString();

    ASSERT_TRUE(press(framing, "Escape"));
    QDeadlineTimer closed(10000);
    while (!xdo({"search", "--onlyvisible", "--name", "^Framing$"}).isEmpty() && !closed.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(xdo({"search", "--onlyvisible", "--name", "^Framing$"}).isEmpty()) << "Escape closed it";

    ASSERT_TRUE(press(main, "ctrl+q"));
    EXPECT_TRUE(program.waitForFinished(15000)) << "the program still answers its keys";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}
