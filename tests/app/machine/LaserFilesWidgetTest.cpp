// The window's "File List" dock over a Vexlar 3 on the fake controller, and
// over a driver that addresses its files by list position.
#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "Screenshots.h"
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "AppStartupRecord.h"
#include "devices/DeviceSwitchSteps.h"
#include "laser/framework/ControllerFileEntry.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/gcode/Protocol_Vexlar3.h"
#include "laser/transport/Connection.h"
#include "machine/LaserFilesWidget.h"
#include "OwnedDriver.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Stores files addressed by position; refuses the deletion of one position.
class IndexedFilesDriver : public Protocol_Dummy
{
public:
    QList<QByteArray> stored;
    int refusedIndex = -1;
    QList<int> deleted;
    int listRequests = 0;

    bool CanUploadFiles() override { return true; }
    bool FilesByIndex() override { return true; }
    bool SupportsFileRunTime() override { return true; }
    bool ListFiles(QList<ControllerFileEntry>& files, bool) override
    {
        ++listRequests;
        for (const QByteArray& name : stored)
            files.append({name, "12 s"});
        return true;
    }
    bool DeleteFile(int index) override
    {
        deleted.append(index);
        if (index == refusedIndex)
            return false;
        stored.removeAt(index);
        return true;
    }
};

class FileListDock : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        MainWindowFixture::TearDown();
    }
    LaserFilesWidget* dock() const { return qobject_cast<LaserFilesWidget*>(windowParts(*window).laserFilesDock()); }
    QPushButton* button(const char* name) const { return dock()->findChild<QPushButton*>(QLatin1String(name)); }
    void click(const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(button(name), Qt::LeftButton, modifiers);
        if (modifiers.testFlag(Qt::ShiftModifier)) // the held keys go with the click
            QTest::keyRelease(button(name), Qt::Key_Shift, Qt::NoModifier);
    }
    QStringList rows() const
    {
        QStringList texts;
        QTreeWidget* list = dock()->fileList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
        return texts;
    }
    void selectRows(const QList<int>& positions)
    {
        QTreeWidget* list = dock()->fileList();
        list->clearSelection();
        for (int position : positions)
            list->topLevelItem(position)->setSelected(true);
    }
    // The switch's steps that concern the dock; they switch its contents and
    // leave it shown, as the device's dock memory showed it for a machine
    // that stores files (DockVisibility, DeviceDocksRoad) or the user opened it.
    void useDriver(Protocol* driver)
    {
        dock()->show();
        setCurrentProtocol(driver);
        windowParts(*window).deviceSwitchSteps().apply();
    }
};

class IndexedFileList : public FileListDock
{
protected:
    void SetUp() override
    {
        FileListDock::SetUp();
        driver.stored = {"f1", "f2", "f3", "f4", "f5", "f6"};
        useDriver(&driver);
        click("pbRefresh");
    }
    IndexedFilesDriver driver;
};

class VexlarFileList : public FileListDock
{
protected:
    void SetUp() override
    {
        FileListDock::SetUp();
        ASSERT_TRUE(fake.start());
        record.PositionTimerEnable = false;
        record.HomeOnStartup = false;
        driver = std::make_unique<Protocol_Vexlar3>();
        aimAtFake(*driver, record, serial, fake, messages, tools);
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 5000));
        useDriver(driver.get());
        fake.clearRecord();
    }
    void TearDown() override
    {
        FileListDock::TearDown();
        driver.reset();
        serial.ClosePort();
    }
    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }

    FakeGcodeController fake;
    UserDevice record;
    Connection_Serial_Async serial;
    ProtocolMessageQueue messages;
    ToolState tools;
    OwnedDriver<Protocol_Vexlar3> driver;
};

} // namespace

TEST_F(IndexedFileList, SelectedRowsAreDeletedFromTheHighestPositionDown)
{
    ASSERT_EQ(rows(), QStringList({"1 f1", "2 f2", "3 f3", "4 f4", "5 f5", "6 f6"}));
    selectRows({0, 2, 4}); // the rows showing 1, 3 and 5
    click("pbDelete", Qt::ShiftModifier);
    EXPECT_EQ(driver.deleted, (QList<int>{4, 2, 0}));
    EXPECT_EQ(rows(), QStringList({"1 f2", "2 f4", "3 f6"}));
}

TEST_F(IndexedFileList, ARefusalStopsTheDeletionsAndTheListIsReadAgain)
{
    driver.refusedIndex = 2;
    selectRows({0, 2, 4});
    const int listed = driver.listRequests;
    click("pbDelete", Qt::ShiftModifier);
    EXPECT_EQ(driver.deleted, (QList<int>{4, 2}));
    EXPECT_EQ(driver.listRequests, listed + 1);
    EXPECT_EQ(rows(), QStringList({"1 f1", "2 f2", "3 f3", "4 f4", "5 f6"}));
}

