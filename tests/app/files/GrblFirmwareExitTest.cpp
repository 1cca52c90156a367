// File > Exit with Grbl 1.1's own firmware connected (its simulator on a pty,
// behind a cable of the test's) and no job running, the board locked in Alarm
// as a reset while it moved left it: the abort of the way out would reset it,
// and it comes back locked, asking to be unlocked. So an idle controller is
// left alone while the save question waits, and gets nothing when the user
// cancels; once the exit is certain it gets the abort and the laser-off, and
// the program leaving it never unlocks it.
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "CoreGui/shapes/GroupFixtures.h"

#include "FaultyControllerLink.h"
#include "GrblSimulator.h"
#include "WaitUntil.h"

#include "AppStartupRecord.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionType.h"
#include "prefs/Preferences.h"
#include "shapes/path/PathShape.h"

#include <QMessageBox>

#include <iostream>

namespace {

constexpr int kFirmwareWaitMs = 20000;

// What the program wrote to the firmware after `from` bytes, the status polls
// ("?" and the line feed after it) left out.
QByteArray writtenSince(const GrblSimulator& firmware, qsizetype from)
{
    QByteArray bytes = firmware.sent().mid(from);
    bytes.replace("?\n", "");
    bytes.replace("?", "");
    return bytes;
}

class GrblFirmwareExit : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        QString why;
        if (!GrblSimulator::available(why))
            GTEST_SKIP() << "Skipped: " << why.toStdString();
        ASSERT_TRUE(GrblSimulator::build(why)) << why.toStdString();
        ASSERT_TRUE(firmware.start()) << "the firmware did not come up on its pty";
        ASSERT_TRUE(link.start(firmware.devicePath()));
        MainWindowFixture::SetUp();
        grbl = new UserDevice;
        grbl->Name = QStringLiteral("GRBL");
        grbl->DisplayName = QStringLiteral("Shop GRBL");
        grbl->ConnectionKind = static_cast<int>(ConnectionKind::Serial);
        grbl->Width = 200.0f; // the stock board's travel: no size notice
        grbl->Height = 200.0f;
        grbl->HomeOnStartup = false;
        grbl->PositionTimerEnable = true; // as the program polls
        grbl->Settings.insert(QStringLiteral("EnableDTR"), true);
        grbl->Settings.insert(QStringLiteral("CommPort"), link.devicePath());
        prefs->DeviceList.append(grbl);
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "The firmware's last transfers:\n" << firmware.transcript().toStdString() << '\n';
        if (window)
            window.reset(); // releases the driver before the record goes
        MainWindowFixture::TearDown();
    }

    // The board reset while it moved (ALARM:3) before the program opened the
    // port, its unlock request gone with it: it stays locked until unlocked.
    Protocol* connectToALockedBoard()
    {
        link.faults().goSilent();
        if (!waitUntil([&] { return link.askControllerState().startsWith("Idle"); }, kFirmwareWaitMs))
            return nullptr;
        link.sendToController("G1 X50 F300\n");
        if (!waitUntil([&] { return link.askControllerState().startsWith("Run"); }, kFirmwareWaitMs))
            return nullptr;
        link.sendToController(QByteArray(1, '\x18'));
        if (!waitUntil([&] { return link.askControllerState().startsWith("Alarm"); }, kFirmwareWaitMs))
            return nullptr;
        link.faults().goSilent(false);
        appStartupRecord().device = grbl; // as the device box does before selecting
        windowParts(*window).devices().selectDevice(grbl, link.devicePath(), true);
        Protocol* driver = windowParts(*window).protocol();
        if (!driver || !waitUntil([&] { return driver->IsIdle() && driver->NeedsUnlock(); }, kFirmwareWaitMs))
            return nullptr;
        return driver;
    }

    GrblSimulator firmware;
    FaultyControllerLink link;
    UserDevice* grbl = nullptr;
};

} // namespace

TEST_F(GrblFirmwareExit, AnIdleControllerGetsNothingUntilTheExitIsCertainAndIsNeverUnlocked)
{
    Protocol* driver = connectToALockedBoard();
    ASSERT_NE(driver, nullptr) << firmware.lineCount().toStdString();
    ASSERT_NE(currentDocument(), nullptr);
    PathShape* shape = groupfix::square(0.0f, 0.0f, 10.0f);
    shape->cutSetting = layerSettingAt(0, false);
    currentDocument()->AddShape(shape, true);
    currentDocument()->modified = true;

    // Cancel at the save question: the board got nothing, before the question or after.
    qsizetype from = firmware.sent().size();
    QByteArray atTheQuestion;
    const MessageBoxDriver::Action answerCancel = [&](QMessageBox& box) {
        atTheQuestion = writtenSince(firmware, from);
        MessageBoxDriver::clickButton(QStringLiteral("&Cancel"))(box);
    };
    {
        MessageBoxDriver boxes({answerCancel});
        EXPECT_FALSE(window->close());
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Save Project?"));
    }
    EXPECT_EQ(atTheQuestion, QByteArray()) << "written before the save question";
    // A line of the test's own, answered (a locked board answers "$G"):
    // nothing of the close can still be on its way.
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }, kFirmwareWaitMs));
    ASSERT_TRUE(driver->SendCommand("$G\n", true));
    EXPECT_EQ(writtenSince(firmware, from), QByteArray("$G\n")) << "written after Cancel";
    EXPECT_TRUE(driver->NeedsUnlock()) << "still locked, as the user left it";

    // Discard: the exit is certain. The abort resets the board, which comes
    // back locked and asks to be unlocked; the program leaving it does not.
    from = firmware.sent().size();
    const qsizetype answeredFrom = firmware.answered().size();
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("&Discard"))});
        EXPECT_TRUE(window->close());
    }
    EXPECT_TRUE(writtenSince(firmware, from).startsWith('\x18')) << "the abort first, once the exit is certain";
    ASSERT_TRUE(waitUntil([&] { return firmware.answered().mid(answeredFrom).contains("'$H'|'$X' to unlock"); },
                          kFirmwareWaitMs))
        << "the board came back locked";
    // The driver's reply lines and status polls go on until its release: the
    // reports that show the board locked came after the unlock request.
    const qsizetype reportsFrom = firmware.answered().size();
    ASSERT_TRUE(waitUntil([&] { return firmware.answered().mid(reportsFrom).contains("<Alarm"); }, kFirmwareWaitMs));
    window.reset(); // the program's end: the driver is released
    EXPECT_FALSE(firmware.sentLines().contains("$X")) << "unlocked on the way out";
    EXPECT_TRUE(link.askControllerState().startsWith("Alarm"));
}
