// The size notice in the shown window with the program's own boxes: it waits
// beside the window without taking the keyboard from the console, has no
// button that Enter presses, makes Start say why it waits, and closes as
// cancelled when the program ends.
#include "app/MainWindowFixture.h"
#include "app/messages/ModalDialogDriver.h"
#include "app/messages/ProgramEndGuard.h"
#include "ScopedCurrent.h"
#include "app/window/ScriptedWindowDriver.h"

#include "AppStartupRecord.h"
#include "console/ConsoleLineEdit.h"
#include "console/ConsoleWidget.h"
#include "context/MachineSession.h"
#include "files/LaserShutdown.h"
#include "machine/MachinePanel.h"
#include "messages/AlertBox.h"
#include "window/DeviceNotices.h"
#include "window/StatusBarControls.h"

#include "device/UserDevice.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// The program's boxes with a firmware travel of 200 x 200 and the pages recorded.
class ReportingTravelHost : public ProgramNoticeHost
{
public:
    std::optional<QSizeF> travel(const AppContext&) const override { return QSizeF(200.0, 200.0); }
    bool openDocs(const QString& key) override
    {
        pages << key;
        return true;
    }
    QStringList pages;
};

QAbstractButton* noticeButton(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

QMessageBox* shownNotice()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() &&
                                                         box->windowTitle() == QLatin1String("Device Size Mismatch"))
            return box;
    return nullptr;
}

class SizeNoticeWindow : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        device.Width = 300.0f;
        device.Height = 200.0f;
        startupDevice.emplace(appStartupRecord().device, &device);
        currentDriver.emplace(currentProtocol, setCurrentProtocol, &driver);
        notices = windowParts(*window).machinePanel()->notices();
        ASSERT_NE(notices, nullptr);
        notices->setHost(host);
        // The console as the user types into it, in a window of its own (as a floated dock).
        console.setContentsEnabled(true);
        console.resize(500, 200);
        console.show();
    }
    void TearDown() override
    {
        if (QMessageBox* box = shownNotice())
            delete box;
        if (notices)
            notices->setHost(DeviceNotices::programHost());
        currentDriver.reset();
        startupDevice.reset();
        MainWindowFixture::TearDown();
    }

    ProgramEndGuard programEnd; // the end two cases run: undone last
    UserDevice device;
    ScriptedWindowDriver driver;
    ReportingTravelHost host;
    std::optional<ScopedCurrent<UserDevice>> startupDevice;
    std::optional<ScopedCurrent<Protocol>> currentDriver;
    DeviceNotices* notices = nullptr;
    MachineSession machine; // the program's, whose driver the test sets
    ConsoleWidget console{machine};
};

TEST_F(SizeNoticeWindow, TypingGoesOnIntoTheConsoleAndEnterPressesNoNoticeButton)
{
    ConsoleLineEdit* entry = console.entry();
    ASSERT_TRUE(entry->isVisible());
    entry->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry->window()));
    QTest::mouseClick(entry, Qt::LeftButton); // as the user clicks into the console's line
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }))
        << "enabled " << entry->isEnabled() << ", focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    QTest::keyClicks(entry, QStringLiteral("$120="));

    notices->ShowMachineSizeMismatch();
    QMessageBox* box = shownNotice();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QAbstractButton* button : box->buttons()) {
        auto* push = qobject_cast<QPushButton*>(button);
        ASSERT_NE(push, nullptr);
        EXPECT_FALSE(push->isDefault() || push->autoDefault()) << push->text().toStdString();
    }
    // The keys go where the window system sends them: the focus window's focus widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == entry->window()->windowHandle(); }));
    EXPECT_EQ(QApplication::focusWidget(), entry);
    for (const char key : QByteArray("2000"))
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    EXPECT_EQ(entry->text(), QStringLiteral("$120=2000")) << "the line stays in the console, unsent";

    // Enter inside the notice itself presses nothing either.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(shownNotice(), box);
    EXPECT_FLOAT_EQ(device.Width, 300.0f);
    EXPECT_TRUE(host.pages.isEmpty());
}

TEST_F(SizeNoticeWindow, StartWhileTheNoticeWaitsSaysSoAndRaisesIt)
{
    notices->ShowMachineSizeMismatch();
    ASSERT_NE(shownNotice(), nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    form().pbStart->setEnabled(true);
    form().pbStart->setVisible(true);
    form().pbStart->click();
    const QString said = windowParts(*window).statusBarControls().messageLabel()->text();
    EXPECT_TRUE(said.contains(QLatin1String("device notice"))) << said.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return shownNotice() && shownNotice()->isActiveWindow(); }));
    EXPECT_TRUE(driver.commands.isEmpty());

    // Its own click still answers it.
    noticeButton(*shownNotice(), QStringLiteral("Update Device Settings"))->click();
    EXPECT_FLOAT_EQ(device.Width, 200.0f);
    EXPECT_FALSE(notices->sizeNoticeWaiting());
}

// The way out while the notice waits closes it as cancelled: the device
// keeps its size, no page opens and no box opens after it.
TEST_F(SizeNoticeWindow, TheProgramsEndClosesAWaitingNoticeAsCancelled)
{
    LaserShutdown* shutdown = window->laserShutdown();
    ASSERT_NE(shutdown, nullptr);
    notices->ShowMachineSizeMismatch();
    ASSERT_NE(shownNotice(), nullptr);
    shutdown->shutDown(0);
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_FALSE(notices->sizeNoticeWaiting());
    EXPECT_TRUE(host.pages.isEmpty());
    EXPECT_FLOAT_EQ(device.Width, 300.0f);
    EXPECT_FALSE(device.Settings.contains("AllowSettingsFetch"));
    notices->ShowMachineSizeMismatch();
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_FALSE(notices->sizeNoticeWaiting());
}

// The way out while Ignore's question is open: the question closed by the
// end is no "No", so its page does not open either.
TEST_F(SizeNoticeWindow, TheProgramsEndDuringIgnoresQuestionOpensNoPage)
{
    LaserShutdown* shutdown = window->laserShutdown();
    ASSERT_NE(shutdown, nullptr);
    notices->ShowMachineSizeMismatch();
    QMessageBox* box = shownNotice();
    ASSERT_NE(box, nullptr);
    bool questionSeen = false;
    ModalDialogDriver steps({{QStringLiteral("Are you sure?"),
                              [](QWidget& w) { return w.windowTitle() == QLatin1String("Are you sure?"); },
                              [&](QWidget&) {
                                  questionSeen = true;
                                  shutdown->shutDown(0);
                              }}});
    noticeButton(*box, QStringLiteral("Ignore"))->click();
    EXPECT_TRUE(questionSeen);
    EXPECT_TRUE(host.pages.isEmpty());
    EXPECT_FALSE(device.Settings.contains("AllowSettingsFetch"));
    EXPECT_FLOAT_EQ(device.Width, 300.0f);
}

} // namespace