TEST_F(IndexedFileList, TheButtonsFollowTheSelection)
{
    struct Case {
        QList<int> selected;
        bool remove, run, calcTime;
    };
    const QList<Case> cases = {{{}, false, false, false}, {{1}, true, true, true}, {{1, 3}, true, false, false}};
    for (const Case& c : cases) {
        selectRows(c.selected);
        SCOPED_TRACE(c.selected.size());
        EXPECT_EQ(button("pbDelete")->isEnabled(), c.remove);
        EXPECT_EQ(button("pbRun")->isEnabled(), c.run);
        EXPECT_EQ(button("pbCalcTime")->isEnabled(), c.calcTime);
    }
    EXPECT_FALSE(button("pbDownload")->isVisible());
    EXPECT_TRUE(saveScreenshot(*dock(), QStringLiteral("LaserFilesDock")));

    Protocol_Dummy streaming;
    useDriver(&streaming);
    EXPECT_TRUE(dock()->isVisible()) << "the switch leaves the dock as the user left it";
    EXPECT_FALSE(dock()->filePanel()->isEnabled()) << "a driver that stores no files lists none";
}

// The window's switch of the dock: the list and its buttons follow it, Run
// and Upload stay usable (Run with no file selected asks for one).
TEST_F(IndexedFileList, TheControlsSwitchTurnsTheListOffAndLeavesRunAndUpload)
{
    dock()->updateLaserWindowControls(false);
    EXPECT_FALSE(dock()->filePanel()->isEnabled());
    EXPECT_FALSE(dock()->fileList()->isEnabled());
    EXPECT_FALSE(button("pbRefresh")->isEnabled());
    for (const char* name : {"pbRun", "pbUpload"}) {
        EXPECT_TRUE(button(name)->isVisible()) << name;
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    }
    MessageBoxDriver boxes({MessageBoxDriver::close()});
    click("pbRun");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Choose a file first");
    EXPECT_TRUE(driver.deleted.isEmpty());
    dock()->updateLaserWindowControls(true);
    EXPECT_TRUE(dock()->fileList()->isEnabled());
}

TEST_F(FileListDock, SelectingADeviceSwitchesTheControls)
{
    dock()->updateLaserWindowControls(false);
    button("pbRun")->setEnabled(false);
    button("pbUpload")->hide();
    UserDevice device;
    device.Name = QStringLiteral("Vexlar Pro");
    device.ConnectionKind = static_cast<int>(ConnectionKind::Serial);
    device.HomeOnStartup = false;
    windowParts(*window).devices().selectDevice(&device, QString(), false);
    Protocol* driver = windowParts(*window).protocol();
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->CanUploadFiles());
    EXPECT_TRUE(dock()->isVisibleTo(window.get())) << "a machine that stores files shows its file list at first";
    EXPECT_TRUE(dock()->filePanel()->isEnabled());
    EXPECT_TRUE(button("pbRun")->isEnabled());
    EXPECT_FALSE(button("pbUpload")->isHidden());
    windowParts(*window).devices().selectDevice(nullptr, QString(), false);
}

// The Vexlar Pro queues a stored file behind the job it runs: its run
// button says so; the name is compared whole.
TEST_F(VexlarFileList, TheRunButtonQueuesOnTheProControllerAndStartsOnEveryOther)
{
    EXPECT_EQ(button("pbRun")->text(), "Queue");
    EXPECT_TRUE(button("pbRun")->isVisible());
    EXPECT_TRUE(button("pbUpload")->isEnabled());
    struct NamedLike : IndexedFilesDriver {
        QString GetDeviceName() override { return QStringLiteral("Vexlar Pro 2"); }
    } namedLike;
    IndexedFilesDriver other;
    for (Protocol* driver : std::initializer_list<Protocol*>{&namedLike, &other, nullptr}) {
        useDriver(driver);
        EXPECT_EQ(button("pbRun")->text(), "Start") << (driver ? driver->GetDeviceName().toStdString() : "none");
    }
    useDriver(driver.get());
    EXPECT_EQ(button("pbRun")->text(), "Queue");
}

TEST_F(VexlarFileList, RefreshListsTheStoredJobsAndAFailedListKeepsThem)
{
    fake.setReply("ls /jobs", {"a.gcode", "b.gcode", "ok"});
    click("pbRefresh");
    EXPECT_EQ(rows(), QStringList({"1 a", "2 b"}));
    // The controller stops answering in the middle of the list.
    fake.setReply("ls /jobs", {"c.gcode"});
    click("pbRefresh");
    EXPECT_EQ(rows(), QStringList({"1 a", "2 b"})) << "a failed list leaves the rows";
}

TEST_F(VexlarFileList, OneFileIsNamedInTheQuestionAndShiftDeletesAllWithoutAsking)
{
    fake.setReply("ls /jobs", {"a.gcode", "b.gcode", "ok"});
    fake.putFile("/jobs/a.gcode", "G0\n");
    fake.putFile("/jobs/b.gcode", "G0\n");
    click("pbRefresh");
    selectRows({1});
    fake.clearRecord();
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No")});
        click("pbDelete");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Delete file(s)?");
        EXPECT_EQ(boxes.seen().first().text, "Are you sure you want to delete 'b'?");
    }
    for (const QByteArray& line : commands())
        EXPECT_FALSE(line.startsWith("rm ")) << "No deletes nothing";

    MessageBoxDriver none({});
    click("pbDeleteAll", Qt::ShiftModifier);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return commands().contains("rm /jobs/b.gcode"); }, 5000))
        << commands().join(" | ").toStdString();
    EXPECT_TRUE(commands().contains("rm /jobs/a.gcode"));
}
